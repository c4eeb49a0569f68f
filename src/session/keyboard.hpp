#pragma once

#include <optional>
#include <string>
#include <vector>

#include "board/rotation.hpp"
#include "core/game.hpp"
#include "engine/geometry.hpp"
#include "present/controls.hpp"
#include "present/motion.hpp"
#include "session/memory.hpp"

namespace session {

enum class Arrow { Left, Right, Up, Down };

// The press and the release of a swipe.
struct Swipe {
    engine::Point press, release;
};

// The swipe that turns a line of a stage one cell: along the line's own
// handle from its margin off the board at one end to the margin at the
// other, which every handle's rule takes as one turn. `forward` is right
// for a row, down for a column.
Swipe lineSwipe(const core::StageDef& stage, board::Axis axis, int line, bool forward);

// Play without a pointer: a cursor that marks one line of the board, moved
// by the arrow keys, and a focus that Tab moves over the controls. Neither
// shows until the first key, both hide at the first pointer use, and the
// cursor hides while the board is won.
class KeyFocus {
public:
    // An arrow: the cursor moves one row (up, down) or one column (left,
    // right) and marks that line. The first key only shows it.
    void arrow(Arrow a, const core::Game& game);
    // Shift and an arrow: the line through the cursor that runs the arrow's
    // way (its row for left and right, its column for up and down) becomes
    // the marked one, and the swipe that turns it that way. None off a stage.
    std::optional<Swipe> turn(Arrow a, const core::Game& game);
    // Tab, Shift+Tab: the focus moves to the next or the previous control.
    void tab(bool backward, const std::vector<present::Control>& controls);
    // The focused control's id; none when the cursor or nothing has the focus.
    std::optional<std::string> focused(const std::vector<present::Control>& controls) const;
    // The first pointer use.
    void hide();
    // The line the cursor marks (true for a row, and its number), while it
    // shows on a stage.
    std::optional<std::pair<bool, int>> marked(const core::Game& game) const;

    // Adds the cursor's or the focus's outline.
    void decorate(present::Picture& picture, const core::Game& game,
                  const std::vector<present::Control>& controls) const;
    // Changes whenever the outline drawn changes.
    long looks() const { return revision_; }

    // Where the cursor and the focus stand, for a snapshot.
    KeyState state() const;
    // Takes a state back; false (nothing changed) when it does not fit the
    // stage it names.
    bool restore(const KeyState& s);

private:
    // Follows the stage shown: the cursor starts at row 1 of each new stage.
    void follow(const core::Game& game);

    bool shown_ = false;
    std::string focus_;  // a control's id; empty: the board's cursor
    const core::StageDef* stage_ = nullptr;
    int row_ = 1, column_ = 1;
    board::Axis axis_ = board::Axis::Row;  // the marked line runs this way
    long revision_ = 0;
};

}  // namespace session
