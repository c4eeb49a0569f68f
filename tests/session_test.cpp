// The session between the rules and every backend: keys press the screen's
// buttons through the same engine input as a tap, the sound toggle is the
// session's own, a released line never moves back before it turns, input
// that is lost turns nothing, and a shown interstitial traps every input.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "ads/local_service.hpp"
#include "game/quorvane.hpp"
#include "platform/shared/state_json.hpp"
#include "play/par.hpp"
#include "play/undo.hpp"
#include "present/controls.hpp"
#include "present/view.hpp"
#include "session/session.hpp"

namespace {

using session::Key;

struct Session : ::testing::Test {
    std::unique_ptr<ads::LocalService> ads;
    std::unique_ptr<game::Quorvane> game;
    std::unique_ptr<session::Session> s;
    double now = 0;

    // A fresh game in `room`, with a session on a screen.
    void open(const std::string& room, session::Screen screen = {}, session::Session::Options o = {}) {
        s.reset();
        game.reset();
        ads = std::make_unique<ads::LocalService>(ads::LocalService::Mode::Ok, 1);  // loads take a frame
        game = std::make_unique<game::Quorvane>(*ads);
        game->engine.random().seed(1);
        game->start(room);
        o.ads = ads.get();
        s = std::make_unique<session::Session>(*game, std::move(o), now);
        s->setScreen(screen);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) s->step(now += present::kFrameMs);
    }
    // A room point in the screen's points, through the layout's slot that draws it.
    std::pair<double, double> at(double x, double y) const {
        const present::Layout l = s->layout();
        const engine::Viewport& v = l.view(l.slotAtRoom(x, y));
        return {v.offsetX + x * v.scale, v.offsetY + y * v.scale};
    }
    void click(double x, double y) {
        const auto [px, py] = at(x, y);
        s->press(px, py, now);
        s->release(px, py, now);
    }
    // START on the stage shown, and the frames that lay its board.
    void start() {
        s->key(Key::Start, now);
        frames(3);
        ASSERT_TRUE(game->puzzle.running());
    }
    // What the rules hold: room, globals, instances, the puzzle.
    std::string rules() const {
        auto j = platform::stateJson(*game, platform::BannerBox{});
        return j["room"].dump() + j["global"].dump() + j["instances"].dump() + j["puzzle"].dump() +
               j["records"].dump();
    }
};

TEST_F(Session, StartAndEnterPressStartAndEscapePressesGoBack) {
    open("st4b_room");
    frames(2);
    s->key(Key::Start, now);
    frames(3);
    int tiles = 0;
    for (const engine::Instance* i : game->engine.instances()) tiles += i->objectName().size() == 2;
    EXPECT_EQ(tiles, 16) << "START laid a board";
    s->key(Key::Back, now);
    frames(1);
    EXPECT_EQ(game->engine.room(), "menu_room");
    s->key(Key::Start, now);  // no START on the menu: nothing
    frames(2);
    EXPECT_EQ(game->engine.room(), "menu_room");
}

TEST_F(Session, OneKeyMapNamesEveryKey) {
    const struct {
        const char* name;
        bool shift, ctrl;
        std::optional<Key> key;
    } cases[] = {
        {"left", false, false, Key::Left}, {"left", true, false, Key::TurnLeft}, {"tab", true, false, Key::BackTab},
        {"enter", true, false, Key::Enter}, {"z", false, true, Key::Undo},       {"z", true, true, Key::Redo},
        {"z", false, false, std::nullopt},  {"m", true, false, Key::Mute},       {"h", false, true, std::nullopt},
        {"q", false, false, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(session::keyNamed(c.name, c.shift, c.ctrl), c.key) << c.name << " shift " << c.shift << " ctrl " << c.ctrl;
}

TEST_F(Session, TheSoundToggleIsTheSessionsAndMuteFlipsIt) {
    open("st3b_room");
    frames(2);
    (void)s->picture(now);
    click(present::kSoundToggle.left + 10, present::kSoundToggle.top + 10);
    EXPECT_TRUE(s->muted());
    EXPECT_TRUE(s->redraw(now).whole) << "the picture changes";
    s->key(Key::Mute, now);
    EXPECT_FALSE(s->muted());
    const present::Picture picture = s->picture(now);
    EXPECT_TRUE(std::any_of(picture.begin(), picture.end(), [](const present::Item& i) {
        const auto* sp = std::get_if<present::Sprite>(&i);
        return sp && sp->sprite == present::kSoundOnSprite;
    }));
    EXPECT_FALSE(s->takeSave()) << "as it was kept";
    s->key(Key::Mute, now);
    ASSERT_TRUE(s->takeSave());
    EXPECT_FALSE(s->takeSave()) << "kept once for each change";
}

// On a small screen a press just outside a control drawn smaller than a
// finger, within its 44-point touch target, acts on it; one farther off
// does not.
TEST_F(Session, ATouchTargetIsAtLeast44PointsOnASmallScreen) {
    EXPECT_EQ(present::touchTarget({0, 0, 100, 100}, 44), (engine::Rect{0, 0, 100, 100})) << "big enough already";
    EXPECT_EQ(present::touchTarget({10, 10, 20, 30}, 44), (engine::Rect{-7, -2, 37, 42}));
    open("st3b_room", {320, 480});
    frames(2);
    const auto controls = s->controls();
    const auto start = std::find_if(controls.begin(), controls.end(), [](const auto& c) { return c.id == "start"; });
    ASSERT_NE(start, controls.end());
    const present::Layout l = s->layout();
    const present::Clip drawn = l.onScreen({double(start->box.left), double(start->box.top), double(start->box.right),
                                            double(start->box.bottom)},
                                           l.slotAtRoom(start->middle().x, start->middle().y));
    ASSERT_LT(drawn.bottom - drawn.top, 44) << "START is drawn smaller than a finger here";
    const present::Clip target = s->target(*start);
    EXPECT_GE(target.bottom - target.top, 44 - 1e-9);
    const double midX = (drawn.left + drawn.right) / 2;
    s->press(midX, drawn.top - 20, now);  // farther than the target reaches
    s->release(midX, drawn.top - 20, now);
    frames(3);
    EXPECT_FALSE(game->puzzle.running());
    s->press(midX, drawn.bottom + 1, now);  // outside what is drawn, within the target
    s->release(midX, drawn.bottom + 1, now);
    frames(3);
    EXPECT_TRUE(game->puzzle.running());
}

// Where the picture draws a tile (its first copy).
double drawnX(const present::Picture& picture, int instance) {
    for (const present::Item& i : picture)
        if (const auto* sp = std::get_if<present::Sprite>(&i); sp && sp->instance == instance) return sp->x;
    return -1;
}

// A row dragged 0.6 of a cell and let go: from the release on, through the
// step that turns it (at any moment of the next 33 ms) and its slide, the
// line only moves on, never back toward its old cells.
TEST_F(Session, AReleasedLineHoldsUntilItTurnsAndNeverMovesBack) {
    for (const double turnAfter : {0.0, 5.0, 16.0, 25.0, 33.0}) {
        SCOPED_TRACE("the turn " + std::to_string(turnAfter) + " ms after the release");
                open("st3b_room");
        frames(1);
        start();
        int tile = 0;  // the tile in row 2, column 1
        for (const engine::Instance* i : game->engine.instances())
            if (i->objectName().size() == 2 && i->x == 200 && i->y == 500) tile = i->id();
        ASSERT_NE(tile, 0);
        const double startX = drawnX(s->picture(now), tile);
        const auto [px, py] = at(250, 550);
        const double k = s->layout().base.scale;  // points to a room pixel on the board
        s->press(px, py, now);
        s->move(px + 30 * k, py, true, now + 2);
        s->move(px + 60 * k, py, true, now + 4);
        const double released = now + 6;
        s->release(px + 60 * k, py, released);
        double last = drawnX(s->picture(released), tile);
        EXPECT_NEAR(last, startX + 60, 0.5) << "let go where it was drawn";
        for (double t = released; t <= released + turnAfter; t += 1) {
            const double x = drawnX(s->picture(t), tile);
            EXPECT_GE(x, last - 1e-9) << "at " << t - released << " ms, before the turn";
            last = x;
        }
        now = released + turnAfter;
        s->step(now);  // the rules take the release and turn the row
        EXPECT_EQ(game->puzzle.moves(), 1);
        for (double t = now; t <= now + 200; t += 4) {
            const double x = drawnX(s->picture(t), tile);
            EXPECT_GE(x, last - 1e-9) << "at " << t - released << " ms, after the turn";
            last = x;
        }
        EXPECT_NEAR(last, startX + 100, 1e-9) << "at rest in its new cell";
    }
}

// A line held still draws nothing; each move of the pointer that moves
// the line asks for a picture at once, not at the next tick of a clock.
TEST_F(Session, ALineHeldStillDrawsNothing) {
    open("st3b_room");
    frames(1);
    start();
    frames(200);  // the tutorial's arrow at rest
    (void)s->picture(now);
    const double k = s->layout().base.scale;
    const auto [px, py] = at(250, 550);
    s->press(px, py, now);
    s->move(px + 30 * k, py, true, now);
    session::Redraw r = s->redraw(now);
    EXPECT_TRUE(r.needed && r.drag && !r.whole && !r.moving) << "drawn at once, only the line";
    ASSERT_TRUE(r.area);
    (void)s->picture(now);
    for (double t = now; t < now + 500; t += 16) EXPECT_FALSE(s->redraw(t).needed) << "held still at " << t - now;
    s->move(px + 30 * k, py + 1, true, now + 500);  // a move that does not move the line
    EXPECT_FALSE(s->redraw(now + 500).needed);
    s->move(px + 45 * k, py, true, now + 510);
    EXPECT_TRUE(s->redraw(now + 510).needed);
}

// A press on no part's place presses nothing, even where the board's view
// would map it onto a button drawn elsewhere: the menu's records panels,
// the gap under Go Back.
TEST_F(Session, APressBetweenThePartsPressesNothing) {
    open("menu_room", {390, 844});
    for (core::Record& r : game->puzzle.records) r = {1385, 412, 999, 998};
    frames(2);
    const present::Layout l = s->layout();
    for (const char* records : {"records_3x3", "records_4x4"}) {
        const present::Clip box = l.find(records)->screen();
        for (double f : {0.2, 0.5, 0.8}) {
            const double x = (box.left + box.right) / 2, y = box.top + f * 60 * l.find(records)->view.scale;
            s->press(x, y, now);
            s->release(x, y, now);
            frames(3);
            EXPECT_EQ(game->engine.room(), "menu_room") << records << " at " << f;
        }
    }
    open("st4b_room", {390, 844});
    frames(2);
    const present::Layout stage = s->layout();
    const present::Clip back = stage.find("go_back")->screen(), tools = stage.find("tools")->screen();
    for (double y = back.bottom + 1; y < tools.top - 1; y += 2) {
        s->press(back.left + 10, y, now);
        s->release(back.left + 10, y, now);
    }
    frames(3);
    EXPECT_FALSE(game->puzzle.running()) << "START was pressed from the gap under Go Back";
}

// A finger that lands while the mouse drags takes nothing from it.
TEST_F(Session, AFingerDuringAMouseDragIsIgnored) {
    open("st3b_room");
    frames(1);
    start();
    const double k = s->layout().base.scale;
    const auto [px, py] = at(250, 550);
    s->press(px, py, now);
    s->move(px + 60 * k, py, true, now);
    s->fingerDown(9, px, py - 200, now);
    s->fingerUp(9, px, py - 200, now);
    s->release(px + 60 * k, py, now);
    frames(1);
    EXPECT_EQ(game->puzzle.moves(), 1) << "the mouse's swipe turned its row";
}

// Every way the end of a drag can be lost: afterwards the line is at rest
// where it was, a click on empty ground turns nothing, and a new swipe
// plays as always.
TEST_F(Session, InputThatIsLostIsCancelledAndTurnsNothing) {
    const struct {
        const char* what;
        bool finger;
        void (*lose)(session::Session&, double now);
    } cases[] = {
        {"the window or the page hidden, the grab lost", false, [](session::Session& s, double t) { s.lost(t); }},
        {"a mouse that moves with no button held", false,
         [](session::Session& s, double t) { s.move(650, 300, false, t); }},
        {"a touch cancelled", true, [](session::Session& s, double t) { s.lost(t); }},
        {"a touch whose end never came", true,
         [](session::Session& s, double t) { s.fingerDown(2, 650, 300, t, true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
                open("st3b_room");
        frames(1);
        start();
        const long turned = game->puzzle.linesTurned;
        int tile = 0;  // the tile in row 2, column 1
        for (const engine::Instance* i : game->engine.instances())
            if (i->objectName().size() == 2 && i->x == 200 && i->y == 500) tile = i->id();
        const auto [px, py] = at(250, 550);
        if (c.finger) {
            s->fingerDown(1, px, py, now);
            s->fingerMove(1, px + 60, py, now);
        } else {
            s->press(px, py, now);
            s->move(px + 60, py, true, now);
        }
        c.lose(*s, now);
        if (c.finger) s->fingerUp(2, 650, 300, now);
        EXPECT_FALSE(s->down());
        frames(1);
        const auto [ex, ey] = at(650, 300);
        if (c.finger) {
            s->fingerDown(3, ex, ey, now);
            s->fingerUp(3, ex, ey, now);
        } else {
            s->press(ex, ey, now);
            s->release(ex, ey, now);
        }
        frames(5);
        EXPECT_EQ(game->puzzle.linesTurned, turned) << "nothing turned";
        EXPECT_EQ(game->puzzle.moves(), 0);
        EXPECT_EQ(drawnX(s->picture(now), tile), 200) << "the line is at rest in its cells";
        // The pointer plays on.
        if (c.finger) {
            s->fingerDown(4, px, py, now);
            s->fingerMove(4, px + 60, py, now);
            s->fingerUp(4, px + 60, py, now);
        } else {
            s->press(px, py, now);
            s->move(px + 60, py, true, now);
            s->release(px + 60, py, now);
        }
        frames(1);
        EXPECT_EQ(game->puzzle.moves(), 1);
    }
}

// The keyboard's turns arm no line for a later pointer: a press on START
// released over a column's handle turns nothing on the new board.
TEST_F(Session, KeyTurnsLeaveNothingArmedForAPointer) {
        open("st3b_room");
    frames(1);
    start();
    for (const Key k : {Key::Right, Key::Right, Key::TurnRight, Key::TurnDown, Key::TurnLeft, Key::TurnUp}) {
        s->key(k, now);
        frames(1);
        EXPECT_EQ(game->state.horz, 0);
        EXPECT_EQ(game->state.vert, 0);
    }
    const auto [sx, sy] = at(350, 980);
    s->press(sx, sy, now);
    const auto [rx, ry] = at(350, 500);  // over column 2's handle, far from the press
    s->release(rx, ry, now);
    frames(4);
    ASSERT_TRUE(game->puzzle.running());
    EXPECT_EQ(game->puzzle.moves(), 0) << "the new board shows no move";
}

// A shown interstitial is an overlay: every key but its close keys, every
// click and every control leave the game as it was (as a game given no
// input at all); Escape, Enter and its close control close it.
TEST_F(Session, AnInterstitialTrapsEveryInputUntilClosed) {
    auto show = [&] {
        ads->loadInterstitial();
        frames(2);
        ads->showInterstitial();
        frames(1);
        ASSERT_TRUE(s->overlay());
    };
    std::string untouched;
    for (const bool input : {false, true}) {
                open("st3b_room");
        frames(20);
        start();
        show();
        if (input) {
            const bool muted = s->muted();
            for (const Key k : {Key::Start, Key::Mute, Key::Undo, Key::Redo, Key::Hint, Key::ReadBoard, Key::Left,
                                Key::Right, Key::Up, Key::Down, Key::TurnLeft, Key::TurnRight, Key::TurnUp,
                                Key::TurnDown, Key::Tab, Key::BackTab})
                EXPECT_TRUE(s->key(k, now)) << "the overlay takes every key";
            for (const auto& [x, y] : {std::pair{350, 980}, {360, 1120}, {250, 550}, {660, 1220}, {40, 1230}})
                click(x, y);
            const auto [px, py] = at(250, 550);
            s->press(px, py, now);
            s->move(px + 100, py, true, now);
            s->release(px + 100, py, now);
            for (const char* id : {"start", "back", "sound", "undo", "restart", "hint", "stage-3x3"})
                s->pressControl(id, now);
            EXPECT_EQ(s->muted(), muted);
            EXPECT_FALSE(s->markedLine());
            ASSERT_EQ(s->controls().size(), 1u);
            EXPECT_EQ(s->controls()[0].id, "overlay-close");
        }
        frames(3);
        if (!input) untouched = rules();
        else EXPECT_EQ(rules(), untouched);
    }

    (void)s->picture(now);
    s->key(Key::Back, now);
    EXPECT_FALSE(s->overlay()) << "Escape closes it";
    EXPECT_TRUE(s->redraw(now).whole) << "the picture under it is drawn again whole";
    show();
    s->key(Key::Enter, now);
    EXPECT_FALSE(s->overlay()) << "Enter closes it";
    show();
    const present::Panel close = present::adCloseButton(s->screen().width);
    s->press(close.x + close.w / 2, close.y + close.h / 2, now);
    EXPECT_FALSE(s->overlay()) << "its close control closes it";
    show();
    s->pressControl("overlay-close", now);
    EXPECT_FALSE(s->overlay()) << "the page's close button closes it";
}

// Under reduced motion nothing of the win moves, yet the win card is drawn
// the moment it is due: a picture is asked for then, without other input.
TEST_F(Session, UnderReducedMotionTheWinCardIsDrawnWhenDue) {
    session::Session::Options o;
    o.reducedMotion = true;
    open("st3b_room", {}, std::move(o));
    frames(1);
    const play::ParEntry* par = play::parEntry(core::Stage::Three, 3, 2);
    ASSERT_TRUE(par);
    game->engine.random().force(3);  // the layout
    game->engine.random().force(2);  // the pattern
    start();
    for (const core::Turn& t : par->moves) {
        const session::Swipe sw = session::lineSwipe(core::stageDef(core::Stage::Three),
                                                     t.row ? board::Axis::Row : board::Axis::Column, t.line, t.forward);
        game->engine.pointer(engine::PointerKind::Press, sw.press);
        game->engine.pointer(engine::PointerKind::Release, sw.release);
        frames(1);
    }
    ASSERT_TRUE(game->puzzle.lastWin);
    const double won = now;
    (void)s->picture(now);
    bool drawn = false;
    for (double t = won; t < won + present::kCardDelayMs + 100; t += 5) {
        if (!s->redraw(t).needed) continue;
        const present::Picture p = s->picture(t);
        drawn = std::any_of(p.begin(), p.end(), [](const present::Item& i) {
            const auto* sp = std::get_if<present::Sprite>(&i);
            return sp && sp->sprite == present::kCardSprite;
        });
        if (drawn) break;
    }
    EXPECT_TRUE(drawn) << "the card came without other input";
}

TEST_F(Session, AnInterstitialIsAnnounced) {
    std::vector<std::string> said;
    session::Session::Options o;
    o.say = [&](const std::string& t) { said.push_back(t); };
    open("st3b_room", {}, std::move(o));
    frames(20);
    ads->showInterstitial();
    frames(1);
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), s->overlay()->announcement());
}

}  // namespace

// The rules' state with the instances' ids left out (a continued puzzle's
// instances are made anew, in the same order).
std::string withoutIds(const core::Game& game) {
    auto j = platform::stateJson(game, platform::BannerBox{});
    for (auto& i : j["instances"]) i.erase("id");
    return j["room"].dump() + j["global"].dump() + j["instances"].dump() + j["puzzle"].dump() + j["drawn"].dump();
}

TEST_F(Session, GoBackKeepsThePuzzleAndEnteringItsStageContinuesIt) {
    open("st4b_room");
    frames(2);
    start();
    auto turnRow1 = [&] {
        game->engine.pointer(engine::PointerKind::Press, {250, 350});
        game->engine.pointer(engine::PointerKind::Release, {330, 350});
        frames(20);
    };
    for (int i = 0; i < 3; ++i) turnRow1();
    frames(40);
    ASSERT_EQ(game->puzzle.moves(), 3);
    const std::string before = withoutIds(*game);
    const int seconds = game->state.time1, admoby = game->state.admoby;
    ASSERT_GE(seconds, 3);

    s->key(Key::Back, now);
    frames(1);
    ASSERT_EQ(game->engine.room(), "menu_room");
    ASSERT_TRUE(s->resumables()[1]);
    EXPECT_EQ(*s->resumables()[1], (present::Resumable{seconds, 3}));
    EXPECT_FALSE(s->resumables()[0] || s->resumables()[2]);
    const present::Picture menu = s->picture(now);
    const std::string card = present::continueText({seconds, 3});
    EXPECT_EQ(card, "Continue \u00b7 0:0" + std::to_string(seconds) + " \u00b7 3 moves");
    EXPECT_TRUE(std::any_of(menu.begin(), menu.end(), [&](const present::Item& i) {
        const auto* t = std::get_if<engine::TextDraw>(&i);
        return t && t->text == card;
    })) << "the 4x4 card offers to continue";
    ASSERT_EQ(s->puzzlesToKeep().size(), 1u) << "what a window would save now";
    frames(200);  // time on the menu does not count
    game->state.admoby = 3;  // the run's cadence moved on meanwhile

    auto enter4x4 = [&] {
        for (const engine::Instance* i : game->engine.instances())
            if (i->objectName() == "goto_stage_4") game->engine.pointer(engine::PointerKind::Press, {i->x, i->y});
        frames(1);
        ASSERT_EQ(game->engine.room(), "st4b_room");
    };
    enter4x4();
    EXPECT_EQ(game->state.admoby, 3) << "the cadence is the run's, never rolled back";
    game->state.admoby = admoby;  // as it was at the snapshot, for the comparison
    EXPECT_EQ(withoutIds(*game), before) << "board, goal, timer, moves and history as they were";
    game->state.admoby = 3;
    EXPECT_FALSE(s->resumables()[1]) << "continued: nothing more to offer";
    EXPECT_TRUE(play::undoTurn(*game)) << "the history came back too";
    EXPECT_EQ(game->puzzle.moves(), 2);
    frames(30);
    EXPECT_EQ(game->state.time1, seconds + 1) << "the timer goes on from where it stopped";

    // A new START leaves nothing to continue; Go Back during its timeline keeps nothing.
    s->key(Key::Start, now);
    frames(1);
    s->key(Key::Back, now);
    frames(1);
    EXPECT_FALSE(s->resumables()[1]);
    EXPECT_TRUE(s->puzzlesToKeep().empty());
    enter4x4();
    EXPECT_FALSE(game->puzzle.running()) << "a fresh stage";
}
