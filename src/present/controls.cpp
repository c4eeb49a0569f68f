#include "present/controls.hpp"

#include "core/stages.hpp"
#include "present/puzzle_view.hpp"

namespace present {

void addSoundToggle(Picture& picture, bool muted) {
    picture.push_back(Sprite{muted ? kSoundOffSprite : kSoundOnSprite, 0, double(kSoundToggle.left),
                             double(kSoundToggle.top), std::nullopt, 0});
}

bool isButtonSprite(const std::string& sprite) {
    if (sprite == "start_s" || sprite == "goback_s" || sprite == kSoundOnSprite || sprite == kSoundOffSprite ||
        sprite == kUndoSprite || sprite == kRestartSprite)
        return true;
    for (const core::StageDef& s : core::kStages)
        if (sprite == s.menuSprite) return true;
    return false;
}

void addButtonFeedback(Picture& picture, const engine::Catalogue& catalogue, std::optional<engine::Point> hover,
                       std::optional<engine::Point> pressed) {
    if (!hover && !pressed) return;
    for (Item& item : picture) {
        auto* s = std::get_if<Sprite>(&item);
        if (!s || !isButtonSprite(s->sprite)) continue;
        const engine::SpriteDef* def = catalogue.sprite(s->sprite);
        if (!def) continue;
        const int left = int(s->x) - def->originX, top = int(s->y) - def->originY;
        const engine::Rect r{left, top, left + def->width, top + def->height};
        if (pressed && r.contains(*pressed)) s->tint = kPressed;
        else if (hover && r.contains(*hover)) s->tint = kHover;
    }
}

}  // namespace present
