#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/date.hpp"
#include "core/game.hpp"
#include "present/ad_standin.hpp"
#include "present/controls.hpp"
#include "present/layout.hpp"
#include "present/screen.hpp"
#include "present/settings.hpp"

namespace present {

// One row of a screen over the menu (the statistics, how to play): a
// title, a paragraph, a bar of a chart, or a button.
// A puzzle of the collection as the Puzzles screen draws it: its goal's
// bands of colour (rows, or columns), and how far it came.
struct GridCell {
    std::vector<std::array<std::uint8_t, 4>> bands;
    bool columns = false;
    enum Mark { Unsolved, Solved, InPar } mark = Unsolved;
};

struct SheetRow {
    enum Kind { Title, Text, Bar, Button, Grid, Demo };
    SheetRow() = default;
    SheetRow(Kind k, std::string t, std::string name = {}, double v = 0, double m = 1)
        : kind(k), text(std::move(t)), id(std::move(name)), value(v), most(m) {}
    Kind kind = Text;
    std::string text;   // the title, the paragraph (wrapped to the width), the bar's label, the button's label
    std::string id;     // a button's id, a bar's or paragraph's part name ("" for none)
    double value = 0;   // a bar's count, and the longest bar's
    double most = 1;
    std::vector<GridCell> cells;  // a grid's, twelve to a line
};

// A screen's rows laid out on a screen: what is drawn over the picture,
// in points, its named parts (for the runner's `layout`), and its buttons'
// boxes in reading order.
struct Sheet {
    std::vector<AdItem> items;
    std::vector<LaidItem> parts;
    std::vector<std::pair<std::string, Clip>> buttons;
    double textSize = 0;  // the points its paragraphs are drawn at
};
// The rows in a column as wide as reads well, in the safe area under the
// banner's strip, over an opaque backdrop: the texts as large as fits from
// 12 points to 20 (smaller only where even 12 does not fit), each button
// at least a finger's 44 points tall, the one `focus` names ringed.
// A Demo row is a small board that turns one line and matches its goal,
// `demoMs` into its loop (below 0: still, solved, for less motion).
inline constexpr double kDemoLoopMs = 3600;
Sheet laySheet(const std::vector<SheetRow>& rows, const Screen& screen, const std::string& focus, double demoMs = -1);

// What the Settings screen shows beyond the records.
struct SheetInputs {
    const Settings* settings = nullptr;
    bool muted = false;
    bool vibrates = false;  // the device can buzz: its setting is shown
};
// Each screen's rows and what a screen reader reads of it.
std::vector<SheetRow> sheetRows(MenuScreen screen, const core::Game& game, const core::Date& today,
                                const SheetInputs& inputs = {});
std::string sheetText(MenuScreen screen, const core::Game& game, const core::Date& today,
                      const SheetInputs& inputs = {});

// The Settings screen's buttons, each showing its setting: a press changes
// it, and on one the left and right arrows turn it down or up.
inline constexpr const char* kSettingPrefix = "set_";
inline constexpr const char *kSetSound = "set_sound", *kSetVolume = "set_volume", *kSetVibration = "set_vibration",
                            *kSetMotion = "set_motion", *kSetBanner = "set_banner";

// The control that closes every screen.
inline constexpr const char* kCloseId = "close";

}  // namespace present
