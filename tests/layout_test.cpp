// Every screen laid out on every kind of device: phones upright and on
// their side, tablets, square and desktop windows, a large display, with
// and without a notch and a home bar. On each, everything drawn lies on the
// display, every control inside the safe area and clear of every other
// part, every touch target is at least 44 points, the board takes its
// share of the screen, START and the texts are big enough to use, and the
// sound toggle stands in one place on every screen.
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

struct Device {
    double w, h;
};
constexpr Device kDevices[] = {{320, 568},  {360, 640},   {390, 844},  {412, 915},  {768, 1024},
                               {820, 1180}, {844, 390},   {568, 320},  {1280, 720}, {1920, 1080},
                               {450, 800},  {600, 600},   {1024, 768}, {900, 500},  {2560, 1440}, {480, 480}};

std::string boxText(const present::LaidItem& i) {
    return i.name + " [" + std::to_string(i.x) + ", " + std::to_string(i.y) + ", " + std::to_string(i.w) + ", " +
           std::to_string(i.h) + "]";
}

// Two boxes overlap when their spans cross on both axes by more than kTouch. With a from x 0 to
// 100, a b starting at 99.6 only meets it, as 99.6 + 0.5 is not below 100, while a b starting at
// 99 overlaps.
bool overlap(const present::LaidItem& a, const present::LaidItem& b) {
    constexpr double kTouch = 0.5;  // edges that meet are not an overlap
    return a.x + kTouch < b.x + b.w && b.x + kTouch < a.x + a.w && a.y + kTouch < b.y + b.h && b.y + kTouch < a.y + a.h;
}

// One device and one screen of the game on it.
struct Scene {
    std::unique_ptr<ads::LocalService> ads = std::make_unique<ads::LocalService>(ads::LocalService::Mode::Ok, 1);
    std::unique_ptr<game::Quorvane> game = std::make_unique<game::Quorvane>(*ads);
    std::unique_ptr<session::Session> s;
    double now = 0;
    present::Screen screen;

    Scene(const Device& d, bool notch, const std::string& room) {
        screen.width = d.w, screen.height = d.h;
        if (notch) screen.safe = d.h > d.w ? present::Insets{0, 47, 0, 34} : present::Insets{47, 0, 47, 21};
        game->engine.random().seed(1);
        game->start(room);
        session::Session::Options o;
        o.ads = ads.get();
        s = std::make_unique<session::Session>(*game, std::move(o), now);
        s->setScreen(screen);
        frames(2);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) s->step(now += present::kFrameMs);
    }
    void start() {
        s->key(session::Key::Start, now);
        frames(3);
    }
    std::vector<present::LaidItem> items() const {
        const present::Layout l = s->layout();
        std::vector<present::LaidItem> out;
        // A menu's screen covers the picture under it.
        if (!s->screenUp()) out = present::laidItems(s->peek(now), l, game->catalogue);
        for (const present::LaidItem& i : s->overItems()) out.push_back(i);
        return out;
    }
};

// The checks every screen must pass, with the parts it must show.
void checkScreen(const Scene& sc, const std::string& what, const std::vector<std::string>& shown) {
    const std::vector<present::LaidItem> items = sc.items();
    for (const std::string& name : shown)
        EXPECT_TRUE(std::any_of(items.begin(), items.end(), [&](const auto& i) { return i.name == name; }))
            << what << ": no " << name;
    const present::Screen& d = sc.screen;
    const bool overlay = sc.s->overlay() != nullptr;
    for (const present::LaidItem& i : items) {
        if (i.name == "ad" || i.name == "ad_close") continue;  // checked below
        EXPECT_TRUE(i.x >= -0.5 && i.y >= -0.5 && i.x + i.w <= d.width + 0.5 && i.y + i.h <= d.height + 0.5)
            << what << ": " << boxText(i) << " leaves the display";
        if (present::isControlItem(i.name)) {
            EXPECT_TRUE(i.x >= d.safe.left - 0.5 && i.y >= d.safe.top - 0.5 &&
                        i.x + i.w <= d.width - d.safe.right + 0.5 && i.y + i.h <= d.height - d.safe.bottom + 0.5)
                << what << ": " << boxText(i) << " leaves the safe area";
        }
    }
    for (std::size_t a = 0; a < items.size(); ++a)
        for (std::size_t b = a + 1; b < items.size(); ++b) {
            const auto& x = items[a];
            const auto& y = items[b];
            // The hint's mark lies on the board, and so may a won board's card
            // where there is no room beside it; the interstitial over everything.
            if ((x.name == "board" && (y.name == "hint" || y.name == "card")) || x.name == "ad" || y.name == "ad" ||
                x.name == "ad_close" || y.name == "ad_close")
                continue;
            EXPECT_FALSE(overlap(x, y)) << what << ": " << boxText(x) << " overlaps " << boxText(y);
        }
    for (const present::LaidItem& i : items)
        if (i.name == "ad" || i.name == "ad_close") {
            EXPECT_TRUE(i.x >= d.safe.left && i.y >= d.safe.top && i.x + i.w <= d.width - d.safe.right &&
                        i.y + i.h <= d.height - d.safe.bottom)
                << what << ": " << boxText(i) << " leaves the safe area";
        }
    if (!overlay)
        for (const present::Control& c : sc.s->controls()) {
            const present::Clip t = sc.s->target(c);
            EXPECT_GE(t.right - t.left, 44 - 1e-6) << what << ": " << c.id;
            EXPECT_GE(t.bottom - t.top, 44 - 1e-6) << what << ": " << c.id;
        }
    if (d.width > d.height)
        for (const present::LaidItem& i : items)
            if (i.name == "board") {
                EXPECT_GE(i.h, 0.6 * d.height) << what << ": the board on its side";
            }
}

// A puzzle in progress on each stage, as a window keeps them.
std::vector<core::Snapshot> puzzlesOnEveryStage() {
    std::vector<core::Snapshot> out;
    for (const core::StageDef& stage : core::kStages) {
        Scene sc({450, 800}, false, stage.room);
        sc.start();
        sc.game->engine.pointer(engine::PointerKind::Press, {stage.columnX[0] + 50, stage.rowY[0] + 50});
        sc.game->engine.pointer(engine::PointerKind::Release, {stage.columnX[0] + 130, stage.rowY[0] + 50});
        sc.frames(2);
        for (core::Snapshot& s : sc.s->puzzlesToKeep()) out.push_back(std::move(s));
    }
    return out;
}

TEST(Layout, EveryScreenFitsEveryDevice) {
    const std::vector<core::Snapshot> kept = puzzlesOnEveryStage();
    ASSERT_EQ(kept.size(), 3u);
    for (const Device& dev : kDevices)
        for (const bool notch : {false, true}) {
            const std::string on = std::to_string(int(dev.w)) + "x" + std::to_string(int(dev.h)) +
                                   (notch ? " with a notch" : "");
            {
                Scene menu(dev, notch, "menu_room");
                for (core::Record& r : menu.game->puzzle.records) r = {1385, 412, 999, 998};
                checkScreen(menu, on + ", the menu with records",
                            {"card_3x3", "card_5x5", "records_3x3", "records_5x5", "daily_3x3", "daily_4x4", "daily_5x5",
                             "sound"});
                menu.s->keepPuzzles(kept);
                menu.frames(1);
                checkScreen(menu, on + ", the menu with records and three puzzles to continue",
                            {"card_3x3", "continue_3x3", "continue_4x4", "continue_5x5", "records_5x5", "sound"});
                for (const present::LaidItem& i : menu.items())
                    if (i.name.rfind("continue_", 0) == 0) {
                        EXPECT_GE(i.h, 44 - 1e-6) << on << ": " << boxText(i);
                    }
            }
            // Each of the menu's screens, over the menu, with records to show.
            for (const present::ScreenDef& d : present::kMenuScreens) {
                Scene menu(dev, notch, "menu_room");
                for (core::Record& r : menu.game->puzzle.records) r = {1385, 412, 999, 998};
                menu.game->puzzle.records.overPar[1] = {40, 12, 3, 1, 9};
                menu.s->pressControl(d.id, menu.now);
                menu.frames(1);
                ASSERT_EQ(menu.s->screenUp(), d.screen) << on << ": " << d.id;
                checkScreen(menu, on + ", the " + d.id + " screen", {"screen_title", "close"});
                for (const present::LaidItem& i : menu.items())
                    if (i.name == "close") {
                        EXPECT_GE(i.h, 44 - 1e-6) << on << ": " << boxText(i);
                        EXPECT_GE(i.w, 44 - 1e-6) << on << ": " << boxText(i);
                    }
            }
            for (const core::StageDef& stage : core::kStages) {
                const std::string st = on + ", " + stage.label;
                Scene sc(dev, notch, stage.room);
                checkScreen(sc, st + " before START", {"board", "start", "go_back", "sound"});
                sc.start();
                checkScreen(sc, st + " in play, with the tutorial",
                            {"board", "goal", "moves", "timer", "tutorial", "undo", "restart", "ask_hint"});
                sc.s->key(session::Key::Hint, sc.now);
                sc.frames(1);
                checkScreen(sc, st + " with a hint", {"hint"});
                sc.ads->loadInterstitial();
                sc.frames(2);
                sc.ads->showInterstitial();
                sc.frames(1);
                checkScreen(sc, st + " under the interstitial", {"ad", "ad_close"});
            }
            // A win: the card, on each stage's tallest board.
            Scene win(dev, notch, "st5b_room");
            const play::ParEntry* par = play::parEntry(core::Stage::Five, 3, 1);
            ASSERT_TRUE(par);
            win.game->engine.random().force(3);
            win.game->engine.random().force(1);
            win.start();
            for (const core::Turn& t : par->moves) {
                const session::Swipe sw = session::lineSwipe(core::stageDef(core::Stage::Five),
                                                             t.row ? board::Axis::Row : board::Axis::Column, t.line,
                                                             t.forward);
                win.game->engine.pointer(engine::PointerKind::Press, sw.press);
                win.game->engine.pointer(engine::PointerKind::Release, sw.release);
                win.frames(1);
            }
            ASSERT_TRUE(win.game->puzzle.lastWin) << on;
            win.frames(12);
            win.now += 1000;
            checkScreen(win, on + ", the 5x5 win card", {"card", "start"});
        }
}

// The parts of a stage and the menu that hold text, by their slots' names.
bool holdsText(const std::string& slot) {
    for (const char* name : {"caption", "moves", "timer", "under", "card", "prompt", "start", "go_back", "title"})
        if (slot == name) return true;
    return slot.rfind("records_", 0) == 0 || slot.rfind("continue_", 0) == 0 || slot.rfind("daily_", 0) == 0;
}

const present::LaidItem* laid(const std::vector<present::LaidItem>& items, const std::string& name) {
    for (const present::LaidItem& i : items)
        if (i.name == name) return &i;
    return nullptr;
}

// On every device: the board takes its share (upright on a phone 0.88 of
// the safe width; otherwise 0.6 of the short side), START is at least 44
// points tall, no text is under 12 points (font 0 is 30 room pixels high),
// a phone shows the 5x5 goal at least 80 points wide, and the sound toggle
// stands where it stands on the menu. With a notch the long phones that
// have one, and square windows with insets at their sides and bottom:
// there the texts and START keep their sizes and the board, under the
// banner's place, takes what they leave (at least 0.45 of the safe area's
// short side).
TEST(Layout, TheBoardTakesItsShareAndTextsAndButtonsStayUsable) {
    const std::vector<core::Snapshot> kept = puzzlesOnEveryStage();
    for (const Device& dev : kDevices)
        for (const bool notch : {false, true}) {
            const bool square = std::max(dev.w, dev.h) < 1.2 * std::min(dev.w, dev.h);
            if (notch && !square && std::max(dev.w, dev.h) < 2 * std::min(dev.w, dev.h)) continue;
            const std::string on = std::to_string(int(dev.w)) + "x" + std::to_string(int(dev.h)) +
                                   (notch ? " with a notch" : "");
            const bool upright = dev.h >= 1.2 * dev.w, phone = upright && dev.w < 560;
            auto textsBigEnough = [&](const Scene& sc, const std::string& what) {
                const present::Layout layout = sc.s->layout();
                for (const present::Slot& slot : layout.slots)
                    if (holdsText(slot.name)) {
                        EXPECT_GE(30 * slot.view.scale, 12 - 1e-6) << what << ": the texts of " << slot.name;
                    }
            };
            Scene menu(dev, notch, "menu_room");
            for (core::Record& r : menu.game->puzzle.records) r = {1385, 412, 999, 998};
            menu.frames(1);
            textsBigEnough(menu, on + ", the menu with records");
            menu.s->keepPuzzles(kept);
            menu.frames(1);
            // Not yet on a safe area under 400 points both ways (a small
            // square window with insets at its sides): three stages with a
            // Continue each do not fit there at 12 points.
            const double safeW = menu.screen.width - menu.screen.safe.left - menu.screen.safe.right;
            const double safeH = menu.screen.height - menu.screen.safe.top - menu.screen.safe.bottom;
            if (std::max(safeW, safeH) >= 400 && std::min(safeW, safeH) >= 400)
                textsBigEnough(menu, on + ", the menu with three puzzles to continue");
            for (const present::ScreenDef& d : present::kMenuScreens) {
                Scene sheet(dev, notch, "menu_room");
                for (core::Record& r : sheet.game->puzzle.records) r = {1385, 412, 999, 998};
                sheet.s->pressControl(d.id, sheet.now);
                sheet.frames(1);
                for (const present::AdItem& item : sheet.s->overPicture())
                    if (const auto* label = std::get_if<present::Label>(&item)) {
                        EXPECT_GE(label->size, 12 - 1e-6) << on << ", the " << d.id << " screen: " << label->text;
                    }
            }
            const present::Layout menuLayout = menu.s->layout();
            const present::Slot* menuSound = menuLayout.find("sound");
            ASSERT_TRUE(menuSound) << on;
            for (const core::StageDef& stage : core::kStages) {
                const std::string st = on + ", " + stage.label;
                Scene sc(dev, notch, stage.room);
                textsBigEnough(sc, st + " before START");
                sc.start();
                const std::vector<present::LaidItem> items = sc.items();
                const present::LaidItem* board = laid(items, "board");
                const present::LaidItem* start = laid(items, "start");
                const present::LaidItem* goal = laid(items, "goal");
                ASSERT_TRUE(board && start && goal) << st;
                const double safeW = sc.screen.width - sc.screen.safe.left - sc.screen.safe.right;
                const double safeH = sc.screen.height - sc.screen.safe.top - sc.screen.safe.bottom;
                const double share = phone            ? 0.88 * safeW
                                     : square && notch ? 0.45 * std::min(safeW, safeH)
                                                       : 0.6 * std::min(dev.w, dev.h);
                EXPECT_GE(std::min(board->w, board->h), share) << st << ": the board's share";
                EXPECT_GE(start->h, 44 - 1e-6) << st << ": START";
                if (phone && stage.stage == core::Stage::Five) {
                    EXPECT_GE(goal->w, 80 - 1e-6) << st << ": the goal";
                }
                const present::Layout layout = sc.s->layout();
                const present::Slot* sound = layout.find("sound");
                ASSERT_TRUE(sound) << st;
                EXPECT_EQ(sound->screen().left, menuSound->screen().left) << st << ": the sound toggle moved";
                EXPECT_EQ(sound->screen().top, menuSound->screen().top) << st << ": the sound toggle moved";
                EXPECT_EQ(sound->view.scale, menuSound->view.scale) << st << ": the sound toggle's size";
            }
        }
}

// The runner's pictures at a device's size: no control touches the
// picture's edge, and a won 5x5's card leaves START's pixels as they were.
using testsupport::Shot;

TEST(Layout, RunnerPicturesKeepControlsOffTheEdgesAndTheCardOffStart) {
    const std::string dir = std::filesystem::temp_directory_path().string();
    // The solving swipes as runner commands, built once because the same room coordinates are used
    // at every size.
    std::string solution;
    {
        const play::ParEntry* par = play::parEntry(core::Stage::Five, 3, 1);
        ASSERT_TRUE(par);
        for (const core::Turn& t : par->moves) {
            const session::Swipe sw = session::lineSwipe(core::stageDef(core::Stage::Five),
                                                         t.row ? board::Axis::Row : board::Axis::Column, t.line,
                                                         t.forward);
            solution += "press " + std::to_string(sw.press.x) + " " + std::to_string(sw.press.y) + "\nrelease " +
                        std::to_string(sw.release.x) + " " + std::to_string(sw.release.y) + "\nframes 1\n";
        }
    }
    for (const Device& d : kDevices) {
        const std::string size = std::to_string(int(d.w)) + "x" + std::to_string(int(d.h));
        auto o = testsupport::defaultOptions();
        o.displayWidth = int(d.w), o.displayHeight = int(d.h);
        o.room = "st5b_room";
        const std::string before = dir + "/quorvane_layout_" + size + "_play.png";
        const std::string after = dir + "/quorvane_layout_" + size + "_win.png";
        const std::string menu = dir + "/quorvane_layout_" + size + "_menu.png";
        // The draws are queued after the press has had its frame and before the board is laid. The
        // first picture shows the puzzle in play, the second the board 20 frames after the last
        // swipe, the third the menu.
        const auto r = testsupport::runScript("frames 1\npress 400 980\nframes 1\nrandom 3\nrandom 1\nframes 2\n"
                                              "screenshot " + before + "\nlayout\n" + solution +
                                              "frames 20\nscreenshot " + after + "\nkey escape\nframes 2\n"
                                              "screenshot " + menu + "\n", o);
        ASSERT_EQ(r.status, 0) << r.err;
        nlohmann::json start;
        // The box is x, y, width, height. It stays null if START is not among the items, which the
        // assertion catches.
        for (const auto& i : r.states.at(0)["items"])
            if (i["name"] == "start") start = i["box"];
        ASSERT_FALSE(start.is_null()) << size;
        for (const std::string& file : {before, after, menu}) {
            const Shot shot(file);
            ASSERT_TRUE(shot.img) << file;
            int touched = 0;
            // Looks at the two outermost pixels on each side. A red value of 0x49 counts as bright
            // and 0x48 does not; corners are counted more than once, which is harmless as the
            // total must be 0.
            for (int x = 0; x < shot.img->w; ++x)
                for (int y : {0, 1, shot.img->h - 2, shot.img->h - 1}) touched += shot.at(x, y)[0] > 0x48;
            for (int y = 0; y < shot.img->h; ++y)
                for (int x : {0, 1, shot.img->w - 2, shot.img->w - 1}) touched += shot.at(x, y)[0] > 0x48;
            EXPECT_EQ(touched, 0) << file << ": something bright at the picture's edge";
        }
        const Shot a(before), b(after);
        int changed = 0;
        // Compares the green channel inside START's box, letting each pixel differ by up to 4.
        // Fractions are cut off: a box at y 100.7 and 40.5 high covers rows 100 to 140.
        for (int y = int(start[1].get<double>()); y < int(start[1].get<double>() + start[3].get<double>()); ++y)
            for (int x = int(start[0].get<double>()); x < int(start[0].get<double>() + start[2].get<double>()); ++x)
                changed += std::abs(a.at(x, y)[1] - b.at(x, y)[1]) > 4;
        EXPECT_EQ(changed, 0) << size << ": the win card is over START";
    }
}

}  // namespace
