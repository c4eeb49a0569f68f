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

// Points between the screen's parts, and from the safe area's edges.
constexpr double kGap = 12;
constexpr double kEdge = 8;
// The largest scale a stage's board is drawn at (room pixels to points):
// beyond it a board is no easier to play, only farther to reach across.
constexpr double kMaxScale = 1.25;
// The largest scale of a stage's texts and buttons: a comfortable reading
// size (its texts 24 points high, START 200 points wide). Held there on a
// large screen rather than grown with it, so that a page zoomed in (whose
// screen is then fewer, larger points) shows them larger, as far as they fit.
constexpr double kMaxTextScale = 0.8;
// The menu is drawn at most at the room's own size: its cards are big
// enough for any finger there.
constexpr double kMenuMaxScale = 1.0;
// The controls are 72 room pixels: at this scale they are 44 points.
constexpr double kControlScale = 44.0 / 72;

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

// The room regions of a stage's parts.
struct StageRegions {
    Clip goal, moves, timer, cells, board, under, card, start, goBack;
};

// Half the width of a line of text in font 0, which is 30 room pixels
// high with letters about 0.62 of that wide.
double textHalfWidth(const std::string& text) { return 0.31 * 30 * double(text.size()); }

StageRegions regionsOf(const core::StageDef& s) {
    StageRegions r;
    const double lift = assets::goalLift(s.stage);
    r.goal = {double(s.sampleX) - 6, s.sampleY - lift - assets::kGoalCaptionGap - 6, double(s.sampleX) + assets::kGoalSize + 6,
              s.sampleY - lift + assets::kGoalSize + 6};
    const engine::Point m = movesPoint(s);
    r.moves = {m.x - 80.0, m.y - 6.0, m.x + 80.0, m.y + 96.0};
    r.timer = {s.timerX - 80.0, s.timerY - 6.0, s.timerX + 80.0, s.timerY + 66.0};
    const double left = s.columnX[0], top = s.rowY[0], side = s.size * core::kCellPitch;
    r.cells = {left, top, left + side, top + side};
    // With the handles' reach beyond the cells: a press there turns a line.
    r.board = {left - 60, top - 60, left + side + 60, top + side + 60};
    const double mid = left + side / 2;
    r.under = {mid - 310, top + side + 10, mid + 310, top + side + 160};
    // The card's own region, far from the room's: its top 6 below the
    // region's, as it stands under the board; tall enough for its rise.
    r.card = {kCardX - 310, kCardY - 6, kCardX + 310, kCardY + 250};
    const engine::Placement start = play::startPlacement(s.stage);
    r.start = {start.x - 125.0, 925, start.x + 125.0, 1022};
    r.goBack = {start.x - 115.0, screens::kGoBackY - 52.0, start.x + 115.0, screens::kGoBackY + 36.0};
    return r;
}

// The three puzzle controls together, and the sound toggle.
constexpr Clip kTools{double(kUndoControl.left) - 4, double(kUndoControl.top) - 4, double(kHintControl.right) + 4,
                      double(kHintControl.bottom) + 4};
constexpr Clip kSound{double(kSoundToggle.left) - 4, double(kSoundToggle.top) - 4, double(kSoundToggle.right) + 4,
                      double(kSoundToggle.bottom) + 4};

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

// The controls pinned to the safe area's bottom corners; returns their height.
double pinControls(Layout& l, const Area& a, double scale, double left, double right) {
    const double k = std::max(scale, kControlScale);
    const double h = height(kTools) * k;
    l.slots.push_back(placed("tools", kTools, left, a.bottom - h, k, true));
    l.slots.push_back(placed("sound", kSound, right - width(kSound) * k, a.bottom - h, k, true));
    return h;
}

// The goal's width in the header: its picture, or its caption above it
// where that is the wider (the caption reaches past the goal's room region,
// whose sides the moves and the timer stand close to).
double goalWidth(const StageRegions& r) { return std::max(width(r.goal), 2 * textHalfWidth(assets::kGoalCaption) + 12); }

// The header in a row: the goal, then the moves with par, then the timer.
void placeHeader(Layout& l, const StageRegions& r, double x, double y, double k) {
    l.slots.push_back(placed("goal", r.goal, x + (goalWidth(r) - width(r.goal)) / 2 * k, y, k));
    const double mx = x + (goalWidth(r) + 24) * k;
    const double midY = y + (height(r.goal) - 6 - assets::kGoalSize / 2.0) * k;
    l.slots.push_back(placed("moves", r.moves, mx, midY - height(r.moves) / 2 * k, k));
    l.slots.push_back(placed("timer", r.timer, mx + (width(r.moves) + 8) * k, midY - height(r.moves) / 2 * k, k));
}
double headerWidth(const StageRegions& r) { return goalWidth(r) + 24 + 160 + 8 + 160; }

Layout stageLayout(const core::StageDef& s, const Screen& screen) {
    Layout l;
    const StageRegions r = regionsOf(s);
    const Area a = usable(screen);
    l.landscape = screen.width > screen.height;
    const double cellsSide = width(r.cells);
    if (!l.landscape) {
        // Upright: the header, the board, the card's place, START and Go Back
        // in a column, centred; the controls along the bottom. The board as
        // wide as the screen comfortably allows, the rest as the card fits.
        const double parts = height(r.goal) + 20 + height(r.under) + 8 + height(r.start) + 12 + height(r.goBack);
        const double wide = std::max(width(r.under), headerWidth(r));
        double k = std::min(a.w() / wide, kMaxTextScale);
        double kb = std::min(a.w() * 0.94 / (cellsSide + 28), kMaxScale);
        const double bar = height(kTools) * std::max(k, kControlScale) + kGap;
        const double fit = std::min(1.0, (a.h() - bar) / (parts * k + (cellsSide + 28) * kb));
        k *= fit, kb *= fit;
        pinControls(l, a, k, a.left, a.right);
        const double mid = (a.left + a.right) / 2;
        double y = a.top + std::max(0.0, (a.h() - bar - parts * k - (cellsSide + 28) * kb) / 2);
        placeHeader(l, r, mid - headerWidth(r) * k / 2, y, k);
        y += (height(r.goal) + 20) * k + 14 * kb;
        // The board slot placed by its cells.
        l.slots.push_back(placed("board", r.board, mid - (cellsSide / 2 + 60) * kb, y - 60 * kb, kb, true));
        l.base = l.slots.back().view;
        y += (cellsSide + 14) * kb;
        l.slots.push_back(placed("under", r.under, mid - width(r.under) * k / 2, y, k));
        l.slots.push_back(placed("card", r.card, mid - width(r.card) * k / 2, y, k));
        y += (height(r.under) + 8) * k;
        l.slots.push_back(placed("start", r.start, mid - width(r.start) * k / 2, y, k, true));
        y += (height(r.start) + 12) * k;
        l.slots.push_back(placed("go_back", r.goBack, mid - width(r.goBack) * k / 2, y, k, true));
    } else {
        // On its side: the board at the left, the header, the card's place
        // and the buttons in a column beside it. The column gets the width
        // its texts can use at the height there is (up to their comfortable
        // size), the board the rest, as tall as the screen allows, and never
        // less than 0.6 of the screen's height (its side a little more, for
        // the board's rounded frame inside it).
        const double column = height(r.goal) + 8 + height(r.under) + 8 + height(r.start);
        const double wide = std::max(width(r.under), headerWidth(r));
        const double tools = height(kTools);
        const double kv = std::min({kMaxTextScale, (a.h() - kGap - tools * kControlScale) / column,
                                    (a.h() - kGap) / (column + tools)});
        const double side = std::min(a.h(), std::max(0.62 * screen.height, a.w() - 3 * kGap - wide * kv));
        // As tall as the screen allows, whatever the board's size.
        const double kb = side / (cellsSide + 28);
        const double boardLeft = a.left + kGap;
        const double boardTop = a.top + (a.h() - (cellsSide + 28) * kb) / 2;
        l.slots.push_back(placed("board", r.board, boardLeft + 14 * kb - 60 * kb, boardTop + 14 * kb - 60 * kb, kb, true));
        l.base = l.slots.back().view;
        const double panelLeft = boardLeft + (cellsSide + 28) * kb + 2 * kGap;
        const Area panel{panelLeft, a.top, a.right, a.bottom};
        // START and Go Back side by side under the card's place.
        double k = std::min(panel.w() / wide, kMaxTextScale);
        const double bar = height(kTools) * std::max(k, kControlScale) + kGap;
        k = std::min(k, (panel.h() - bar) / column);
        pinControls(l, a, k, panel.left, panel.right);
        const double mid = (panel.left + panel.right) / 2;
        double y = panel.top + std::max(0.0, (panel.h() - bar - column * k) / 2);
        placeHeader(l, r, mid - headerWidth(r) * k / 2, y, k);
        y += (height(r.goal) + 8) * k;
        l.slots.push_back(placed("under", r.under, mid - width(r.under) * k / 2, y, k));
        l.slots.push_back(placed("card", r.card, mid - width(r.card) * k / 2, y, k));
        y += (height(r.under) + 8) * k;
        const double pair = (width(r.start) + 16 + width(r.goBack)) * k;
        l.slots.push_back(placed("start", r.start, mid - pair / 2, y, k, true));
        l.slots.push_back(placed("go_back", r.goBack, mid - pair / 2 + (width(r.start) + 16) * k,
                                 y + (height(r.start) - height(r.goBack)) / 2 * k, k, true));
    }
    return l;
}

// The menu: the title, then each stage's card with its Continue button (a
// puzzle left on it) and its records under it.
Layout menuLayout(const Screen& screen, const std::array<bool, 3>& kept) {
    Layout l;
    const Area a = usable(screen);
    l.landscape = screen.width > screen.height;
    const Clip title{130, 180, 590, 390};
    constexpr double kRecordsScale = 0.8;  // the records' lines, a little smaller than the cards
    const double cardH = 154, recordsH = height({0, 0, 0, 108}) * kRecordsScale, pitch = cardH + recordsH + 16;
    auto cardRegion = [](std::size_t i) {
        const double y = screens::kFirstStageButtonY + double(i) * screens::kStageButtonPitch;
        return Clip{178, y - 77, 542, y + 77};
    };
    auto recordsRegion = [](std::size_t i) {
        return Clip{kRecordsX - 225, recordsY(int(i)) - 4, kRecordsX + 225, recordsY(int(i)) + 104};
    };
    auto continueRegion = [](std::size_t i) {
        const engine::Rect b = continueBox(int(i));
        return Clip{double(b.left), double(b.top), double(b.right), double(b.bottom)};
    };
    const double cards = 3 * pitch;
    const double keptCount = double(std::count(kept.begin(), kept.end(), true));
    // Upright, a Continue button stands under its card; on its side, where
    // height is short and width is not, beside it (to the card's right)
    // when that leaves the cards larger.
    bool beside = false;
    double columnW = l.landscape ? a.w() / 2 - kGap : a.w();
    // A Continue button is a control: as large as the records' lines, yet
    // never less than a finger's target tall, nor wider than the column.
    auto continueScale = [&](double k) {
        return std::min(std::max(k * kRecordsScale, kMinTargetPoints / kContinueHeight), columnW / kContinueWidth);
    };
    constexpr double kContinueGap = 6;  // points under a Continue button
    const double cardW = width(cardRegion(0));
    // A stage's row at scale k, beside: the card, a gap, the Continue button.
    auto rowW = [&](double k) { return cardW * k + kGap + kContinueWidth * continueScale(k); };
    // The cards' column at scale k, in points.
    auto column = [&](double k) {
        return cards * k + (beside ? 0 : keptCount * (kContinueHeight * continueScale(k) + kContinueGap));
    };
    // The largest scale up to `most` whose column fits `room` points (and,
    // beside, whose rows fit the column's width, each row as tall as its
    // Continue button).
    auto fit = [&](double most, double room, double fixed) {
        auto fits = [&](double k) {
            return column(k) + fixed * k <= room &&
                   (!beside || (rowW(k) <= columnW && pitch * k >= kContinueHeight * continueScale(k) + kContinueGap));
        };
        double lo = 0, hi = most;
        if (fits(hi)) return hi;
        for (int i = 0; i < 40; ++i) {
            const double mid = (lo + hi) / 2;
            (fits(mid) ? lo : hi) = mid;
        }
        return lo;
    };
    double k;
    double x, y;
    if (!l.landscape) {
        const double bar = height(kTools) * kControlScale + kGap;
        k = fit(std::min(a.w() / 420, kMenuMaxScale), a.h() - bar, height(title) + 20);
        const double mid = (a.left + a.right) / 2;
        y = a.top + std::max(0.0, (a.h() - bar - (height(title) + 20) * k - column(k)) / 2);
        l.slots.push_back(placed("title", title, mid - width(title) * k / 2, y, k));
        y += (height(title) + 20) * k;
        x = mid;
        pinControls(l, a, k, a.left, a.right);
    } else {
        const double most = std::min((a.w() / 2) / 460, kMenuMaxScale);
        k = fit(most, a.h(), 0);
        // The column in the right half, its middle at x. With Continue
        // buttons it may take all but a sixth for the title and the sound
        // toggle's corner, kept clear of it, and the title takes what is left.
        x = a.left + a.w() * 3 / 4;
        double titleRight = a.left + a.w() / 2;
        if (keptCount > 0) {
            columnW = a.w() * 5 / 6 - width(kSound) * kControlScale - 2 * kGap;
            k = fit(most, a.h(), 0);
            beside = true;
            const double kb = fit(most, a.h(), 0);
            if (kb > k) k = kb;
            else beside = false;
            const double kc = continueScale(k);
            const double rowWidth = beside ? rowW(k) : std::max(cardW * k, kContinueWidth * kc);
            const double soundW = width(kSound) * std::max(std::min(k, 1.0), kControlScale);
            const double left = std::min(x - rowWidth / 2, a.right - soundW - kGap - rowWidth);
            x = left + (beside ? cardW * k : rowWidth) / 2;
            titleRight = left - kGap;
        }
        const double titleW = titleRight - a.left;
        const double mid = a.left + titleW / 2;
        const double kt = std::min({(titleW - 2 * kGap) / width(title), a.h() * 0.6 / height(title), kMenuMaxScale});
        l.slots.push_back(placed("title", title, mid - width(title) * kt / 2, a.top + (a.h() - height(title) * kt) / 2, kt));
        y = a.top + (a.h() - column(k)) / 2;
        pinControls(l, a, std::min(k, 1.0), a.left, a.right);
    }
    for (std::size_t i = 0; i < core::kStages.size(); ++i) {
        const Clip card = cardRegion(i), records = recordsRegion(i);
        const std::string label = core::kStages[i].label;
        l.slots.push_back(placed("card_" + label, card, x - width(card) * k / 2, y, k, true));
        if (kept[i]) {
            const double kc = continueScale(k);
            const Clip c = continueRegion(i);
            if (beside) {
                l.slots.push_back(placed("continue_" + label, c, x + width(card) * k / 2 + kGap,
                                         y + (cardH * k - height(c) * kc) / 2, kc, true));
            } else {
                l.slots.push_back(placed("continue_" + label, c, x - width(c) * kc / 2, y + (cardH + 2) * k, kc, true));
                y += height(c) * kc + kContinueGap;
            }
        }
        l.slots.push_back(placed("records_" + label, records, x - width(records) * k * kRecordsScale / 2,
                                 y + (cardH + 2) * k, k * kRecordsScale));
        y += pitch * k;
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
    pinControls(l, a, k, a.left, a.right);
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
    if (sprite == kRecordsSprite) {
        for (std::size_t i = 0; i < core::kStages.size(); ++i)
            if (y == recordsY(int(i))) return std::string("records_") + core::kStages[i].label;
        return {};
    }
    static const std::pair<const char*, const char*> kNames[] = {
        {kCardSprite, "card"},       {"start_s", "start"},       {"goback_s", "go_back"},
        {kUndoSprite, "undo"},       {kRestartSprite, "restart"}, {kHintButtonSprite, "ask_hint"},
        {kSoundOnSprite, "sound"},   {kSoundOffSprite, "sound"},  {kTutorialSprite, "tutorial"},
    };
    for (const auto& [name, part] : kNames)
        if (sprite == name) return part;
    if (sprite == board::kWhiteSprite) return "board";
    for (const board::Colour& c : board::kColours)
        if (sprite == c.sprite) return "board";
    for (const char* next : kNextMoveSprites)
        if (sprite == next) return "hint";
    return {};
}

// The part a text belongs to: that of the slot it is drawn through.
std::string partOfText(const std::string& slot, const std::string& /*text*/) {
    if (slot == "goal" || slot == "moves" || slot == "timer") return slot;
    if (slot == "under") return "tutorial";
    if (slot == "card") return "card";
    if (slot.rfind("records_", 0) == 0 || slot.rfind("continue_", 0) == 0) return slot;
    return {};  // the buttons' labels lie on their buttons
}

constexpr const char* kOrder[] = {"board", "goal", "moves", "timer", "tutorial", "hint", "card", "start", "go_back",
                                  "undo", "restart", "ask_hint", "sound", "card_3x3", "card_4x4", "card_5x5",
                                  "continue_3x3", "continue_4x4", "continue_5x5", "records_3x3", "records_4x4", "records_5x5"};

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
    return name == "start" || name == "go_back" || name == "undo" || name == "restart" || name == "ask_hint" ||
           name == "sound" || name.rfind("card_", 0) == 0 || name.rfind("continue_", 0) == 0 || name == "ad_close";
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
