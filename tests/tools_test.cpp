// The puzzle's tools as a player meets them: Undo, Redo and Restart tapped
// on the screen, each saying (by its picture and its name) whether it can
// do anything; the line under the board when Undo brings a puzzle back;
// what an empty stage says; and the keyboard's cursor gone from a won board.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ads/local_service.hpp"
#include "board/swipe.hpp"
#include "game/quorvane.hpp"
#include "play/par.hpp"
#include "present/layout.hpp"
#include "session/keyboard.hpp"
#include "session/session.hpp"
#include "canvas.hpp"
#include "test_support.hpp"

namespace {

// A stage on a phone, its START pressed.
struct Stage {
    std::unique_ptr<ads::LocalService> ads = std::make_unique<ads::LocalService>(ads::LocalService::Mode::Ok, 1);
    std::unique_ptr<game::Quorvane> game = std::make_unique<game::Quorvane>(*ads);
    std::unique_ptr<session::Session> s;
    const core::StageDef& stage;
    double now = 0;

    explicit Stage(core::Stage which, bool start = true) : stage(core::stageDef(which)) {
        game->engine.random().seed(1);
        game->start(stage.room);
        session::Session::Options o;
        o.ads = ads.get();
        s = std::make_unique<session::Session>(*game, std::move(o), now);
        s->setScreen({450, 800, {}, 0});
        frames(2);
        if (start) {
            s->key(session::Key::Start, now);
            frames(3);
        }
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) s->step(now += present::kFrameMs);
    }
    void turn(board::Axis axis, int line, bool forward) {
        const session::Swipe sw = session::lineSwipe(stage, axis, line, forward);
        game->engine.pointer(engine::PointerKind::Press, sw.press);
        game->engine.pointer(engine::PointerKind::Release, sw.release);
        frames(2);
    }
    // A finger's tap on the middle of a part of the picture, as the runner's `tap`.
    void tap(const std::string& part) {
        const present::Layout l = s->layout();
        for (const present::LaidItem& i : present::laidItems(s->peek(now), l, game->catalogue))
            if (i.name == part) {
                s->fingerDown(1, i.x + i.w / 2, i.y + i.h / 2, now);
                s->fingerUp(1, i.x + i.w / 2, i.y + i.h / 2, now);
                frames(2);
                return;
            }
        ADD_FAILURE() << "no " << part << " on the screen";
    }
    std::string tiles() const {
        std::string out;
        for (const engine::Instance* i : game->engine.instances())
            if (i->objectName().size() == 2) out += i->objectName() + "@" + std::to_string(int(i->x)) + "," +
                                                    std::to_string(int(i->y)) + " ";
        return out;
    }
    const present::Control* control(const std::vector<present::Control>& all, const std::string& id) const {
        for (const present::Control& c : all)
            if (c.id == id) return &c;
        return nullptr;
    }
};

// Each step, then what the tools say: Undo, Redo, Restart (true: it can act).
TEST(Tools, TheToolsOnScreenTakeBackMakeAgainAndSayWhatTheyCanDo) {
    Stage st(core::Stage::Three);
    const std::string laid = st.tiles();
    st.turn(board::Axis::Row, 1, true);
    const std::string once = st.tiles();
    st.turn(board::Axis::Column, 2, true);
    const std::string twice = st.tiles();
    struct Step {
        const char* tap;  // none: the state before any tap
        std::string board;
        bool undo, redo, restart;
    };
    const Step steps[] = {
        {nullptr, twice, true, false, true},
        {"undo", once, true, true, true},
        {"undo", laid, false, true, false},
        {"redo", once, true, true, true},
        {"redo", twice, true, false, true},
        {"restart", laid, true, true, false},  // Undo brings the restarted turns back
        {"undo", twice, true, false, true},
    };
    for (const Step& step : steps) {
        const std::string what = step.tap ? std::string("after tapping ") + step.tap : "before any tap";
        if (step.tap) st.tap(step.tap);
        EXPECT_EQ(st.tiles(), step.board) << what;
        const std::vector<present::Control> all = st.s->controls();
        for (const auto& [id, name, can] : {std::tuple{"undo", "Undo", step.undo}, {"redo", "Redo", step.redo},
                                            {"restart", "Restart", step.restart}}) {
            const present::Control* c = st.control(all, id);
            ASSERT_TRUE(c) << what << ": no " << id;
            EXPECT_EQ(c->enabled, can) << what << ": " << id;
            EXPECT_EQ(c->label, can ? std::string(name) : std::string(name) + ", unavailable") << what;
        }
    }
}

// The tools' looks with nothing to do and with something, by their pixels
// in the runner's pictures: each of Undo, Redo and Restart clearly differs.
TEST(Tools, AToolThatCanDoNothingLooksIt) {
    const std::string dir = std::filesystem::temp_directory_path().string();
    const core::StageDef& three = core::stageDef(core::Stage::Three);
    auto swipe = [&](board::Axis axis, int line) {
        const session::Swipe sw = session::lineSwipe(three, axis, line, true);
        return "press " + std::to_string(sw.press.x) + " " + std::to_string(sw.press.y) + "\nrelease " +
               std::to_string(sw.release.x) + " " + std::to_string(sw.release.y) + "\nframes 2\n";
    };
    const std::string idle = dir + "/quorvane_tools_idle.png", busy = dir + "/quorvane_tools_busy.png";
    auto o = testsupport::defaultOptions();
    o.displayWidth = 450, o.displayHeight = 800;
    o.room = three.room;
    // Nothing to undo, redo or restart; then two turns and an undo: all three can act.
    const auto r = testsupport::runScript("frames 1\nkey space\nframes 40\nlayout\nscreenshot " + idle + "\n" +
                                              swipe(board::Axis::Row, 1) + swipe(board::Axis::Row, 2) +
                                              "undo\nframes 40\nscreenshot " + busy + "\n",
                                          o);
    ASSERT_EQ(r.status, 0) << r.err;
    using testsupport::Shot;
    const Shot a(idle), b(busy);
    ASSERT_TRUE(a.img && b.img);
    for (const char* name : {"undo", "redo", "restart"}) {
        nlohmann::json box;
        for (const auto& i : r.states.at(0)["items"])
            if (i["name"] == name) box = i["box"];
        ASSERT_FALSE(box.is_null()) << name;
        int differ = 0, all = 0;
        for (int y = int(box[1].get<double>()); y < int(box[1].get<double>() + box[3].get<double>()); ++y)
            for (int x = int(box[0].get<double>()); x < int(box[0].get<double>() + box[2].get<double>()); ++x, ++all) {
                const Uint8 *p = a.at(x, y), *q = b.at(x, y);
                differ += std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])}) > 32;
            }
        EXPECT_GT(differ, all / 10) << name << ": its idle look is too like its working one";
    }
}

// Undo that brings back the puzzle START replaced: a line under the board
// says so, where the other lines stand, and Undo can act with no turn made.
TEST(Tools, UndoBringingAPuzzleBackSaysSoUnderTheBoard) {
    Stage st(core::Stage::Four);
    present::PuzzleInputs inputs;
    present::Trigger won;
    present::Resumables kept;
    const present::PuzzleView view(*st.game, won, kept, inputs);
    auto under = [&] {
        present::Picture p;
        view.addUnder(p);
        return p;
    };
    std::vector<present::Control> before;
    present::addStageControls(before, *st.game, inputs);
    EXPECT_TRUE(under().empty());
    EXPECT_FALSE(st.control(before, "undo")->enabled);
    inputs.undoBringsBack = true;
    const present::Picture p = under();
    ASSERT_EQ(p.size(), 1u);
    const auto* t = std::get_if<engine::TextDraw>(&p[0]);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->text, "Undo brings back your last puzzle");
    std::vector<present::Control> after;
    present::addStageControls(after, *st.game, inputs);
    EXPECT_TRUE(st.control(after, "undo")->enabled);
    // Through the layout's place for the line under the board, below the
    // board and above START, at every size.
    for (const present::Screen& screen : {present::Screen{320, 568, {}, 50}, present::Screen{768, 1024, {}, 50},
                                          present::Screen{900, 500, {}, 50}, present::Screen{2560, 1440, {}, 50}}) {
        const present::Layout l = present::Layout::of(st.stage.room, screen);
        const std::vector<present::LaidItem> items = present::laidItems(p, l, st.game->catalogue);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].name, "tutorial") << "the line stands where the tutorial's does";
        EXPECT_GE(items[0].h * 30 / 34, 12 - 1e-6) << screen.width << "x" << screen.height;
        const present::Slot* board = l.find("board");
        ASSERT_TRUE(board);
        const present::Clip cells = l.onScreen({double(st.stage.columnX[0]), double(st.stage.rowY[0]),
                                                double(st.stage.columnX[0] + 400), double(st.stage.rowY[0] + 400)},
                                               int(board - l.slots.data()));
        EXPECT_GE(items[0].y, cells.bottom) << screen.width << "x" << screen.height << ": under the board";
        EXPECT_GE(items[0].x, -0.5);
        EXPECT_LE(items[0].x + items[0].w, screen.width + 0.5);
    }
}

// An empty stage says what to do, over the board's well, until START lays a
// puzzle; the rules' draw list is as the rules make it.
TEST(Tools, AnEmptyStageSaysToPressStart) {
    for (const auto& [w, h] : {std::pair{720, 1280}, {568, 320}, {320, 568}, {480, 480}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Stage st(core::Stage::Five, false);
        present::Screen screen;
        screen.width = w, screen.height = h;
        st.s->setScreen(screen);
        // The prompt's lines, read in order.
        auto said = [&] {
            std::string words;
            for (const present::Item& i : st.s->peek(st.now))
                if (const auto* t = std::get_if<engine::TextDraw>(&i);
                    t && t->x == int(present::kPromptX) && t->y >= int(present::kPromptY))
                    words += (words.empty() ? "" : " ") + t->text;
            return words;
        };
        EXPECT_EQ(said(), "Press START to lay out a puzzle");
        for (const engine::DrawItem& i : st.game->engine.drawList())
            if (const auto* t = std::get_if<engine::TextDraw>(&i)) {
                EXPECT_NE(t->text, "Press START") << "the rules' room draws no such text";
            }
        const present::Layout l = st.s->layout();
        const present::Slot* prompt = l.find("prompt");
        ASSERT_TRUE(prompt);
        std::vector<present::LaidItem> items = present::laidItems(st.s->peek(st.now), l, st.game->catalogue);
        const auto board = std::find_if(items.begin(), items.end(), [](const auto& i) { return i.name == "board"; });
        ASSERT_NE(board, items.end());
        const present::Clip line = prompt->screen();
        EXPECT_TRUE(line.left >= board->x && line.right <= board->x + board->w && line.top >= board->y &&
                    line.bottom <= board->y + board->h)
            << "the lines stand over the well";
        st.s->key(session::Key::Start, st.now);
        st.frames(2);  // the press, then the frame START empties the board in
        EXPECT_EQ(said(), "") << "gone once START starts its puzzle";
        st.frames(2);
        EXPECT_EQ(said(), "");
    }
}

// The cursor marks a line until the board is won, and comes back with the next puzzle.
TEST(Tools, TheKeyboardsCursorHidesOnAWonBoard) {
    Stage st(core::Stage::Five, false);
    st.game->engine.random().force(3);
    st.game->engine.random().force(1);
    st.s->key(session::Key::Start, st.now);
    st.frames(3);
    st.s->key(session::Key::Down, st.now);
    auto cursorDrawn = [&] {
        const present::Picture p = st.s->peek(st.now);
        return std::any_of(p.begin(), p.end(), [](const present::Item& i) {
            const auto* f = std::get_if<present::Frame>(&i);
            return f && f->style == present::kCursorFrame;
        });
    };
    EXPECT_TRUE(st.s->markedLine().has_value());
    EXPECT_TRUE(cursorDrawn());
    const play::ParEntry* par = play::parEntry(core::Stage::Five, 3, 1);
    ASSERT_TRUE(par);
    for (const core::Turn& t : par->moves) st.turn(t.row ? board::Axis::Row : board::Axis::Column, t.line, t.forward);
    ASSERT_TRUE(st.game->puzzle.lastWin);
    EXPECT_FALSE(st.s->markedLine().has_value()) << "on the won board";
    EXPECT_FALSE(cursorDrawn()) << "on the won board";
    st.s->key(session::Key::Start, st.now);
    st.frames(3);
    EXPECT_TRUE(st.s->markedLine().has_value()) << "on the next puzzle";
    EXPECT_TRUE(cursorDrawn()) << "on the next puzzle";
}

}  // namespace
