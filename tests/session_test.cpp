// The session between the rules and every backend: keys press the screen's
// buttons through the same engine input as a tap, the sound toggle is the
// session's own, a released line never moves back before it turns, input
// that is lost turns nothing, and a shown interstitial traps every input.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "ads/local_service.hpp"
#include "board/tiles.hpp"
#include "game/quorvane.hpp"
#include "platform/shared/records_json.hpp"
#include "platform/shared/state_json.hpp"
#include "play/daily.hpp"
#include "play/par.hpp"
#include "present/coach.hpp"
#include "play/undo.hpp"
#include "present/controls.hpp"
#include "present/puzzle_view.hpp"
#include "present/sheet.hpp"
#include "play/statistics.hpp"
#include "present/timeline.hpp"
#include "present/words.hpp"
#include "session/session.hpp"

namespace {

using session::Key;

struct Session : ::testing::Test {
    std::unique_ptr<ads::LocalService> ads;
    std::unique_ptr<game::Quorvane> game;
    std::unique_ptr<session::Session> s;
    double now = 0;

    // A fresh game in `room`, with a session on a screen.
    void open(const std::string& room, present::Screen screen = {}, session::Session::Options o = {}) {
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
    // Wins the 3x3 puzzle of layout 3 and pattern 2 in its par moves, one
    // swipe a frame (turns slide as the player sees them); `now` is then
    // the winning frame's time.
    void winInPar() {
        const play::ParEntry* par = play::parEntry(core::Stage::Three, 3, 2);
        ASSERT_TRUE(par);
        game->engine.random().force(3);  // the layout
        game->engine.random().force(2);  // the pattern
        start();
        for (const core::Turn& t : par->moves) {
            const session::Swipe sw = session::lineSwipe(core::stageDef(core::Stage::Three),
                                                         t.row ? board::Axis::Row : board::Axis::Column, t.line,
                                                         t.forward);
            game->engine.pointer(engine::PointerKind::Press, sw.press);
            game->engine.pointer(engine::PointerKind::Release, sw.release);
            frames(1);
        }
        ASSERT_TRUE(game->puzzle.lastWin);
    }
    static bool shows(const present::Picture& p, const std::string& sprite) {
        return std::any_of(p.begin(), p.end(), [&](const present::Item& i) {
            const auto* sp = std::get_if<present::Sprite>(&i);
            return sp && sp->sprite == sprite;
        });
    }
    // Runs the frames due up to `until`, as a backend does.
    void runTo(double until) {
        while (now + present::kFrameMs <= until) frames(1);
    }
    // What the rules hold: room, globals, instances, the puzzle.
    std::string rules() const {
        auto j = platform::stateJson(*game, std::nullopt);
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

// Quitting is the window's: the session answers false, the window's cue,
// and leaves the rules as they were, to Ctrl+Q on every screen and to
// Escape on the menu; on a stage Escape is Go Back, answered true.
TEST_F(Session, QuitKeysAreLeftToTheWindowAndChangeNothing) {
    for (const char* room : {"splash_room", "menu_room", "st3b_room"}) {
        SCOPED_TRACE(room);
        open(room);
        frames(2);
        EXPECT_FALSE(s->key(Key::Quit, now));
        frames(1);
        const std::string after = rules();
        open(room);
        frames(3);
        EXPECT_EQ(after, rules()) << "Ctrl+Q changed what the rules hold";
    }
    open("menu_room");
    frames(2);
    EXPECT_FALSE(s->key(Key::Back, now));
    open("st3b_room");
    frames(2);
    EXPECT_TRUE(s->key(Key::Back, now));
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
        {"q", false, false, std::nullopt},  {"q", false, true, Key::Quit},      {"q", true, true, Key::Quit},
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
    {
        const session::Redraw r = s->redraw(now);
        const std::vector<present::Control> controls = s->controls();
        const auto toggle =
            std::find_if(controls.begin(), controls.end(), [](const present::Control& c) { return c.id == "sound"; });
        ASSERT_NE(toggle, controls.end());
        const present::Clip t = s->target(*toggle);
        EXPECT_TRUE(r.needed && !r.whole && r.area) << "the picture changes, in part";
        if (r.area) {
            EXPECT_TRUE(r.area->left <= t.left + 10 && r.area->right >= t.right - 10 && r.area->top <= t.top + 10 &&
                        r.area->bottom >= t.bottom - 10)
                << "where the toggle is";
        }
    }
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
    open("st3b_room", {320, 480, {}, 0});
    frames(2);
    const auto controls = s->controls();
    const auto back = std::find_if(controls.begin(), controls.end(), [](const auto& c) { return c.id == "back"; });
    ASSERT_NE(back, controls.end());
    const present::Layout l = s->layout();
    const present::Clip drawn = l.onScreen({double(back->box.left), double(back->box.top), double(back->box.right),
                                            double(back->box.bottom)},
                                           l.slotAtRoom(back->middle().x, back->middle().y));
    ASSERT_LT(drawn.bottom - drawn.top, 44) << "Go Back is drawn smaller than a finger here";
    const present::Clip target = s->target(*back);
    EXPECT_GE(target.bottom - target.top, 44 - 1e-9);
    const double midX = (drawn.left + drawn.right) / 2;
    s->press(midX, drawn.bottom + 20, now);  // farther than the target reaches
    s->release(midX, drawn.bottom + 20, now);
    frames(3);
    EXPECT_EQ(game->engine.room(), "st3b_room");
    s->press(midX, drawn.bottom + 1, now);  // outside what is drawn, within the target
    s->release(midX, drawn.bottom + 1, now);
    frames(3);
    EXPECT_EQ(game->engine.room(), "menu_room");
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

// While the first steps' arrow glides, each of its pictures is redrawn
// only where it changed, at the display's pace; a drag of a line asks for
// its picture at once, in part too.
TEST_F(Session, TheGlideRedrawsOnlyItsPlaceAndADragIsDrawnAtOnce) {
    open("st3b_room", {390, 844, {}, 0});
    frames(1);
    start();
    frames(int(present::kDealMs / present::kFrameMs) + 2);  // the deal over; the arrow glides
    (void)s->picture(now);
    const session::Redraw glide = s->redraw(now + 16);
    ASSERT_TRUE(glide.moving && glide.needed) << "the arrow is on its way";
    EXPECT_FALSE(glide.whole);
    ASSERT_TRUE(glide.area);
    const double share = (glide.area->right - glide.area->left) * (glide.area->bottom - glide.area->top) / (390.0 * 844);
    EXPECT_LT(share, 0.15) << "the arrow's place, not the screen";
    (void)s->picture(now + 16);
    const auto [px, py] = at(250, 550);
    s->press(px, py, now + 20);
    s->move(px + 30 * s->layout().base.scale, py, true, now + 21);
    const session::Redraw drag = s->redraw(now + 21);
    EXPECT_TRUE(drag.drag && drag.needed && !drag.whole && drag.area) << "drawn at once, in part";
    (void)s->picture(now + 21);
    EXPECT_FALSE(s->moving(now + 40)) << "the arrow waits while a line is dragged";
    EXPECT_FALSE(s->redraw(now + 60).needed) << "a line held still draws nothing, the arrow neither";
}

// A press on no part's place presses nothing, even where the board's view
// would map it onto a button drawn elsewhere: the menu's records panels,
// the gap under Go Back.
TEST_F(Session, APressBetweenThePartsPressesNothing) {
    open("menu_room", {390, 844, {}, 0});
    for (core::Record& r : game->puzzle.records) r = {1385, 412, 999, 998};
    frames(2);
    const present::Layout l = s->layout();
    for (const char* records : {"records_3x3", "records_4x4"}) {
        const present::Clip box = l.find(records)->screen();
        for (double f : {0.2, 0.5, 0.8}) {
            const double x = (box.left + box.right) / 2, y = box.top + f * (box.bottom - box.top);
            s->press(x, y, now);
            s->release(x, y, now);
            frames(3);
            EXPECT_EQ(game->engine.room(), "menu_room") << records << " at " << f;
        }
    }
    open("st4b_room", {390, 844, {}, 0});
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
        EXPECT_EQ(game->puzzle.moves(), 0) << "nothing turned";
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
    winInPar();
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
    // No white frame: the flash is a glow in the tiles' own colours.
    int glowing = 0;
    for (double t = won; t < won + present::kFlashMs; t += 10) {
        const present::Picture p = s->peek(t);
        EXPECT_FALSE(shows(p, board::kWhiteSprite)) << t - won << " ms into the flash";
        for (const present::Item& i : p)
            if (const auto* sp = std::get_if<present::Sprite>(&i); sp && sp->glow > 0) ++glowing;
    }
    EXPECT_GT(glowing, 0);
}

// The win as one sequence: the winning turn's slide ends in colour, then the
// flash, then the solved board in colour, then the card; an interstitial the
// rules show meanwhile waits until the card has been read for a while (or
// the next tap), and the card is still there after it closes.
TEST_F(Session, TheWinLandsInColourThenFlashesThenTheCardComesBeforeTheAd) {
    open("st3b_room");
    frames(1);
    winInPar();
    const double won = now;
    for (double t = won; t < won + present::kSlideMs; t += 5)
        EXPECT_FALSE(shows(s->peek(t), board::kWhiteSprite)) << "white " << t - won << " ms into the last slide";
    EXPECT_TRUE(shows(s->peek(won + present::kSlideMs + 1), board::kWhiteSprite)) << "then the flash";
    runTo(won + present::kFlashMs + 1);
    EXPECT_FALSE(shows(s->peek(now), board::kWhiteSprite)) << "the colours come back";
    EXPECT_FALSE(shows(s->peek(now), present::kCardSprite)) << "and the solved board stands alone a moment";
    runTo(won + present::kCardDelayMs + 1);
    EXPECT_TRUE(shows(s->peek(won + present::kCardDelayMs + 1), present::kCardSprite));

    // The second win brings the interstitial, then every third: the first
    // opens on time, the next at a tap.
    int adWins = 0;
    for (int win = 2; win <= 8 && adWins < 2; ++win) {
        const bool byTap = adWins == 1;
        s->key(Key::Start, now);  // a new board: the card goes, the next puzzle is won
        frames(2);
        winInPar();
        const double won2 = now;
        double opened = -1;
        for (double t = won2; t < won2 + present::kCardDelayMs + present::kCardBeforeAdMs + 200 && opened < 0;
             t += present::kFrameMs) {
            runTo(t);
            s->advance(now);
            if (byTap && ads->showingInterstitial() && t > won2 + present::kCardDelayMs + 100 && !s->overlay()) {
                EXPECT_TRUE(shows(s->picture(now), present::kCardSprite)) << "the card is read first";
                const auto [x, y] = at(360, 640);
                const std::string before = rules();
                s->press(x, y, now);
                EXPECT_TRUE(s->overlay()) << "a tap opens it at once";
                EXPECT_EQ(rules(), before) << "and reaches nothing under it";
            }
            if (s->overlay()) opened = now - won2;
        }
        if (!ads->showingInterstitial()) continue;  // this win brought none
        ++adWins;
        ASSERT_GE(opened, 0) << "the interstitial opened";
        if (!byTap) {
            EXPECT_GE(opened, present::kCardDelayMs + present::kCardBeforeAdMs - present::kFrameMs);
            EXPECT_LE(opened, present::kCardDelayMs + present::kCardBeforeAdMs + present::kFrameMs);
        }
        s->key(Key::Back, now);
        ASSERT_FALSE(s->overlay());
        EXPECT_TRUE(shows(s->picture(now), present::kCardSprite)) << "the card is still there after the close";
    }
    EXPECT_EQ(adWins, 2);
}

// The goal said plainly: a board with every colour in a line of its own,
// but not the goal's lines, says so under the board; the first hint of a
// puzzle says that it sets no record.
TEST_F(Session, UnderTheBoardANudgeForTheWrongLinesAndAWordOnTheFirstHint) {
    auto says = [&](const std::string& text) {
        const present::Picture p = s->peek(now);
        std::string all;
        for (const present::Item& i : p)
            if (const auto* t = std::get_if<engine::TextDraw>(&i)) all += t->text + " ";
        return all.find(text) != std::string::npos;
    };
    open("st3b_room");
    frames(1);
    start();
    EXPECT_FALSE(says("Lines sorted,"));
    // Every colour along the other way from the goal's lines.
    const auto goal = present::goalOf(*game);
    ASSERT_TRUE(goal);
    const core::StageDef& stage = core::stageDef(core::Stage::Three);
    std::map<char, int> placed;
    std::map<char, int> lineOfColour;
    for (const engine::Instance* tile : game->engine.instances())
        if (tile->objectName().size() == 2) {
            auto* i = const_cast<engine::Instance*>(tile);  // the test lays the board by hand
            const char c = i->objectName()[0];
            if (!lineOfColour.count(c)) lineOfColour[c] = int(lineOfColour.size());
            const int line = lineOfColour[c], along = placed[c]++;
            i->x = stage.columnX[std::size_t(goal->rows ? line : along)];
            i->y = stage.rowY[std::size_t(goal->rows ? along : line)];
        }
    frames(1);
    EXPECT_TRUE(present::sortedButNotTheGoal(*game));
    EXPECT_TRUE(says("Lines sorted,") && says("but not as the goal shows"));

    open("st3b_room");
    frames(1);
    start();
    s->key(Key::Hint, now);
    for (int i = 0; i < 5 && !game->puzzle.hint; ++i) frames(1);
    ASSERT_TRUE(game->puzzle.hint);
    EXPECT_TRUE(says("Hints on:") && says("this puzzle sets no record"));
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


// The window sleeps until the session's next frame that can change anything
// and then runs every frame it slept through: the game must come out exactly
// as if it had been woken every frame, the timer's seconds on their frames.
TEST_F(Session, SleepingThroughQuietFramesChangesNothingTheRulesSee) {
    auto play = [&](bool sleeps) {
        now = 0;
        open("st4b_room");
        frames(2);
        start();
        std::vector<std::string> seen;
        const double end = now + 5000;
        while (now < end) {
            const double wait = s->untilNextMs(now);
            now += sleeps ? std::min(std::max(wait, 1.0), end - now + 1) : 1.0;
            s->advance(now);
            seen.push_back(std::to_string(game->engine.frame()) + " " + std::to_string(game->state.time1));
        }
        // Waking up, input first needs frames: the next one is due at once.
        s->key(Key::Right, now);
        EXPECT_LE(s->untilNextMs(now), present::kFrameMs);
        return std::make_pair(rules(), seen);
    };
    const auto [awake, everyMs] = play(false);
    const auto [slept, wakes] = play(true);
    EXPECT_EQ(awake, slept);
    EXPECT_LE(wakes.size(), 2u * 5 + 4) << "about a wake for each second of the timer";
    // Every second shown on the frame it falls on, not late.
    for (const std::string& w : wakes) EXPECT_NE(std::find(everyMs.begin(), everyMs.end(), w), everyMs.end()) << w;

    open("menu_room");
    frames(30);
    EXPECT_TRUE(std::isinf(s->untilNextMs(now))) << "an idle menu waits for input";
}

// Where sound must wait for a gesture (the page), the toggle still shows
// the kept setting from the first frame, nothing sounds before the gesture,
// and the first press on the toggle flips exactly that setting.
TEST_F(Session, SoundWaitsForAGestureButTheToggleShowsTheKeptSetting) {
    for (const bool kept : {false, true}) {
        std::vector<std::string> played;
        session::Session::Options o;
        o.soundAfterGesture = true;
        o.sound = [&](const std::string& name) { played.push_back(name); };
        open("menu_room", {}, std::move(o));
        s->load({game->puzzle.records, kept, false, {}});
        EXPECT_EQ(s->muted(), kept);
        const auto controls = s->controls();
        EXPECT_EQ(controls.back().label, kept ? "Sound off" : "Sound on");
        game->tell(core::Sound{"click_s"});  // a sound the rules play
        frames(1);
        EXPECT_TRUE(played.empty()) << "no sound before a gesture";
        click(present::kSoundToggle.left + 10, present::kSoundToggle.top + 10);
        EXPECT_EQ(s->muted(), !kept) << "the first tap flips the kept setting";
        const auto saved = s->takeSave();
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->muted, !kept);
        game->tell(core::Sound{"click_s"});
        frames(1);
        EXPECT_EQ(played.size(), kept ? 1u : 0u) << "after the gesture, as the setting says";
    }
}

// S says the status line; a turn made from the keys is said with its
// line's new contents, one from the pointer only where that is asked for.
TEST_F(Session, StatusAndTurnedLinesAreSaid) {
    std::vector<std::string> said;
    session::Session::Options o;
    o.say = [&](const std::string& t) { said.push_back(t); };
    open("st3b_room", {}, std::move(o));
    frames(2);
    EXPECT_TRUE(s->key(Key::Status, now));
    EXPECT_EQ(said.back(), "Press Start to begin.");
    start();
    s->key(Key::Status, now);
    EXPECT_EQ(said.back(), present::statusText(*game));
    EXPECT_EQ(said.back().rfind("Moves 0, par ", 0), 0u) << said.back();

    const auto line = [&](bool row, int n) { return present::lineText(*game, row, n); };
    s->key(Key::Down, now);  // the cursor shows on row 1
    s->key(Key::TurnRight, now);
    frames(1);
    EXPECT_EQ(said.back(), "Row 1 turned right. " + line(true, 1)) << "keys: read by default";
    const auto drag = [&](int row) {
        const session::Swipe sw = session::lineSwipe(core::stageDef(core::Stage::Three), board::Axis::Row, row, true);
        const auto [px, py] = at(sw.press.x, sw.press.y);
        const auto [rx, ry] = at(sw.release.x, sw.release.y);
        s->press(px, py, now);
        s->move(rx, ry, true, now);
        s->release(rx, ry, now);
        frames(1);
    };
    drag(2);
    EXPECT_EQ(said.back(), "Row 2 turned right.") << "the pointer: not by default";
    s->setLineReading(session::Session::LineReading::Always);
    drag(3);
    EXPECT_EQ(said.back(), "Row 3 turned right. " + line(true, 3));
    s->setLineReading(session::Session::LineReading::Off);
    s->key(Key::TurnRight, now);
    frames(1);
    EXPECT_EQ(said.back(), "Row 1 turned right.");
}

// The won card's Share control hands the result's line over once the card
// stands, says "Copied" for a moment when it was copied, and is reached by
// a tap, Enter and the page's button alike. Without a way to share, none.
TEST_F(Session, ShareHandsTheResultOver) {
    std::vector<std::string> shared, said;
    session::Session::Options o;
    o.share = [&](const std::string& t) { shared.push_back(t); return true; };
    o.say = [&](const std::string& t) { said.push_back(t); };
    o.address = "https://example.org/";
    open("st3b_room", {390, 844, {}, 0}, std::move(o));
    frames(1);
    winInPar();
    const auto shareControl = [&]() -> std::optional<present::Control> {
        for (const present::Control& c : s->controls())
            if (c.id == "share") return c;
        return std::nullopt;
    };
    EXPECT_FALSE(shareControl()) << "not before the card stands";
    frames(int((present::kCardDelayMs + present::kCardRiseMs) / present::kFrameMs) + 2);
    EXPECT_TRUE(s->redraw(now).whole) << "the control's coming is drawn";
    (void)s->picture(now);
    const auto c = shareControl();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->label, "Share");
    EXPECT_EQ(s->controls().back().id, "sound") << "the sound toggle stays last";
    const std::string line = present::shareText(*game->puzzle.lastWin, "https://example.org/");
    const std::string rules0 = rules();
    const present::Clip t = s->target(*c);
    s->press((t.left + t.right) / 2, (t.top + t.bottom) / 2, now);
    s->release((t.left + t.right) / 2, (t.top + t.bottom) / 2, now);
    ASSERT_EQ(shared, std::vector<std::string>{line}) << "a tap";
    EXPECT_EQ(said.back(), "Copied");
    EXPECT_EQ(shareControl()->label, "Copied");
    EXPECT_EQ(rules(), rules0) << "the rules never hear of it";
    s->pressControl("share", now);
    EXPECT_EQ(shared.size(), 2u) << "the page's button";
    EXPECT_TRUE(s->redraw(now).needed && s->redraw(now).controls) << "Copied is drawn, and said by its button";
    (void)s->picture(now);
    frames(int(present::kCopiedMs / present::kFrameMs) + 1);
    EXPECT_TRUE(s->redraw(now).needed && s->redraw(now).controls);
    EXPECT_EQ(shareControl()->label, "Share") << "Copied, for a moment";

    open("st3b_room", {390, 844, {}, 0});
    frames(1);
    winInPar();
    frames(60);
    for (const present::Control& k : s->controls()) EXPECT_NE(k.id, "share") << "no way to share: no control";
}

}  // namespace

// The rules' state with the instances' ids left out (a continued puzzle's
// instances are made anew, in the same order).
std::string withoutIds(const core::Game& game) {
    auto j = platform::stateJson(game, std::nullopt);
    for (auto& i : j["instances"]) i.erase("id");
    return j["room"].dump() + j["global"].dump() + j["instances"].dump() + j["puzzle"].dump() + j["drawn"].dump();
}

// A puzzle kept while a line was held (the page hidden or closed mid-drag)
// continues with nothing armed: the release of the tap that opens its stage,
// or any later one, turns nothing. Its first-turn arrow does not come back.
TEST_F(Session, APuzzleKeptMidDragContinuesWithNoLineHeld) {
    open("st3b_room");
    frames(1);
    start();
    game->engine.pointer(engine::PointerKind::Press, {250, 450});  // a turn of row 1
    game->engine.pointer(engine::PointerKind::Release, {330, 450});
    frames(20);
    ASSERT_EQ(game->puzzle.moves(), 1);
    const auto [px, py] = at(250, 550);
    s->press(px, py, now);
    s->move(px + 60, py, true, now);
    frames(2);
    s->lost(now);  // hidden, and kept at once: no frame runs in between
    std::vector<core::Snapshot> kept = s->puzzlesToKeep();
    ASSERT_EQ(kept.size(), 1u);

    open("menu_room");  // the page loaded again
    s->keepPuzzles(std::move(kept));
    frames(2);
    s->pressControl("continue-3x3", now);
    frames(1);
    ASSERT_EQ(game->engine.room(), "st3b_room");
    ASSERT_TRUE(game->puzzle.running()) << "continued";
    frames(5);
    EXPECT_FALSE(s->motion().tutorial()) << "no first-turn arrow on a board turned before";
    game->engine.pointer(engine::PointerKind::Release, {360, 550});  // the tap's finger lifts over row 2
    frames(2);
    EXPECT_EQ(game->puzzle.moves(), 1) << "nothing more turned";
    EXPECT_EQ(game->state.horz, 0);
    EXPECT_EQ(game->state.vert, 0);
}

// What makes a stage's room what it is: the room's own instances (not the
// run's advertising objects, which live across rooms), ids aside, and the
// puzzle.
std::string roomOf(const core::Game& game) {
    auto j = platform::stateJson(game, std::nullopt);
    auto own = decltype(j)::array();
    for (auto& i : j["instances"])
        if (i["object"] != "objControl" && i["object"] != "show_ads") i.erase("id"), own.push_back(std::move(i));
    return j["room"].dump() + own.dump() + j["puzzle"].dump();
}

// Go Back keeps the puzzle; the card enters the stage fresh, as the rules
// make it, and the Continue button under it (a control of its own) puts the
// kept puzzle back. START replaces it, and Undo before a turn brings it back.
TEST_F(Session, GoBackKeepsThePuzzleForItsContinueButtonAndTheCardEntersFresh) {
    std::vector<std::string> said;
    session::Session::Options o;
    o.say = [&](const std::string& t) { said.push_back(t); };
    open("menu_room", {}, std::move(o));
    auto card4x4 = [&] {
        for (const engine::Instance* i : game->engine.instances())
            if (i->objectName() == "goto_stage_4") game->engine.pointer(engine::PointerKind::Press, {i->x, i->y});
        frames(1);
        ASSERT_EQ(game->engine.room(), "st4b_room");
    };
    card4x4();
    const std::string firstEntry = roomOf(*game);
    frames(1);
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
    const std::string label = present::continueText({seconds, 3});
    EXPECT_EQ(label, "0:0" + std::to_string(seconds) + " \u00b7 3 moves");
    EXPECT_TRUE(std::any_of(menu.begin(), menu.end(), [&](const present::Item& i) {
        const auto* t = std::get_if<engine::TextDraw>(&i);
        return t && t->text == label;
    })) << "the 4x4 card's Continue button";
    EXPECT_TRUE(shows(menu, present::kContinueSprite));
    std::vector<std::string> ids;
    for (const present::Control& c : s->controls()) ids.push_back(c.id + ": " + c.label);
    EXPECT_EQ(ids, (std::vector<std::string>{"stage-3x3: 3 by 3 puzzle",
                                             "daily-3x3: Today's 3 by 3 puzzle",
                                             "stage-4x4: 4 by 4 puzzle",
                                             "continue-4x4: Continue 4 by 4, 0:0" + std::to_string(seconds) + ", 3 moves",
                                             "daily-4x4: Today's 4 by 4 puzzle",
                                             "stage-5x5: 5 by 5 puzzle",
                                             "daily-5x5: Today's 5 by 5 puzzle", "puzzles: Puzzles", "statistics: Statistics",
                                             "help: How to play, new", "settings: Settings", "sound: Sound on"}))
        << "in reading order, named for a screen reader";
    ASSERT_EQ(s->puzzlesToKeep().size(), 1u) << "what a window would save now";
    frames(200);  // time on the menu does not count
    game->state.admoby = 3;  // the run's cadence moved on meanwhile

    // The card: a fresh room, the same objects as a first entry, the puzzle still offered.
    card4x4();
    EXPECT_EQ(roomOf(*game), firstEntry) << "the card enters the stage as the rules make it";
    EXPECT_TRUE(s->resumables()[1]) << "the kept puzzle stays offered";
    ASSERT_EQ(s->puzzlesToKeep().size(), 1u) << "and kept by a window that closes now";
    frames(3);
    s->key(Key::Back, now);
    frames(1);
    ASSERT_EQ(game->engine.room(), "menu_room");
    ASSERT_TRUE(s->resumables()[1]) << "a fresh stage left unplayed keeps nothing new";

    // Continue, by the keyboard's focus and Enter as by a tap.
    said.clear();
    for (int i = 0; i < 4; ++i) s->key(Key::Tab, now);  // the 3x3 card and its daily, the 4x4 card, its Continue
    s->key(Key::Enter, now);
    frames(1);
    ASSERT_EQ(game->engine.room(), "st4b_room");
    ASSERT_GE(said.size(), 2u);
    EXPECT_EQ(said[0], "4 by 4 puzzle.") << "no word of START on a continued puzzle";
    EXPECT_EQ(said[1].rfind("Continued. Goal: ", 0), 0u) << said[1];
    EXPECT_NE(said[1].find(". Moves 3, par "), std::string::npos) << said[1];
    EXPECT_EQ(game->state.admoby, 3) << "the cadence is the run's, never rolled back";
    game->state.admoby = admoby;  // as it was at the snapshot, for the comparison
    EXPECT_EQ(withoutIds(*game), before) << "board, goal, timer, moves and history as they were";
    game->state.admoby = 3;
    EXPECT_FALSE(s->resumables()[1]) << "continued: nothing more to offer";
    EXPECT_TRUE(play::undoTurn(*game)) << "the history came back too";
    EXPECT_EQ(game->puzzle.moves(), 2);
    frames(30);
    EXPECT_EQ(game->state.time1, seconds + 1) << "the timer goes on from where it stopped";

    // START replaces it; Undo before the new puzzle's first turn brings it back, whole.
    const std::string continued = withoutIds(*game);
    s->key(Key::Start, now);
    frames(3);
    ASSERT_TRUE(game->puzzle.running());
    EXPECT_EQ(game->puzzle.moves(), 0);
    s->undo();
    EXPECT_EQ(withoutIds(*game), continued) << "the replaced puzzle is back";
    s->undo();
    EXPECT_EQ(game->puzzle.moves(), 1) << "then Undo takes back its turns";

    // After a turn of the new puzzle, Undo takes back that turn only.
    s->key(Key::Start, now);
    frames(3);
    turnRow1();
    s->undo();
    s->undo();
    EXPECT_EQ(game->puzzle.moves(), 0) << "the replaced puzzle is gone once the new one was played";

    // Go Back during START's timeline keeps nothing; the card enters fresh.
    s->key(Key::Start, now);
    frames(1);
    s->key(Key::Back, now);
    frames(1);
    EXPECT_FALSE(s->resumables()[1]);
    EXPECT_TRUE(s->puzzlesToKeep().empty());
    card4x4();
    EXPECT_FALSE(game->puzzle.running()) << "a fresh stage";
}

// A kept puzzle from an earlier run on a stage entered fresh: START there
// replaces it (nothing more to continue), and Undo brings it back.
TEST_F(Session, StartOverAPuzzleKeptFromAnEarlierRunReplacesItAndUndoBringsItBack) {
    open("st3b_room");
    frames(1);
    start();
    game->engine.pointer(engine::PointerKind::Press, {250, 450});
    game->engine.pointer(engine::PointerKind::Release, {330, 450});
    frames(20);
    std::vector<core::Snapshot> kept = s->puzzlesToKeep();
    ASSERT_EQ(kept.size(), 1u);
    const std::string board = roomOf(*game);

    open("menu_room");  // the next run
    s->keepPuzzles(std::move(kept));
    frames(1);
    click(360, 540);  // the 3x3 card
    frames(2);
    ASSERT_EQ(game->engine.room(), "st3b_room");
    EXPECT_FALSE(game->puzzle.running()) << "the card enters fresh";
    EXPECT_TRUE(s->resumables()[0]);
    start();
    EXPECT_FALSE(s->resumables()[0]) << "START replaced it";
    EXPECT_EQ(s->puzzlesToKeep().size(), 1u) << "the new puzzle is the one kept";
    s->undo();
    EXPECT_EQ(game->puzzle.moves(), 1) << "Undo brought the replaced puzzle back";
    EXPECT_EQ(game->state.time1, 0);
    EXPECT_EQ(roomOf(*game), board) << "board, goal, timer and history as they were";
}

namespace {

// A change to the puzzles in progress falls due to be kept 10 s after it
// happened, once, whatever changes after it; keeping them ends the wait.
TEST_F(Session, ChangedPuzzlesFallDueToBeKeptWithinTenSeconds) {
    open("st3b_room");
    frames(2);
    s->puzzlesKept();
    EXPECT_LT(s->untilPuzzlesDueMs(now), 0) << "nothing changed: nothing waits";
    start();  // a new puzzle is a change
    const double changed = now;
    frames(int(session::kKeepPuzzlesWithinMs / present::kFrameMs) / 2);
    s->key(Key::TurnRight, now);  // a later change does not put the time off
    frames(1);
    EXPECT_FALSE(s->puzzlesDue(now));
    EXPECT_NEAR(s->untilPuzzlesDueMs(now), changed + session::kKeepPuzzlesWithinMs - now, present::kFrameMs * 3);
    while (now < changed + session::kKeepPuzzlesWithinMs + present::kFrameMs * 3) frames(1);
    EXPECT_TRUE(s->puzzlesDue(now));
    s->puzzlesKept();
    EXPECT_FALSE(s->puzzlesDue(now + 1e6)) << "kept: nothing more to write until the next change";
}

}  // namespace

namespace {

// Turns the lines of the running puzzle's stored shortest solution, one a frame.
void playPar(Session& t) {
    core::Puzzle& p = t.game->puzzle;
    const play::ParEntry* par = play::parEntry(p.stage(), p.layout(), p.pattern());
    ASSERT_TRUE(par);
    for (const core::Turn& turn : par->moves) {
        const session::Swipe sw = session::lineSwipe(core::stageDef(p.stage()),
                                                     turn.row ? board::Axis::Row : board::Axis::Column, turn.line,
                                                     turn.forward);
        t.game->engine.pointer(engine::PointerKind::Press, sw.press);
        t.game->engine.pointer(engine::PointerKind::Release, sw.release);
        t.frames(1);
    }
}

// The menu's daily of a stage enters it, and the stage's next START lays
// the day's puzzle: the rules' START with its two draws fixed, ahead of any
// a script queued, which the START after it then takes as ever. A daily
// left by Go Back before any START leaves nothing behind.
TEST_F(Session, TheDailysStartLaysTheDaysPuzzleAndNothingElseChanges) {
    const core::Date days[] = {{2027, 1, 3}, {2027, 1, 4}, {2028, 2, 29}, {2031, 12, 31}};
    for (const core::Date& day : days)
        for (const core::StageDef& stage : core::kStages) {
            const std::string what = core::dateText(day) + " " + stage.label;
            session::Session::Options o;
            o.today = day;
            open("menu_room", {390, 844, {}, 0}, std::move(o));
            frames(1);
            s->pressControl(std::string("daily-") + stage.label, now);
            frames(2);
            ASSERT_EQ(game->engine.room(), stage.room) << what;
            EXPECT_EQ(s->dailyArmed(), stage.stage) << what;
            game->engine.random().force(9);
            game->engine.random().force(4);
            start();
            const play::DailyPuzzle daily = play::dailyPuzzle(day, stage.stage);
            EXPECT_EQ(game->puzzle.layout(), daily.layout) << what;
            EXPECT_EQ(game->puzzle.pattern(), daily.pattern) << what;
            EXPECT_EQ(game->state.num, daily.layout) << what << ": the rules' own layout number";
            EXPECT_FALSE(s->dailyArmed()) << what << ": one START";
            start();
            EXPECT_EQ(game->puzzle.layout(), 9) << what << ": the next START draws as ever";
            EXPECT_EQ(game->puzzle.pattern(), 4) << what;
        }
    session::Session::Options o;
    o.today = days[0];
    open("menu_room", {390, 844, {}, 0}, std::move(o));
    frames(1);
    s->pressControl("daily-4x4", now);
    frames(2);
    s->key(Key::Back, now);
    frames(2);
    EXPECT_FALSE(s->dailyArmed()) << "left without a START";
    s->pressControl("stage-4x4", now);
    frames(2);
    game->engine.random().force(2);
    game->engine.random().force(1);
    start();
    EXPECT_EQ(game->puzzle.layout(), 2) << "an ordinary visit draws as ever";
    EXPECT_EQ(game->puzzle.pattern(), 1);
}

// The day's puzzle won marks its day on the menu and starts the streak,
// and Share hands on the daily's line that names the day; another puzzle
// won that day marks nothing.
TEST_F(Session, TheDailysWinMarksTheDayAndSharesTheDaysLine) {
    std::vector<std::string> shared;
    const core::Date today{2027, 1, 3};
    session::Session::Options o;
    o.today = today;
    o.share = [&](const std::string& t) { shared.push_back(t); return true; };
    open("menu_room", {390, 844, {}, 0}, std::move(o));
    frames(1);
    const auto dailyLabel = [&] {
        for (const present::Control& c : s->controls())
            if (c.id == "daily-3x3") return c.label;
        return std::string();
    };
    EXPECT_EQ(dailyLabel(), "Today's 3 by 3 puzzle");
    // Another puzzle first: not the day's.
    s->pressControl("stage-3x3", now);
    frames(2);
    const play::DailyPuzzle daily = play::dailyPuzzle(today, core::Stage::Three);
    game->engine.random().force(daily.layout % 9 + 1);
    game->engine.random().force(daily.pattern);
    start();
    playPar(*this);
    ASSERT_TRUE(game->puzzle.lastWin);
    EXPECT_FALSE(game->puzzle.records.daily.day) << "not the day's puzzle";
    s->key(Key::Back, now);
    frames(2);
    s->pressControl("daily-3x3", now);
    frames(2);
    start();
    playPar(*this);
    ASSERT_TRUE(game->puzzle.lastWin);
    EXPECT_TRUE(play::dailySolved(game->puzzle.records.daily, today, core::Stage::Three));
    EXPECT_FALSE(play::dailySolved(game->puzzle.records.daily, today, core::Stage::Four));
    EXPECT_EQ(play::currentStreak(game->puzzle.records.daily, o.today), 1);
    ASSERT_TRUE(s->takeSave()) << "kept with the records";
    frames(int((present::kCardDelayMs + present::kCardRiseMs) / present::kFrameMs) + 2);
    s->pressControl("share", now);
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0], play::dailyShareText(today, *game->puzzle.lastWin));
    EXPECT_EQ(shared[0].rfind("Quorvane daily 2027-01-03 \u00b7 3x3 \u00b7 ", 0), 0u) << shared[0];
    s->key(Key::Back, now);
    frames(2);
    EXPECT_EQ(dailyLabel(), "Today's 3 by 3 puzzle, solved");
    // Past midnight: the next day's puzzle, not yet solved, and its START lays it.
    const core::Date tomorrow = core::addDays(today, 1);
    s->setToday(tomorrow);
    frames(1);
    EXPECT_EQ(dailyLabel(), "Today's 3 by 3 puzzle") << "a new day";
    s->pressControl("daily-3x3", now);
    frames(2);
    start();
    const play::DailyPuzzle next = play::dailyPuzzle(tomorrow, core::Stage::Three);
    EXPECT_EQ(game->puzzle.layout(), next.layout);
    EXPECT_EQ(game->puzzle.pattern(), next.pattern);
}

}  // namespace

namespace {

// The card after the win that completes a board's 36 in par, or all 108,
// says so, once; a win after it, or one that completed nothing, does not.
TEST_F(Session, AWinThatCompletesTheCollectionIsCelebratedOnceOnItsCard) {
    const struct {
        const char* what;
        bool othersInPar;  // the other boards' 72 too
        const char* line;
    } cases[] = {
        {"the 3x3 board's 36", false, "All 36 of 3x3 in par!"},
        {"all 108", true, "All 108 puzzles in par!"},
    };
    const auto cardSays = [&](const std::string& text) {
        const present::Picture p = s->picture(now);
        return std::any_of(p.begin(), p.end(), [&](const present::Item& i) {
            const auto* t = std::get_if<engine::TextDraw>(&i);
            return t && t->text == text;
        });
    };
    for (const auto& c : cases) {
        std::vector<std::string> said;
        session::Session::Options o;
        o.say = [&](const std::string& t) { said.push_back(t); };
        open("st3b_room", {390, 844, {}, 0}, std::move(o));
        core::Records records;
        for (std::size_t st = 0; st < 3; ++st)
            for (core::PuzzleRecord& r : records.puzzles[st])
                if (st == 0 || c.othersInPar) r = {true, true, 5, 20};
        records.puzzle(core::Stage::Three, 3, 2) = {};  // the one winInPar solves
        s->load({records, false, false, {}});
        frames(1);
        winInPar();
        frames(int((present::kCardDelayMs + present::kCardRiseMs) / present::kFrameMs) + 2);
        EXPECT_TRUE(cardSays(c.line)) << c.what;
        EXPECT_TRUE(std::find(said.begin(), said.end(), c.line) != said.end()) << c.what << ": said too";
        winInPar();
        frames(int((present::kCardDelayMs + present::kCardRiseMs) / present::kFrameMs) + 2);
        EXPECT_FALSE(cardSays(c.line)) << c.what << ": once";
    }
}

}  // namespace

namespace {

// A menu's screen comes up over the menu from its button (a tap, Tab and
// Enter, the page's button), is said whole, traps every input while up
// (the cards, the keys, the sound), and Escape or its Close closes it.
// What the statistics show is the records as they stand.
TEST_F(Session, TheMenusScreensTrapInputAreSaidAndClose) {
    std::vector<std::string> said;
    core::Records records;
    records[0] = {65, 7, 5, 3};
    records.overPar[0] = {2, 1, 0, 0, 0};
    records.overPar[2] = {1, 0, 0, 4, 7};
    records.puzzle(core::Stage::Three, 2, 1) = {true, true, 5, 65};
    records.daily = play::dailyWon({}, {2027, 1, 2}, core::Stage::Four);
    const auto fresh = [&] {
        session::Session::Options o;
        o.say = [&](const std::string& t) { said.push_back(t); };
        o.today = {2027, 1, 3};
        open("menu_room", {390, 844, {}, 0}, std::move(o));
        s->load({records, false, false, {}});
        frames(1);
    };
    for (const present::ScreenDef& d : present::kMenuScreens)
        for (const char* how : {"tap", "keys", "page"}) {
            const std::string what = std::string(d.id) + " by " + how;
            fresh();
            said.clear();
            if (std::string(how) == "tap") {
                for (const present::Control& c : s->controls())
                    if (c.id == d.id) {
                        const present::Clip t = s->target(c);
                        s->press((t.left + t.right) / 2, (t.top + t.bottom) / 2, now);
                        s->release((t.left + t.right) / 2, (t.top + t.bottom) / 2, now);
                    }
            } else if (std::string(how) == "keys") {
                const std::vector<present::Control> cs = s->controls();
                const auto at = std::find_if(cs.begin(), cs.end(), [&](const auto& c) { return c.id == d.id; });
                ASSERT_NE(at, cs.end());
                for (long i = 0; i <= at - cs.begin(); ++i) s->key(Key::Tab, now);
                s->key(Key::Enter, now);
            } else {
                s->pressControl(d.id, now);
            }
            ASSERT_EQ(s->screenUp(), d.screen) << what;
            ASSERT_FALSE(said.empty()) << what;
            EXPECT_EQ(said.back().rfind(d.label, 0), 0u) << what << ": " << said.back();
            std::vector<std::string> ids;
            for (const present::Control& c : s->controls()) ids.push_back(c.id);
            const std::vector<std::string> own =
                d.screen == present::MenuScreen::Settings
                    ? std::vector<std::string>{"set_sound", "set_volume", "set_motion", "set_banner", "overlay-close"}
                    : std::vector<std::string>{"overlay-close"};
            EXPECT_EQ(ids, own) << what << ": only its own controls";
            // Nothing under it hears the pointer or the keys: a press on
            // its title, where the 3x3 card stands under it, enters nothing.
            const auto [cx, cy] = at(360, 540);
            for (const present::LaidItem& i : s->overItems())
                if (i.name == "screen_title") {
                    s->press(cx, i.y + i.h / 2, now);
                    s->release(cx, i.y + i.h / 2, now);
                }
            s->key(Key::Mute, now);
            s->key(Key::Hint, now);
            frames(3);
            EXPECT_EQ(game->engine.room(), "menu_room") << what;
            EXPECT_FALSE(s->muted()) << what;
            ASSERT_EQ(s->screenUp(), d.screen) << what;
            // Escape closes it; so does Space or Enter on its Close, which has the focus.
            s->key(std::string(how) == "keys" ? Key::Start : Key::Back, now);
            EXPECT_FALSE(s->screenUp()) << what;
        }

    fresh();
    s->pressControl("statistics", now);
    const std::string text = said.back();
    EXPECT_NE(text.find(play::statisticsText(play::statistics(records, {2027, 1, 3}))), std::string::npos) << text;
    std::map<std::string, double> bars;
    for (const present::SheetRow& r : present::sheetRows(present::MenuScreen::Statistics, *game, {2027, 1, 3}))
        if (r.kind == present::SheetRow::Bar) bars[r.id] = r.value;
    EXPECT_EQ(bars, (std::map<std::string, double>{{"bar_0", 3}, {"bar_1", 1}, {"bar_2", 0}, {"bar_3", 4}, {"bar_4", 7}}))
        << "the chart: every board's wins by moves over par";
    s->pressControl("overlay-close", now);
    EXPECT_FALSE(s->screenUp()) << "the page's Close button";
}

}  // namespace

namespace {

// Until How to play is first opened the menu offers it (its button lit
// and named "new"); once opened, in this run or as the records keep it,
// no more.
TEST_F(Session, TheMenuOffersHowToPlayUntilItIsOpened) {
    const auto helpLabel = [&] {
        for (const present::Control& c : s->controls())
            if (c.id == "help") return c.label;
        return std::string();
    };
    const auto lit = [&] {
        const present::Picture p = s->picture(now);
        return std::any_of(p.begin(), p.end(), [](const present::Item& i) {
            const auto* sp = std::get_if<present::Sprite>(&i);
            return sp && sp->sprite == std::string("help_s") && sp->glow > 0;
        });
    };
    open("menu_room", {390, 844, {}, 0});
    frames(1);
    EXPECT_EQ(helpLabel(), "How to play, new");
    EXPECT_TRUE(lit());
    (void)s->takeSave();
    s->pressControl("statistics", now);
    s->key(Key::Back, now);
    EXPECT_TRUE(lit()) << "another screen is not How to play";
    s->pressControl("help", now);
    s->key(Key::Back, now);
    EXPECT_EQ(helpLabel(), "How to play");
    EXPECT_FALSE(lit());
    const std::optional<session::Saved> kept = s->takeSave();
    ASSERT_TRUE(kept) << "kept with the records";
    EXPECT_TRUE(kept->helpSeen);
    open("menu_room", {390, 844, {}, 0});
    s->load(*kept);
    frames(1);
    EXPECT_EQ(helpLabel(), "How to play") << "seen in an earlier run";
}

// How to play's small board turns its line over and over while the screen
// is up, so the session asks for frames then and only then; with less
// motion it stands still, solved.
TEST_F(Session, HowToPlaysBoardTurnsWhileItIsUpUnlessMotionIsLess) {
    for (const bool less : {false, true}) {
        SCOPED_TRACE(less ? "less motion" : "full motion");
        session::Session::Options o;
        o.reducedMotion = less;
        open("menu_room", {390, 844, {}, 0}, std::move(o));
        frames(1);
        EXPECT_FALSE(s->moving(now));
        s->pressControl("help", now);
        const double opened = now;
        const auto at = [&](double ms) { return s->overPicture(opened + ms); };
        EXPECT_EQ(s->moving(now), !less);
        EXPECT_EQ(at(100) == at(1300), less) << "laid, then turning";
        EXPECT_EQ(at(1300) == at(3000), less) << "turning, then solved";
        EXPECT_TRUE(at(300) == at(300 + present::kDemoLoopMs)) << "over and over";
        EXPECT_TRUE(at(3000) == at(present::kDemoLoopMs - 1)) << "solved, it waits";
        s->key(Key::Back, now);
        frames(30);  // the menu's own press and its looks settle
        EXPECT_FALSE(s->moving(now)) << "closed";
    }
}

}  // namespace

namespace {

// The Settings screen: each button shows its setting and a press changes
// it (the arrows turn one down or up); each takes effect at once, is said,
// and is kept with the records. The rules hear of none of them.
TEST_F(Session, SettingsChangeAtOnceAndAreKeptWithTheRecords) {
    std::vector<double> volumes;
    std::vector<std::string> said;
    session::Session::Options o;
    o.volume = [&](double v) { volumes.push_back(v); };
    o.say = [&](const std::string& t) { said.push_back(t); };
    o.feel = [] {};
    open("menu_room", {390, 844, {}, 0}, std::move(o));
    frames(62);  // the banner loads
    (void)s->takeSave();
    const auto banner = [&] {
        const auto items = s->overItems();
        return std::any_of(items.begin(), items.end(), [](const auto& i) { return i.name == "banner"; });
    };
    ASSERT_TRUE(banner());
    s->pressControl("settings", now);
    ASSERT_EQ(s->screenUp(), present::MenuScreen::Settings);
    const struct {
        const char* id;
        int step;
        const char* label;
    } steps[] = {
        {"set_volume", 0, "Volume: 0%"},  // from 100 a press goes round to 0
        {"set_volume", 1, "Volume: 10%"},
        {"set_volume", -1, "Volume: 0%"},
        {"set_volume", -1, "Volume: 0%"},  // the arrows stop at the ends
        {"set_motion", 0, "Motion: less"},
        {"set_vibration", 0, "Vibration: off"},
        {"set_banner", 0, "Test banner: hidden"},
        {"set_sound", 0, "Sound: off"},
    };
    for (const auto& st : steps) {
        // A press also gives the button the focus, where the arrows then turn it.
        if (st.step == 0) s->pressControl(st.id, now);
        else s->key(st.step < 0 ? Key::Left : Key::Right, now);
        std::string label;
        for (const present::Control& c : s->controls())
            if (c.id == st.id) label = c.label;
        EXPECT_EQ(label, st.label) << st.id << " " << st.step;
        EXPECT_EQ(said.back(), st.label) << "said";
    }
    EXPECT_EQ(volumes.back(), 0.0);
    EXPECT_TRUE(s->muted());
    EXPECT_FALSE(banner()) << "the test banner is not drawn";
    const std::optional<session::Saved> kept = s->takeSave();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->settings.volume, 0);
    EXPECT_EQ(kept->settings.motion, present::Settings::Motion::Less);
    EXPECT_FALSE(kept->settings.vibration);
    EXPECT_FALSE(kept->settings.banner);
    const platform::ParsedRecords back = platform::parseRecords(platform::recordsJson(*kept));
    ASSERT_EQ(back.status, platform::ParsedRecords::Ok) << back.why;
    EXPECT_EQ(back.saved, *kept) << "the records file keeps them";
}

}  // namespace
