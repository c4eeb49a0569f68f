#include "present/layout.hpp"

#include <algorithm>
#include <cmath>

#include "assets/art.hpp"
#include "core/stages.hpp"
#include "engine/engine.hpp"
#include "play/play.hpp"
#include "present/coach.hpp"
#include "present/controls.hpp"
#include "board/tiles.hpp"
#include "play/patterns.hpp"
#include "present/puzzle_view.hpp"
#include "screens/screens.hpp"

namespace present {

namespace {

// Points between the screen's parts, and from the safe area's edges; the
// least between a stage's parts where room is short.
constexpr double kGap = 12;
constexpr double kEdge = 8;
constexpr double kTightGap = 4;
// Texts (font 0 is 30 room pixels high) are never under 12 points, and at
// most a comfortable 24: held there on a large screen rather than grown
// with it, so that a page zoomed in (whose screen is then fewer, larger
// points) shows them larger, as far as they fit. Between the two they grow
// with the board: 12 points beside a board of 280, 24 beside one of 560.
constexpr double kMinTextScale = 12.0 / 30;
constexpr double kMaxTextScale = 0.8;
constexpr double kBoardPerTextScale = 700;
// START's picture is 90 room pixels high, Go Back's 80: at this scale
// START is 44 points, and both as tall as a finger needs.
constexpr double kMinButtonScale = 44.0 / 90;
// Upright, the goal's picture (150 room pixels) is at least 80 points wide.
constexpr double kMinGoalScale = 80.0 / 150;
// The menu is drawn at most at the room's own size: its cards are big
// enough for any finger there.
constexpr double kMenuMaxScale = 1.0;

double width(const Clip& c) { return c.right - c.left; }
double height(const Clip& c) { return c.bottom - c.top; }

// A slot whose region's top-left lands on screen point (x, y) at `scale`.
Slot placed(std::string name, const Clip& room, double x, double y, double scale, bool input = false) {
    Slot s{std::move(name), room, {}, input};
    s.view.scale = scale;
    s.view.offsetX = x - room.left * scale;
    s.view.offsetY = y - room.top * scale;
    return s;
}

// The room regions of a stage's parts. The goal's picture and its caption
// have one each, placed over each other or side by side.
struct StageRegions {
    Clip caption, picture, moves, timer, cells, board, under, card, prompt, start, goBack;
};

// Half the width of a line of text in font 0, which is 30 room pixels
// high with letters about 0.62 of that wide.
double textHalfWidth(const std::string& text) { return 0.31 * 30 * double(text.size()); }

StageRegions regionsOf(const core::StageDef& s) {
    StageRegions r;
    const double top = s.sampleY - assets::goalLift(s.stage), mid = s.sampleX + assets::kGoalSize / 2.0;
    r.picture = {s.sampleX - 1.0, top - 1, s.sampleX + assets::kGoalSize + 1.0, top + assets::kGoalSize + 1};
    r.caption = {mid - 140, top - assets::kGoalCaptionGap - 4, mid + 140, top - 1};
    const engine::Point m = movesPoint(s);
    r.moves = {m.x - 80.0, m.y - 6.0, m.x + 80.0, m.y + 96.0};
    r.timer = {s.timerX - 80.0, s.timerY - 6.0, s.timerX + 80.0, s.timerY + 66.0};
    const double left = s.columnX[0], cellsTop = s.rowY[0], side = s.size * core::kCellPitch;
    r.cells = {left, cellsTop, left + side, cellsTop + side};
    // With the handles' reach beyond the cells: a press there turns a line.
    r.board = {left - 60, cellsTop - 60, left + side + 60, cellsTop + side + 60};
    // Under the board: the tutorial's arrow and its line, or another line,
    // in one line as wide as the widest.
    const double boardMid = left + side / 2;
    r.under = {boardMid - kUnderWidth / 2, cellsTop + side + 24, boardMid + kUnderWidth / 2, cellsTop + side + 112};
    // The card's own region, far from the room's: its top 6 below the
    // region's, tall enough for its rise.
    r.card = {kCardX - 310, kCardY - 6, kCardX + 310, kCardY + kCardHeight + kCardRise + 4};
    r.prompt = {kPromptX - kPromptWidth / 2, kPromptY - 4, kPromptX + kPromptWidth / 2,
                kPromptY + kPromptLineHeight + 36};
    const engine::Placement start = play::startPlacement(s.stage);
    r.start = {start.x - 125.0, 927, start.x + 125.0, 1019};
    r.goBack = {start.x - 115.0, screens::kGoBackY - 52.0, start.x + 115.0, screens::kGoBackY + 36.0};
    return r;
}

// The puzzle's tools together, and the sound toggle.
constexpr Clip kTools{double(kUndoControl.left) - 2, double(kUndoControl.top) - 2, double(kHintControl.right) + 2,
                      double(kHintControl.bottom) + 2};
constexpr Clip kSound{double(kSoundToggle.left) - 2, double(kSoundToggle.top) - 2, double(kSoundToggle.right) + 2,
                      double(kSoundToggle.bottom) + 2};

// The safe area below the banner.
struct Area {
    double left, top, right, bottom;
    double w() const { return right - left; }
    double h() const { return bottom - top; }
};

Area usable(const Screen& s) {
    Area a{s.safe.left + kEdge, s.safe.top + s.bannerHeight + kEdge, s.width - s.safe.right - kEdge,
           s.height - s.safe.bottom - kEdge};
    a.right = std::max(a.right, a.left + 1);
    a.bottom = std::max(a.bottom, a.top + 1);
    return a;
}

// The controls' scale on a screen, the same on all its screens: 44 points
// at least, 60 at most, a little of the screen's short side between.
double controlScale(const Area& a) { return std::clamp(0.075 * std::min(a.w(), a.h()), 44.0, 60.0) / 72; }
// The controls' row's height.
double barHeight(const Area& a) { return height(kTools) * controlScale(a); }

// The controls pinned to the safe area's bottom: the tools from `left`,
// the sound toggle in the right corner, where it stands on every screen.
void pinControls(Layout& l, const Area& a, double left) {
    const double k = controlScale(a), h = barHeight(a);
    l.slots.push_back(placed("tools", kTools, left, a.bottom - h, k, true));
    l.slots.push_back(placed("sound", kSound, a.right - width(kSound) * k, a.bottom - h, k, true));
}

// The scales of a stage's parts: its texts, the goal's picture, and START
// and Go Back.
struct Scales {
    double k = kMinTextScale, goal = kMinTextScale, buttons = kMinButtonScale;
};
// Where even the smallest texts leave too little room (a phone on its side
// with a notch), texts and buttons shrink together.
Scales scalesOf(double k, bool upright) {
    if (k < kMinTextScale) return {k, k, k * kMinButtonScale / kMinTextScale};
    return {k, upright ? std::max(k, kMinGoalScale) : k, std::max(k, kMinButtonScale)};
}

// The header's three arrangements: in a row (the goal with its caption
// above, the moves, the timer); the goal's picture with the caption, and
// the moves and timer beside it; or all in a column, for a narrow one.
enum class Header { Row, Beside, Column };
constexpr double kStats = 160 + 8 + 160;  // the moves and the timer side by side

// The goal's picture under its caption.
double goalWidth(const StageRegions& r, const Scales& s) {
    return std::max(width(r.picture) * s.goal, width(r.caption) * s.k);
}
double goalHeight(const StageRegions& r, const Scales& s) {
    return height(r.caption) * s.k + height(r.picture) * s.goal;
}
void placeGoal(Layout& l, const StageRegions& r, double mid, double y, const Scales& s) {
    l.slots.push_back(placed("caption", r.caption, mid - width(r.caption) / 2 * s.k, y, s.k));
    l.slots.push_back(placed("goal", r.picture, mid - width(r.picture) / 2 * s.goal, y + height(r.caption) * s.k, s.goal));
}

double headerWidth(Header h, const StageRegions& r, const Scales& s) {
    switch (h) {
        case Header::Row: return goalWidth(r, s) + (24 + kStats) * s.k;
        case Header::Beside: return width(r.picture) * s.goal + (12 + std::max(kStats, width(r.caption))) * s.k;
        case Header::Column: return std::max(width(r.picture) * s.goal, std::max(kStats, width(r.caption)) * s.k);
    }
    return 0;
}
double headerHeight(Header h, const StageRegions& r, const Scales& s) {
    switch (h) {
        case Header::Row: return goalHeight(r, s);
        case Header::Beside: return std::max(height(r.picture) * s.goal, (height(r.caption) + height(r.moves)) * s.k);
        case Header::Column: return goalHeight(r, s) + (8 + height(r.moves)) * s.k;
    }
    return 0;
}
// The header, its left at x and its top at y.
void placeHeader(Layout& l, const StageRegions& r, Header h, double x, double y, const Scales& s) {
    auto stats = [&](double left, double top) {
        l.slots.push_back(placed("moves", r.moves, left, top, s.k));
        l.slots.push_back(placed("timer", r.timer, left + (width(r.moves) + 8) * s.k, top, s.k));
    };
    const double w = headerWidth(h, r, s);
    switch (h) {
        case Header::Row: {
            placeGoal(l, r, x + goalWidth(r, s) / 2, y, s);
            // The moves and the timer level with the picture's middle.
            const double midY = y + height(r.caption) * s.k + height(r.picture) / 2 * s.goal;
            stats(x + goalWidth(r, s) + 24 * s.k, midY - height(r.moves) / 2 * s.k);
            break;
        }
        case Header::Beside: {
            const double hh = headerHeight(h, r, s);
            l.slots.push_back(placed("goal", r.picture, x, y + (hh - height(r.picture) * s.goal) / 2, s.goal));
            const double right = x + (width(r.picture) * s.goal + 12 * s.k);
            const double top = y + (hh - (height(r.caption) + height(r.moves)) * s.k) / 2;
            l.slots.push_back(placed("caption", r.caption, right, top, s.k));
            stats(right, top + height(r.caption) * s.k);
            break;
        }
        case Header::Column: {
            const double mid = x + w / 2;
            placeGoal(l, r, mid, y, s);
            stats(mid - kStats / 2 * s.k, y + goalHeight(r, s) + 8 * s.k);
            break;
        }
    }
}

// START and Go Back side by side, or START over Go Back.
double buttonsWidth(bool pair, const StageRegions& r, const Scales& s) {
    return (pair ? width(r.start) + 16 + width(r.goBack) : width(r.start)) * s.buttons;
}
double buttonsHeight(bool pair, const StageRegions& r, const Scales& s) {
    return (pair ? height(r.start) : height(r.start) + 12 + height(r.goBack)) * s.buttons;
}
void placeButtons(Layout& l, const StageRegions& r, bool pair, double mid, double y, const Scales& s) {
    const double k = s.buttons;
    if (pair) {
        const double left = mid - buttonsWidth(true, r, s) / 2;
        l.slots.push_back(placed("start", r.start, left, y, k, true));
        l.slots.push_back(placed("go_back", r.goBack, left + (width(r.start) + 16) * k,
                                 y + (height(r.start) - height(r.goBack)) / 2 * k, k, true));
    } else {
        l.slots.push_back(placed("start", r.start, mid - width(r.start) / 2 * k, y, k, true));
        l.slots.push_back(placed("go_back", r.goBack, mid - width(r.goBack) / 2 * k, y + (height(r.start) + 12) * k, k,
                                 true));
    }
}

// The text scale beside a board drawn `side` points wide.
double textScaleFor(double side) { return std::clamp(side / kBoardPerTextScale, kMinTextScale, kMaxTextScale); }

// The board, its frame's top-left at (x, y) and `side` points wide, with
// what is drawn over it: what an empty stage says, and (`cardOnBoard`)
// the win card, low on the solved board where there is no room beside it;
// `cardWidth`, where more than the board's width is free around it, the
// widest the card may be to keep its texts readable on a small board.
void placeBoard(Layout& l, const StageRegions& r, double x, double y, double side, bool cardOnBoard,
                double cardWidth = 0) {
    const double frame = width(r.cells) + 28, kb = side / frame;
    l.slots.push_back(placed("board", r.board, x + 14 * kb - 60 * kb, y + 14 * kb - 60 * kb, kb, true));
    l.base = l.slots.back().view;
    const double well = (frame - 4) * kb, midX = x + side / 2;
    const double kp = std::clamp(well * 0.9 / kPromptWidth, kMinTextScale, kMaxTextScale);
    l.slots.push_back(placed("prompt", r.prompt, midX - width(r.prompt) / 2 * kp, y + side / 2 - height(r.prompt) / 2 * kp, kp));
    if (cardOnBoard) {
        const double least = std::min(kMinTextScale, cardWidth / width(r.card));
        const double kc = std::max(least, std::min(well * 0.94 / width(r.card), kMaxTextScale));
        l.slots.push_back(placed("card", r.card, midX - width(r.card) / 2 * kc, y + side - 8 * kb - height(r.card) * kc, kc));
    }
}

// The largest value from `least` to `most` that `fits`, where what fits
// is everything up to some value (`least` when nothing does).
template <class Fits>
double largest(double least, double most, Fits fits) {
    if (fits(most)) return most;
    double lo = least, hi = most;
    for (int i = 0; i < 40; ++i) {
        const double mid = (lo + hi) / 2;
        (fits(mid) ? lo : hi) = mid;
    }
    return lo;
}

// Upright: the header, the board, the line under it (and the card), START
// and Go Back in a column, the controls along the bottom. The board as wide
// as is comfortable (0.94 of the width), or as tall as the rest leaves: the
// first arrangement, from the roomiest, whose board takes its share (0.88
// of the width on a phone, 0.6 of the short side on a larger screen).
Layout uprightStage(const core::StageDef& stage, const Screen& screen, const Area& a) {
    const StageRegions r = regionsOf(stage);
    const double frame = width(r.cells) + 28, wellPerFrame = (frame - 4) / frame;
    const double safeW = screen.width - screen.safe.left - screen.safe.right;
    const double share = safeW < 560 ? 0.88 * safeW : 0.6 * std::min(screen.width, screen.height);
    const double bar = barHeight(a);
    struct Form {
        Header header;
        bool pair, cardOnBoard;
    };
    constexpr Form kForms[] = {{Header::Row, false, false}, {Header::Row, true, false},
                               {Header::Beside, true, false}, {Header::Beside, true, true}};
    auto scales = [&](double side) {
        return scalesOf(std::min(textScaleFor(side), std::max(kMinTextScale, a.w() / kUnderWidth)), true);
    };
    // The height of a form's parts with a board of `side`, their gaps least.
    auto place = [&](const Form& f, const Scales& s) { return (f.cardOnBoard ? height(r.under) : height(r.card)) * s.k; };
    auto total = [&](const Form& f, double side) {
        const Scales s = scales(side);
        return headerHeight(f.header, r, s) + side + place(f, s) + buttonsHeight(f.pair, r, s) + bar + 2 * kTightGap;
    };
    auto fitsWidth = [&](const Form& f, double side) {
        const Scales s = scales(side);
        return headerWidth(f.header, r, s) <= a.w() && buttonsWidth(f.pair, r, s) <= a.w();
    };
    const double widest = 0.94 * a.w();
    Form form = kForms[0];
    double side = -1;
    for (const Form& f : kForms) {
        const double s = largest(0, widest, [&](double x) { return total(f, x) <= a.h() && fitsWidth(f, x); });
        if (s > side) side = s, form = f;
        if (s * wellPerFrame >= share) break;
    }
    const Scales s = scales(side);
    // What is left over widens the gaps (the line's place under the board
    // has its own), then stands the column in the middle.
    const double spare = std::max(0.0, a.h() - total(form, side));
    const double gap = kTightGap + std::min(spare / 3, kGap - kTightGap);
    const double column = total(form, side) - bar - 2 * kTightGap + gap;
    Layout l;
    pinControls(l, a, a.left);
    const double mid = (a.left + a.right) / 2;
    double y = a.top + std::max(0.0, (a.h() - bar - gap - column) / 2);
    placeHeader(l, r, form.header, mid - headerWidth(form.header, r, s) / 2, y, s);
    y += headerHeight(form.header, r, s) + gap;
    placeBoard(l, r, mid - side / 2, y, side, form.cardOnBoard, a.w());
    y += side;
    l.slots.push_back(placed("under", r.under, mid - width(r.under) / 2 * s.k, y, s.k));
    if (!form.cardOnBoard) l.slots.push_back(placed("card", r.card, mid - width(r.card) / 2 * s.k, y, s.k));
    y += place(form, s);
    placeButtons(l, r, form.pair, mid, y, s);
    return l;
}

// On its side, or near square: the board at the left, the line under it
// (or, beside a board narrower than the line, in the column); the header,
// the card's place and START and Go Back in a column beside it; the
// controls along the column's bottom, or (near square, where the column is
// narrow) along the whole screen's. The board as tall as the screen
// allows, leaving the column the width its texts can use (up to their
// comfortable size), yet never less than 0.62 of the screen's short side.
Layout besideStage(const core::StageDef& stage, const Screen& screen, const Area& a) {
    const StageRegions r = regionsOf(stage);
    const double frame = width(r.cells) + 28;
    const bool barBelow = a.w() < 1.3 * a.h();
    const double bar = barHeight(a), kc = controlScale(a);
    const double boardRoom = a.h() - (barBelow ? bar + kGap : 0);
    // The line under the board at the board's text scale, if it fits there.
    auto underScale = [&](double side) { return std::max(kMinTextScale, std::min(textScaleFor(side), side / kUnderWidth)); };
    auto underFits = [&](double side) { return width(r.under) * underScale(side) <= side + 2 * kGap; };
    const double least = 0.62 * std::min(screen.width, screen.height) * frame / (frame - 4);
    const double comfortable = 500;  // a column's width at the texts' comfortable size
    const double wide = std::max(least, a.w() - 2 * kGap - comfortable);
    double side = std::min(wide, largest(0, boardRoom, [&](double x) {
                                 return x + height(r.under) * underScale(x) <= boardRoom;
                             }));
    const bool underBeside = !underFits(side);
    if (underBeside) side = std::min(wide, boardRoom);
    const double colW = a.w() - side - 2 * kGap, colH = a.h() - bar - kGap;
    // The column's parts at text scale k, with the card in it or not: the
    // header and the buttons in the arrangement that fits its width, and
    // the gaps between them (the least where room is short).
    struct Column {
        Header header = Header::Row;
        bool pair = true, card = true;
        double k = kMinTextScale, gap = kGap, height = 0, width = 0;
    };
    // The line under the board (where it stands in the column) and the card
    // share one place: the line goes with the win, before the card comes.
    auto placeHeight = [&](bool card) {
        return std::max(underBeside ? height(r.under) : 0.0, card ? height(r.card) : 0.0);
    };
    // `beside`: the goal's caption and the moves and timer beside its
    // picture, the shortest header, where a row is too tall.
    auto columnAt = [&](double k, bool card, double gap, bool beside) {
        Column c;
        c.k = k, c.card = card, c.gap = gap;
        const Scales s = scalesOf(k, false);
        c.header = beside ? Header::Beside : headerWidth(Header::Row, r, s) <= colW ? Header::Row : Header::Column;
        c.pair = buttonsWidth(true, r, s) <= colW;
        const double place = placeHeight(card) * k;
        c.height = headerHeight(c.header, r, s) + gap + (place > 0 ? place + gap : 0) + buttonsHeight(c.pair, r, s);
        c.width = std::max({headerWidth(c.header, r, s), buttonsWidth(c.pair, r, s), card ? width(r.card) * k : 0.0,
                            underBeside ? width(r.under) * k : 0.0});
        return c;
    };
    auto fits = [&](const Column& c) { return c.height <= colH && c.width <= colW; };
    // The roomiest arrangement whose texts reach their least size: the card
    // in the column, with the gaps and then the header made tighter as
    // room asks; else the card over the board (on a phone on its side
    // only where even that leaves the texts too small).
    struct Try {
        bool card;
        double gap;
        bool beside;
    };
    constexpr Try kTries[] = {{true, kGap, false}, {true, kTightGap, false}, {true, kGap, true},
                              {true, kTightGap, true}, {false, kGap, false}};
    Column col;
    for (const Try& t : kTries) {
        const double k = largest(kMinTextScale / 2, kMaxTextScale,
                                 [&](double x) { return fits(columnAt(x, t.card, t.gap, t.beside)); });
        col = columnAt(k, t.card, t.gap, t.beside);
        if (fits(col) && k >= kMinTextScale) break;
    }
    const Scales s = scalesOf(col.k, false);
    const double ku = underBeside ? col.k : underScale(side);
    Layout l;
    // The board and the column together in the middle of the width; a line
    // under the board wider than it reaches past its sides.
    const double spill = underBeside ? 0 : std::max(0.0, (width(r.under) * ku - side) / 2);
    const double left = a.left + std::max(spill, (a.w() - side - 2 * kGap - col.width) / 2);
    const double boardTop = a.top + std::max(0.0, (boardRoom - side - (underBeside ? 0 : height(r.under) * ku)) / 2);
    placeBoard(l, r, left, boardTop, side, !col.card);
    const double colLeft = left + side + 2 * kGap;
    // The tools from the column's left, or as far left as the sound toggle
    // needs, never over the board.
    const double tools = width(kTools) * kc, soundW = width(kSound) * kc;
    pinControls(l, a, barBelow ? a.left
                               : std::max(left + side + kTightGap, std::min(colLeft, a.right - soundW - kTightGap - tools)));
    const double mid = colLeft + col.width / 2;
    double y = a.top + std::max(0.0, (colH - col.height) / 2);
    placeHeader(l, r, col.header, mid - headerWidth(col.header, r, s) / 2, y, s);
    y += headerHeight(col.header, r, s) + col.gap;
    if (underBeside) l.slots.push_back(placed("under", r.under, mid - width(r.under) / 2 * ku, y, ku));
    else l.slots.push_back(placed("under", r.under, left + side / 2 - width(r.under) / 2 * ku, boardTop + side, ku));
    if (col.card) l.slots.push_back(placed("card", r.card, mid - width(r.card) / 2 * col.k, y, col.k));
    if (const double place = placeHeight(col.card) * col.k; place > 0) y += place + col.gap;
    placeButtons(l, r, col.pair, mid, y, s);
    return l;
}

// Whether a stage's texts and buttons keep their least sizes in `l`.
bool keepsLeastSizes(const Layout& l) {
    for (const Slot& slot : l.slots) {
        const bool text = slot.name == "caption" || slot.name == "moves" || slot.name == "timer" ||
                          slot.name == "under" || slot.name == "card" || slot.name == "prompt";
        const bool button = slot.name == "start" || slot.name == "go_back";
        if ((text && slot.view.scale < kMinTextScale - 1e-9) || (button && slot.view.scale < kMinButtonScale - 1e-9))
            return false;
    }
    return true;
}

Layout stageLayout(const core::StageDef& s, const Screen& screen) {
    const Area a = usable(screen);
    Layout l = screen.height >= 1.2 * screen.width ? uprightStage(s, screen, a) : besideStage(s, screen, a);
    // Near square, insets at the sides can leave a safe area that stands
    // upright, where a column beside the board has too little width: the
    // other arrangement is taken where it keeps the texts and buttons at
    // their least sizes and the first does not, or where its board is larger.
    if (screen.height < 1.2 * screen.width && a.w() < 1.3 * a.h()) {
        Layout upright = uprightStage(s, screen, a);
        const bool keeps = keepsLeastSizes(upright), kept = keepsLeastSizes(l);
        if ((keeps && !kept) ||
            (keeps == kept && upright.find("board")->view.scale > l.find("board")->view.scale))
            l = std::move(upright);
    }
    l.landscape = screen.width > screen.height;
    return l;
}

// The sound toggle alone in the bottom-right corner, where pinControls puts it.
void pinSound(Layout& l, const Area& a) {
    const double k = controlScale(a), h = barHeight(a);
    l.slots.push_back(placed("sound", kSound, a.right - width(kSound) * k, a.bottom - h, k, true));
}

// The menu: the title over the three stages. Each stage is its card with,
// beside it upright (under it on a screen wider than tall), how much of
// its collection is in par, the day's puzzle and the Continue
// button of a puzzle left on it. The screens' buttons stand along the
// bottom edge left of the sound toggle, or on a screen wider than tall,
// over it at the right edge. One scale k for all, as large as fits: the
// texts never under 12 points and a Continue never under a finger's 44,
// unless even that does not fit (then all shrink together).
Layout menuLayout(const Screen& screen, const std::array<bool, 3>& kept) {
    Layout l;
    const Area a = usable(screen);
    l.landscape = screen.width > screen.height;
    const Clip title{130, 180, 590, 390};
    const double titleGap = 20;  // room pixels under the title
    auto grown = [](const engine::Rect& b) {
        return Clip{b.left - 2.0, b.top - 2.0, b.right + 2.0, b.bottom + 2.0};
    };
    auto cardRegion = [](std::size_t i) {
        const double y = screens::kFirstStageButtonY + double(i) * screens::kStageButtonPitch;
        return Clip{178, y - 77, 542, y + 77};
    };
    // The records' line, "36 of 36 in par".
    constexpr double kLinesW = 300, kLinesH = kRecordsLineGap;
    auto recordsRegion = [&](std::size_t i) {
        return Clip{kRecordsX - kLinesW / 2, recordsY(int(i)) - 4, kRecordsX + kLinesW / 2, recordsY(int(i)) + kLinesH};
    };
    const double cardW = width(cardRegion(0)), cardH = height(cardRegion(0));
    const double dailyW = kDailyWidth + 4, dailyH = kDailyHeight + 4, contW = kContinueWidth + 4,
                 contH = kContinueHeight + 4;
    const double kc = controlScale(a), soundW = width(kSound) * kc, bar = barHeight(a);
    bool floors = true;
    auto text = [&](double k) { return floors ? std::max(k, kMinTextScale) : k; };
    // A Continue is never shorter than a finger's target.
    auto cont = [&](double k) { return std::max(k, kMinTargetPoints / kContinueHeight); };
    constexpr double kInner = 4;  // points between a stage's parts
    // The stages side by side (each its card over the rest), or one under
    // another (each its card beside the rest).
    bool side = l.landscape;
    auto infoW = [&](double k) { return std::max({kLinesW * text(k), dailyW * text(k), contW * cont(k)}); };
    auto infoH = [&](std::size_t i, double k) {
        return kLinesH * text(k) + kInner + dailyH * text(k) + (kept[i] ? kInner + contH * cont(k) : 0);
    };
    double between = kGap;  // points between the stages side by side
    auto stageW = [&](double k) { return side ? std::max(cardW * k, infoW(k)) : cardW * k + kGap + infoW(k); };
    auto stageH = [&](std::size_t i, double k) {
        return side ? cardH * k + kInner + infoH(i, k) : std::max(cardH * k, infoH(i, k));
    };
    auto titleK = [&](double k) { return text(k); };
    // On a screen wider than tall the screens' buttons stand up the right
    // edge; else along the bottom.
    const bool strip = l.landscape;
    auto roomW = [&] { return strip ? a.w() - soundW - kGap : a.w(); };
    auto roomH = [&] { return strip ? a.h() : a.h() - bar - kGap; };
    auto totalW = [&](double k) {
        return std::max(width(title) * titleK(k), side ? 3 * stageW(k) + 2 * between : stageW(k));
    };
    auto totalH = [&](double k) {
        double stages = 0;
        for (std::size_t i = 0; i < 3; ++i)
            stages = side ? std::max(stages, stageH(i, k)) : stages + stageH(i, k) + (i ? kGap : 0);
        return (height(title) + titleGap) * titleK(k) + stages;
    };
    auto fits = [&](double k) { return totalW(k) <= roomW() && totalH(k) <= roomH(); };
    // The arrangement and the scale: the largest that fits with the texts at
    // 12 points, side by side first on a screen wider than tall; on an
    // upright screen side by side only where one under another cannot keep
    // its texts at 12 points (a small square window).
    struct Way {
        bool side;
        double between;
        bool lastResort;  // tried only where nothing before it fits
    };
    const Way ways[] = {{l.landscape, kGap, false}, {!l.landscape, kGap, !l.landscape}, {true, kInner, true}};
    double k = -1;
    Way chosen = ways[0];
    for (const bool f : {true, false}) {
        floors = f;
        for (const Way& w : ways) {
            if (w.lastResort && k >= 0) continue;
            side = w.side, between = w.between;
            const double ks = largest(0, kMenuMaxScale, fits);
            if (fits(ks) && ks > k) k = ks, chosen = w;
        }
        if (k >= 0) break;
    }
    side = chosen.side, between = chosen.between;
    if (k < 0) k = 0.05;  // nothing fits (a screen smaller than any phone): as small as it comes
    const double kt = text(k), kk = cont(k);
    // What height is left over goes to the title, up to its own size.
    const double titleAt = titleK(k);
    const double spare = std::max(0.0, roomH() - totalH(k));
    const double tk = std::max(titleAt, std::min({kMenuMaxScale, width(title) > 0 ? roomW() / width(title) : 1.0,
                                                  titleAt + 0.6 * spare / (height(title) + titleGap)}));
    auto titleK2 = [&] { return tk; };
    // The whole in the middle of its room; the title over the stages.
    const double grownH = totalH(k) + (height(title) + titleGap) * (tk - titleAt);
    const double left = a.left + (roomW() - totalW(k)) / 2, mid = left + totalW(k) / 2;
    double y = a.top + std::max(0.0, (roomH() - grownH) / 2);
    l.slots.push_back(placed("title", title, mid - width(title) * titleK2() / 2, y, titleK2()));
    y += (height(title) + titleGap) * titleK2();
    const double rowLeft = mid - (side ? 3 * stageW(k) + 2 * between : stageW(k)) / 2;
    for (std::size_t i = 0; i < core::kStages.size(); ++i) {
        const std::string label = core::kStages[i].label;
        const Clip card = cardRegion(i), records = recordsRegion(i), daily = grown(dailyBox(int(i))),
                   contin = grown(continueBox(int(i)));
        double x0, top, infoMid, infoTop;
        if (side) {
            x0 = rowLeft + double(i) * (stageW(k) + between);
            top = y;
            l.slots.push_back(placed("card_" + label, card, x0 + (stageW(k) - cardW * k) / 2, top, k, true));
            infoMid = x0 + stageW(k) / 2;
            infoTop = top + cardH * k + kInner;
        } else {
            x0 = rowLeft;
            const double h = stageH(i, k);
            l.slots.push_back(placed("card_" + label, card, x0, y + (h - cardH * k) / 2, k, true));
            infoMid = x0 + cardW * k + kGap + infoW(k) / 2;
            infoTop = y + (h - infoH(i, k)) / 2;
            y += h + kGap;
        }
        l.slots.push_back(placed("records_" + label, records, infoMid - width(records) * kt / 2, infoTop, kt));
        infoTop += kLinesH * kt + kInner;
        l.slots.push_back(placed("daily_" + label, daily, infoMid - width(daily) * kt / 2, infoTop, kt, true));
        infoTop += dailyH * kt + kInner;
        if (kept[i])
            l.slots.push_back(placed("continue_" + label, contin, infoMid - width(contin) * kk / 2, infoTop, kk, true));
    }
    // The screens' buttons: along the bottom from the left, or up the right
    // edge over the sound toggle.
    pinSound(l, a);
    for (std::size_t j = 0; j < std::size(kMenuScreens); ++j) {
        const Clip box = grown(kMenuScreens[j].box);
        const double w = width(box) * kc, step = w + kTightGap;
        if (strip)
            l.slots.push_back(placed(kMenuScreens[j].id, box, a.right - w, a.bottom - bar - double(j + 1) * step, kc, true));
        else
            l.slots.push_back(placed(kMenuScreens[j].id, box, a.left + double(j) * step, a.bottom - bar, kc, true));
    }
    // Anything else (the splash's mark) in the room's own place.
    const double room = std::min({a.w() / engine::kRoomWidth, a.h() / engine::kRoomHeight});
    l.base.scale = room;
    l.base.offsetX = (a.left + a.right) / 2 - engine::kRoomWidth / 2.0 * room;
    l.base.offsetY = (a.top + a.bottom) / 2 - engine::kRoomHeight / 2.0 * room;
    return l;
}

// The splash: the room as it is, as large as fits.
Layout plainLayout(const Screen& screen) {
    Layout l;
    const Area a = usable(screen);
    l.landscape = screen.width > screen.height;
    const double k = std::min(a.w() / engine::kRoomWidth, a.h() / engine::kRoomHeight);
    l.base.scale = k;
    l.base.offsetX = (a.left + a.right) / 2 - engine::kRoomWidth / 2.0 * k;
    l.base.offsetY = (a.top + a.bottom) / 2 - engine::kRoomHeight / 2.0 * k;
    pinControls(l, a, a.left);
    return l;
}

bool inside(const Clip& c, double x, double y) { return x >= c.left && x < c.right && y >= c.top && y < c.bottom; }

}  // namespace

Layout Layout::of(const std::string& room, const Screen& screen, const std::array<bool, 3>& kept) {
    if (const core::StageDef* s = core::stageOfRoom(room)) return stageLayout(*s, screen);
    if (room == screens::kMenuRoom) return menuLayout(screen, kept);
    return plainLayout(screen);
}

int Layout::slotAtRoom(double x, double y) const {
    // The card's place and the controls before the board, whose region
    // reaches into them with the handles' margins.
    for (const char* first : {"under", "tools", "sound"})
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (slots[i].name == first && inside(slots[i].room, x, y)) return int(i);
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (inside(slots[i].room, x, y)) return int(i);
    return -1;
}

int Layout::slotOf(const Item& item, const engine::Catalogue& catalogue) const {
    if (const auto* s = std::get_if<Sprite>(&item)) {
        if (s->fill) return -1;
        // A tile cut to the board (wrapping round its line) is the board's.
        if (s->clip) return slotAtRoom((s->clip->left + s->clip->right) / 2, (s->clip->top + s->clip->bottom) / 2);
        const engine::SpriteDef* def = catalogue.sprite(s->sprite);
        if (!def) return slotAtRoom(s->x, s->y);
        return slotAtRoom(s->x - def->originX + def->width / 2.0, s->y - def->originY + def->height / 2.0);
    }
    if (const auto* t = std::get_if<engine::TextDraw>(&item)) return slotAtRoom(t->x, t->y + 15);
    const auto& f = std::get<Frame>(item);
    return slotAtRoom((f.box.left + f.box.right) / 2, (f.box.top + f.box.bottom) / 2);
}

int Layout::inputSlotAt(double x, double y) const {
    // The buttons before the board, whose handles' margins reach under them.
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const Slot& s = slots[i];
            if (!s.input || (pass == 0) == (s.name == "board")) continue;
            if (inside(s.screen(), x, y)) return int(i);
        }
    return -1;
}

const Slot* Layout::find(const std::string& name) const {
    for (const Slot& s : slots)
        if (s.name == name) return &s;
    return nullptr;
}

Layout Layout::scaled(double u) const {
    Layout out = *this;
    auto scale = [u](engine::Viewport& v) {
        v.scale *= u;
        v.offsetX *= u;
        v.offsetY *= u;
    };
    scale(out.base);
    for (Slot& s : out.slots) scale(s.view);
    return out;
}

Clip Layout::onScreen(const Clip& box, int slot) const {
    const engine::Viewport& v = view(slot);
    return {v.offsetX + box.left * v.scale, v.offsetY + box.top * v.scale, v.offsetX + box.right * v.scale,
            v.offsetY + box.bottom * v.scale};
}

namespace {

// The part a sprite of the picture shows, by its picture's name.
std::string partOfSprite(const std::string& sprite, double y) {
    for (const play::Pattern& p : play::kPatterns)
        if (sprite == p.picture) return "goal";
    for (const core::StageDef& s : core::kStages) {
        if (sprite == s.background) return "board";
        if (sprite == s.menuSprite) return std::string("card_") + s.label;
    }
    if (sprite == kContinueSprite) {
        for (std::size_t i = 0; i < core::kStages.size(); ++i)
            if (y > continueBox(int(i)).top && y < continueBox(int(i)).bottom)
                return std::string("continue_") + core::kStages[i].label;
        return {};
    }
    if (sprite == kDailySprite || sprite == kDailySolvedSprite) {
        for (std::size_t i = 0; i < core::kStages.size(); ++i)
            if (y > dailyBox(int(i)).top && y < dailyBox(int(i)).bottom)
                return std::string("daily_") + core::kStages[i].label;
        return {};
    }
    for (const ScreenDef& d : kMenuScreens)
        if (sprite == d.sprite) return d.id;
    static const std::pair<const char*, const char*> kNames[] = {
        {kCardSprite, "card"},         {"start_s", "start"},       {"goback_s", "go_back"},
        {kSoundOnSprite, "sound"},     {kSoundOffSprite, "sound"}, {kTutorialSprite, "tutorial"},
    };
    for (const auto& [name, part] : kNames)
        if (sprite == name) return part;
    // The tools, as the layout names them (the hint's button is "ask_hint").
    for (const ControlDef& d : kPuzzleTools)
        if (sprite == d.sprite || (d.idle && sprite == d.idle)) return d.kind == ControlKind::Hint ? "ask_hint" : d.id;
    if (sprite == board::kWhiteSprite) return "board";
    for (const board::Colour& c : board::kColours)
        if (sprite == c.sprite) return "board";
    for (const char* next : kNextMoveSprites)
        if (sprite == next) return "hint";
    return {};
}

// The part a text belongs to: that of the slot it is drawn through.
std::string partOfText(const std::string& slot, const std::string& text) {
    if (text == assets::kGoalCaption) return "caption";  // over the goal's picture, or beside it
    if (slot == "goal" || slot == "moves" || slot == "timer") return slot;
    if (slot == "under") return "tutorial";
    if (slot == "card") return "card";
    if (slot.rfind("records_", 0) == 0 || slot.rfind("continue_", 0) == 0 || slot.rfind("daily_", 0) == 0) return slot;
    return {};  // the buttons' labels lie on their buttons
}

constexpr const char* kOrder[] = {"board", "goal", "caption", "moves", "timer", "tutorial", "hint", "card", "start", "go_back",
                                  "undo", "redo", "restart", "ask_hint", "sound", "card_3x3", "card_4x4", "card_5x5",
                                  "continue_3x3", "continue_4x4", "continue_5x5", "records_3x3", "records_4x4", "records_5x5",
                                  "daily_3x3", "daily_4x4", "daily_5x5", "puzzles", "statistics", "help", "settings"};

}  // namespace

std::vector<LaidItem> adItems(const std::optional<core::BannerBox>& banner, bool interstitial, double displayW,
                              double displayH, const Insets& safe) {
    std::vector<LaidItem> out;
    if (banner) out.push_back({"banner", banner->x, banner->y, banner->width, banner->height});
    if (interstitial) {
        const std::vector<AdItem> drawn =
            adStandIn(std::nullopt, true, displayW, displayH, safe);
        const auto& card = std::get<Panel>(drawn.at(1));
        out.push_back({"ad", card.x, card.y, card.w, card.h});
        const Panel c = adCloseButton(displayW, safe.top, safe.right);
        out.push_back({"ad_close", c.x, c.y, c.w, c.h});
    }
    return out;
}

bool isControlItem(const std::string& name) {
    return name == "start" || name == "go_back" || name == "undo" || name == "redo" || name == "restart" ||
           name == "ask_hint" ||
           name == "sound" || name.rfind("card_", 0) == 0 || name.rfind("continue_", 0) == 0 ||
           name.rfind("daily_", 0) == 0 || name == "ad_close" || name == "close" || name.rfind("set_", 0) == 0 ||
           std::any_of(std::begin(kMenuScreens), std::end(kMenuScreens), [&](const ScreenDef& d) { return name == d.id; });
}

namespace {

// Where an item is drawn, in screen points, generously: a text's letters
// taken as wide as font 0's widest (0.8 of its height), an outline with its
// stroke, a pressed button with its sink.
Clip drawnBox(const Item& item, const Layout& layout, const engine::Catalogue& catalogue, double w, double h) {
    const int slot = layout.slotOf(item, catalogue);
    const double k = layout.view(slot).scale;
    auto grown = [](Clip c, double by) { return Clip{c.left - by, c.top - by, c.right + by, c.bottom + by}; };
    if (const auto* s = std::get_if<Sprite>(&item)) {
        if (s->fill) return {0, 0, w, h};
        const engine::SpriteDef* def = catalogue.sprite(s->sprite);
        if (!def) return {0, 0, w, h};
        Clip box{s->x - def->originX, s->y - def->originY, s->x - def->originX + def->width,
                 s->y - def->originY + def->height};
        if (s->clip) box = {std::max(box.left, s->clip->left), std::max(box.top, s->clip->top),
                            std::min(box.right, s->clip->right), std::min(box.bottom, s->clip->bottom)};
        box.bottom += 4;  // a pressed button sinks 3
        return grown(layout.onScreen(box, slot), 1);
    }
    if (const auto* t = std::get_if<engine::TextDraw>(&item)) {
        const double half = 12.0 * double(t->text.size()) + 8;
        return grown(layout.onScreen({t->x - half, t->y - 6.0, t->x + half, t->y + 44.0}, slot), 1);
    }
    const auto& f = std::get<Frame>(item);
    return grown(layout.onScreen(f.box, slot), std::max(2.0, 5 * k) + 2);
}

Clip drawnBox(const AdItem& item) {
    if (const auto* p = std::get_if<Panel>(&item)) return {p->x - 1, p->y - 1, p->x + p->w + 1, p->y + p->h + 1};
    const auto& l = std::get<Label>(item);
    const double half = 0.4 * l.size * double(l.text.size()) + 4;
    return {l.x - half, l.y - 4, l.x + half, l.y + 1.5 * l.size + 4};
}

// The items of `a` that `b` does not hold (each of `b`'s matched once),
// and of `b` that `a` does not, boxed and united.
template <class T, class Box>
std::optional<Clip> difference(const std::vector<T>& a, const std::vector<T>& b, Box box) {
    std::optional<Clip> out;
    auto add = [&](const Clip& c) { out = out ? united(*out, c) : c; };
    // Most pictures change in place, item for item: those are matched first.
    std::vector<bool> matchedA(a.size()), matchedB(b.size());
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] == b[i]) matchedA[i] = matchedB[i] = true;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (matchedA[i]) continue;
        for (std::size_t j = 0; j < b.size() && !matchedA[i]; ++j)
            if (!matchedB[j] && a[i] == b[j]) matchedA[i] = matchedB[j] = true;
        if (!matchedA[i]) add(box(a[i]));
    }
    for (std::size_t j = 0; j < b.size(); ++j)
        if (!matchedB[j]) add(box(b[j]));
    return out;
}

}  // namespace

std::optional<Clip> changedArea(const Picture& before, const Picture& now, const Layout& layout,
                                const engine::Catalogue& catalogue, double screenW, double screenH) {
    return difference(before, now, [&](const Item& i) { return drawnBox(i, layout, catalogue, screenW, screenH); });
}

std::optional<Clip> changedArea(const std::vector<AdItem>& before, const std::vector<AdItem>& now) {
    return difference(before, now, [](const AdItem& i) { return drawnBox(i); });
}

std::vector<LaidItem> laidItems(const Picture& picture, const Layout& layout, const engine::Catalogue& catalogue) {
    std::vector<std::pair<std::string, Clip>> parts;
    auto add = [&](const std::string& name, const Clip& box) {
        if (name.empty()) return;
        for (auto& [n, b] : parts)
            if (n == name) return void(b = united(b, box));
        parts.push_back({name, box});
    };
    for (const Item& item : picture) {
        const int slot = layout.slotOf(item, catalogue);
        if (const auto* s = std::get_if<Sprite>(&item)) {
            if (s->fill) continue;
            const engine::SpriteDef* def = catalogue.sprite(s->sprite);
            if (!def) continue;
            Clip box{s->x - def->originX, s->y - def->originY, s->x - def->originX + def->width,
                     s->y - def->originY + def->height};
            if (s->clip) box = {std::max(box.left, s->clip->left), std::max(box.top, s->clip->top),
                                std::min(box.right, s->clip->right), std::min(box.bottom, s->clip->bottom)};
            add(partOfSprite(s->sprite, s->y), layout.onScreen(box, slot));
        } else if (const auto* t = std::get_if<engine::TextDraw>(&item)) {
            const double half = textHalfWidth(t->text);
            const std::string name = partOfText(slot < 0 ? "" : layout.slots[std::size_t(slot)].name, t->text);
            add(name, layout.onScreen({t->x - half, double(t->y), t->x + half, t->y + 34.0}, slot));
        } else if (const auto* f = std::get_if<Frame>(&item); f && f->style == kHintFrame) {
            add("hint", layout.onScreen(f->box, slot));
        }
    }
    std::vector<LaidItem> out;
    for (const char* name : kOrder)
        for (const auto& [n, b] : parts)
            if (n == name) out.push_back({n, b.left, b.top, b.right - b.left, b.bottom - b.top});
    return out;
}

}  // namespace present
