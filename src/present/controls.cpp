/*
 * Turns the state of the game into the list of controls a keyboard or screen reader can reach, and
 * tints the buttons under the pointer in a finished picture. The menu and stage builders append to
 * the caller's list, so the order of their pushes is the reading order. Buttons that belong to the
 * rules take their boxes from the engine's live instances, while the session's own take theirs
 * from the constant tables in the header. The tint pass works apart from that list: it recognises
 * buttons by sprite name and changes the picture in place.
 */
#include "present/controls.hpp"
#include "present/words.hpp"

#include "core/stages.hpp"
#include "play/collection.hpp"
#include "play/daily.hpp"

namespace present {

// A running puzzle is not enough: its stage must also be the one whose room is shown. Outside a
// stage room the lookup gives null and the answer is false.
bool puzzleControlsShown(const core::Game& game) {
    const core::StageDef* here = core::stageOfRoom(game.engine.room());
    return here && game.puzzle.running() && here->stage == game.puzzle.stage();
}

namespace {

// The rules' button `object`, if one stands in the room, as a control.
void addRulesButton(std::vector<Control>& out, const core::Game& game, const std::string& object, std::string id,
                    std::string label, ControlKind kind, std::optional<core::Stage> stage = std::nullopt) {
    // An instance without a hit area is passed over and the search goes on. The first one with a
    // box ends it, so at most one control is added, and none is a valid result.
    for (const engine::Instance* i : game.engine.instances())
        if (i->objectName() == object)
            if (const auto box = i->hitArea()) return out.push_back({std::move(id), std::move(label), *box, kind, stage});
}

}  // namespace

const ScreenDef& screenDef(MenuScreen s) {
    for (const ScreenDef& d : kMenuScreens)
        if (d.screen == s) return d;
    return kMenuScreens[0];
}

std::optional<MenuScreen> screenOf(const std::string& id) {
    for (const ScreenDef& d : kMenuScreens)
        if (id == d.id) return d.screen;
    return std::nullopt;
}

void addMenuControls(std::vector<Control>& out, const core::Game& game, const Resumables& kept,
                     const core::Date& today) {
    const core::Records& records = game.puzzle.records;
    for (const core::StageDef& s : core::kStages) {
        // The stage's enum value indexes the records, the kept puzzles and the far-off boxes. The
        // layout finds those boxes by position in kStages, so the two orders must agree.
        const auto i = std::size_t(s.stage);
        const std::size_t before = out.size();
        // Named with its records, and once one is solved, how much of its collection is in par.
        addRulesButton(out, game, s.menuButton, std::string("stage-") + s.label,
                       cardName(s, records[i]) + (records[i].solved > 0 ? ". " + play::inParText(records, s.stage) : ""),
                       ControlKind::Card, s.stage);
        // An unchanged size means the card is not in this room, so its Continue and daily are left
        // out too.
        if (out.size() == before) continue;
        // A puzzle left on the stage: its own button beside the card.
        if (kept[i])
            out.push_back({std::string("continue-") + s.label, continueName(s, *kept[i]), continueBox(int(i)),
                           ControlKind::Continue, s.stage});
        out.push_back({std::string("daily-") + s.label, dailyName(s, play::dailySolved(records.daily, today, s.stage)),
                       dailyBox(int(i)), ControlKind::Daily, s.stage});
    }
    if (game.engine.room() != "menu_room") return;
    for (const ScreenDef& d : kMenuScreens) out.push_back({d.id, d.label, d.box, ControlKind::Screen, std::nullopt});
}

bool toolEnabled(const ControlDef& d, const PuzzleInputs& in) {
    switch (d.kind) {
        // Undo stays enabled with no turn to take back when it can restore the puzzle START
        // replaced.
        case ControlKind::Undo: return in.canUndo || in.undoBringsBack;
        case ControlKind::Redo: return in.canRedo;
        case ControlKind::Restart: return in.canRestart;
        default: return true;
    }
}

void addStageControls(std::vector<Control>& out, const core::Game& game, const PuzzleInputs& inputs) {
    if (const core::StageDef* stage = core::stageOfRoom(game.engine.room())) {
        addRulesButton(out, game, stage->startButton, "start", "Start", ControlKind::Start);
        addRulesButton(out, game, "go_back_o", "back", "Go back", ControlKind::Back);
    }
    if (!puzzleControlsShown(game)) return;
    for (const ControlDef& d : kPuzzleTools) {
        const bool enabled = toolEnabled(d, inputs);
        // A disabled tool keeps its place, id and box; only its label grows, as in "Undo,
        // unavailable", a suffix plainLabel can strip again.
        out.push_back({d.id, enabled ? d.label : std::string(d.label) + kUnavailable, d.box, d.kind, std::nullopt,
                       enabled});
    }
}

void addSoundToggle(Picture& picture, bool muted) {
    picture.push_back(Sprite{muted ? kSoundOffSprite : kSoundOnSprite, 0, double(kSoundToggle.left),
                             double(kSoundToggle.top), std::nullopt, 0});
}

bool isButtonSprite(const std::string& sprite) {
    if (sprite == "start_s" || sprite == "goback_s" || sprite == kSoundOnSprite || sprite == kSoundOffSprite ||
        sprite == kContinueSprite || sprite == kDailySprite || sprite == kDailySolvedSprite)
        return true;
    for (const ScreenDef& d : kMenuScreens)
        if (sprite == d.sprite) return true;
    // The tools' own pictures: an idle one (it can do nothing) looks neither hovered nor pressed.
    for (const ControlDef& d : kPuzzleTools)
        if (sprite == d.sprite) return true;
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
        // A sprite's position is that of its origin, so x 100 with originX 40 and width 80 covers
        // 60 to 140.
        const int left = int(s->x) - def->originX, top = int(s->y) - def->originY;
        const engine::Rect r{left, top, left + def->width, top + def->height};
        // Pressed is tested first and wins where both points lie on one button.
        if (pressed && r.contains(*pressed)) s->tint = kPressed;
        else if (hover && r.contains(*hover)) s->tint = kHover;
    }
}

}  // namespace present
