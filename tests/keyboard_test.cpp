// Play with the keyboard: a turn made with Shift and an arrow is the swipe
// that the line's handle takes, so the rules judge it as they judge a
// finger; the cursor moves over the lines, and Tab and Enter reach the
// controls.
#include <gtest/gtest.h>

#include <string>

#include "core/stages.hpp"
#include "test_support.hpp"

namespace {

using testsupport::runScript;

// Runs `script` in a stage's room once START has laid out its board.
testsupport::ScriptResult inRoom(const core::StageDef& stage, const std::string& script) {
    auto o = testsupport::defaultOptions();
    o.room = stage.room;
    return runScript("frames 1\npress 350 980\nrelease 350 980\nframes 5\n" + script, o);
}

// Every line of every stage, both ways: the state after the key turn, frame
// by frame, is the state after a swipe along the line from its handle's
// margin off the board at one end to the margin at the other, the line has
// turned, and no line is left armed.
TEST(Keyboard, AKeyTurnIsTheSwipeOfItsLineOnEveryLineOfEveryStage) {
    for (const core::StageDef& stage : core::kStages) {
        const int n = stage.size;
        for (const bool row : {true, false})
            for (int line = 1; line <= n; ++line)
                for (const bool forward : {true, false}) {
                    SCOPED_TRACE(std::string(stage.label) + (row ? " row " : " column ") + std::to_string(line) +
                                 (forward ? " forward" : " backward"));
                    std::string keys = "key down\n";  // the first key shows the cursor on row 1
                    for (int i = 1; i < line; ++i) keys += row ? "key down\n" : "key right\n";
                    keys += std::string("key shift+") + (row ? (forward ? "right" : "left") : (forward ? "down" : "up")) +
                            "\n";
                    // The swipe, from the table's own geometry.
                    const int length = n * core::kCellPitch, margin = 30;  // half the handles' 60
                    const int alongFrom = forward ? -margin : length + margin - 1;
                    const int alongTo = forward ? length + margin - 1 : -margin;
                    const int x = row ? stage.columnX[0] + alongFrom : stage.columnX[line - 1] + core::kCellPitch / 2;
                    const int y = row ? stage.rowY[line - 1] + core::kCellPitch / 2 : stage.rowY[0] + alongFrom;
                    const int x2 = row ? stage.columnX[0] + alongTo : x, y2 = row ? y : stage.rowY[0] + alongTo;
                    const std::string swipe = "press " + std::to_string(x) + " " + std::to_string(y) + "\nrelease " +
                                              std::to_string(x2) + " " + std::to_string(y2) + "\n";
                    const std::string after = "state\nframes 1\nstate\nframes 10\nstate\n";
                    const auto byKey = inRoom(stage, "state\n" + keys + after);
                    const auto bySwipe = inRoom(stage, "state\n" + swipe + after);
                    ASSERT_EQ(byKey.status, 0) << byKey.err;
                    ASSERT_EQ(bySwipe.status, 0) << bySwipe.err;
                    EXPECT_EQ(byKey.out, bySwipe.out);
                    EXPECT_NE(byKey.states[0]["instances"], byKey.states[2]["instances"]) << "nothing turned";
                    EXPECT_EQ(byKey.states[3]["puzzle"]["moves"], 1);
                    EXPECT_EQ(byKey.states[3]["global"]["horz"], 0);
                    EXPECT_EQ(byKey.states[3]["global"]["vert"], 0);
                }
    }
}

// The cursor stays on the board: at an edge an arrow does nothing, and a
// turn then turns the edge's line.
TEST(Keyboard, TheCursorStopsAtTheBoardsEdges) {
    const core::StageDef& stage = core::kStages[0];
    const auto up = inRoom(stage, "key up\nkey up\nkey up\nkey shift+right\nframes 1\nstate\n");
    const auto first = inRoom(stage, "press 170 450\nrelease 529 450\nframes 1\nstate\n");
    EXPECT_EQ(up.states.back()["instances"], first.states.back()["instances"]);
    const auto down = inRoom(stage, "key down\nkey down\nkey down\nkey down\nkey down\nkey shift+left\nframes 1\nstate\n");
    const auto last = inRoom(stage, "press 529 650\nrelease 170 650\nframes 1\nstate\n");
    EXPECT_EQ(down.states.back()["instances"], last.states.back()["instances"]);
}

// Tab reaches the stage cards on the menu (each followed by its daily),
// and Enter presses the focused one; with nothing focused, Enter presses
// START; Escape goes back.
TEST(Keyboard, TabAndEnterReachTheControls) {
    const auto menu = runScript("frames 70\nkey tab\nkey tab\nkey tab\nkey enter\nframes 3\nstate\n");
    ASSERT_EQ(menu.status, 0) << menu.err;
    EXPECT_EQ(menu.states.back()["room"], "st4b_room");
    const auto back = runScript("frames 70\nkey tab\nkey enter\nframes 3\nkey escape\nframes 3\nstate\n");
    EXPECT_EQ(back.states.back()["room"], "menu_room");
    const auto start = inRoom(core::kStages[0], "key enter\nframes 3\nstate\n");
    EXPECT_EQ(start.states.back()["puzzle"]["running"], true);
    // Shift+Tab from the start goes round to the last control, the sound toggle:
    // Enter there presses nothing of the game's.
    const auto toggle = runScript("frames 70\nkey shift+tab\nkey enter\nframes 3\nstate\n");
    EXPECT_EQ(toggle.states.back()["room"], "menu_room");
}

}  // namespace
