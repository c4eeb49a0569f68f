#include "present/controls.hpp"
#include "present/words.hpp"

#include "core/stages.hpp"
#include "present/coach.hpp"
#include "present/puzzle_view.hpp"

namespace present {

std::vector<Control> controlsShown(const core::Game& game, bool muted, const Resumables& kept) {
    std::vector<Control> out;
    auto add = [&](const std::string& object, std::string id, std::string label) {
        for (const engine::Instance* i : game.engine.instances())
            if (i->objectName() == object)
                if (const auto box = i->hitArea()) return out.push_back({std::move(id), std::move(label), *box}), true;
        return false;
    };
    const std::string& room = game.engine.room();
    for (const core::StageDef& s : core::kStages) {
        const auto i = std::size_t(s.stage);
        // A puzzle left on the stage: its own button, under the card.
        if (add(s.menuButton, std::string("stage-") + s.label, cardName(s, game.puzzle.records[i])) && kept[i])
            out.push_back({std::string("continue-") + s.label, continueName(s, *kept[i]), continueBox(int(i))});
    }
    if (const core::StageDef* stage = core::stageOfRoom(room)) {
        add(stage->startButton, "start", "Start");
        add("go_back_o", "back", "Go back");
    }
    if (puzzleControlsShown(game)) {
        out.push_back({"undo", "Undo", kUndoControl});
        out.push_back({"restart", "Restart", kRestartControl});
        out.push_back({"hint", "Hint", kHintControl});
    }
    out.push_back({"sound", muted ? "Sound off" : "Sound on", kSoundToggle});
    return out;
}

void addSoundToggle(Picture& picture, bool muted) {
    picture.push_back(Sprite{muted ? kSoundOffSprite : kSoundOnSprite, 0, double(kSoundToggle.left),
                             double(kSoundToggle.top), std::nullopt, 0});
}

bool isButtonSprite(const std::string& sprite) {
    if (sprite == "start_s" || sprite == "goback_s" || sprite == kSoundOnSprite || sprite == kSoundOffSprite ||
        sprite == kContinueSprite ||
        sprite == kUndoSprite || sprite == kRestartSprite || sprite == kHintButtonSprite)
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
