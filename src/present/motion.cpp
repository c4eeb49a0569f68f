#include "present/motion.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "assets/art.hpp"
#include "board/tiles.hpp"
#include "play/patterns.hpp"

namespace present {

Clip lineBox(const core::StageDef& stage, bool row, int line, double margin) {
    const board::Cell first = row ? board::cell(stage.stage, line, 1) : board::cell(stage.stage, 1, line);
    const double length = stage.size * core::kCellPitch;
    const double w = row ? length : core::kCellPitch, h = row ? core::kCellPitch : length;
    return {first.x - margin, first.y - margin, first.x + w + margin, first.y + h + margin};
}

namespace {

bool isTileSprite(const std::string& name) {
    if (name == board::kWhiteSprite) return true;
    for (const board::Colour& c : board::kColours)
        if (name == c.sprite) return true;
    return false;
}

// The target pattern whose picture this is, if any.
const play::Pattern* patternOf(const std::string& sprite) {
    for (const play::Pattern& p : play::kPatterns)
        if (sprite == p.picture) return &p;
    return nullptr;
}

// A rise and fall over u from 0 to 1, as sin(pi u) within 0.2% (Bhaskara's
// form: the page then carries no sine of its own).
double bump(double u) {
    const double p = u * (1 - u);
    return 16 * p / (5 - 4 * p);
}

// The index (0..n-1) of a coordinate among a stage's cells, or -1.
int indexOf(const std::array<int, core::kMaxSize>& cells, int n, double v) {
    for (int k = 0; k < n; ++k)
        if (cells[k] == v) return k;
    return -1;
}

}  // namespace

double easeOut(double t) {
    t = std::clamp(t, 0.0, 1.0);
    const double u = 1 - t;
    return 1 - u * u * u;
}

double followOffset(double d, double pitch) {
    const double a = std::fabs(d);
    if (a <= pitch) return d;
    const double extra = a - pitch;
    // Gives kRubberBand of the first extra pixels and ever less after.
    const double band = kRubberBand * extra / (1 + extra / (2 * pitch));
    return std::copysign(pitch + band, d);
}

double Motion::offsetNow(const Track& t, double nowMs) const {
    if (t.start == kHeld) return t.offset;
    const double u = (nowMs - t.start) / kSlideMs;
    if (u >= 1) return 0;
    return t.offset * (1 - easeOut(u));
}

bool Motion::lineOf(const Track& t, board::Axis axis, int& line) const {
    if (!stage_) return false;
    const int n = stage_->size;
    const int row = indexOf(stage_->rowY, n, t.y), col = indexOf(stage_->columnX, n, t.x);
    if (row < 0 || col < 0) return false;
    line = (axis == board::Axis::Row ? row : col) + 1;
    return true;
}

void Motion::update(const engine::DrawList& list, const std::string& room, double nowMs, const core::Events& told) {
    std::vector<core::Turn> turns;
    bool laid = std::exchange(dealNext_, false);
    for (const core::Event& e : told) {
        if (const auto* t = std::get_if<core::Turned>(&e)) turns.push_back(t->turn);
        if (std::holds_alternative<core::Laid>(e)) laid = true;
    }
    if (!turns.empty()) turned_ = true;  // a line turned: the tutorial has done its job
    const core::StageDef* stage = core::stageOfRoom(room);
    const bool entered = stage != stage_;  // a board shown on entering is no new board
    if (entered) tracks_.clear();
    stage_ = stage;
    if (list != list_) ++listRevision_;
    list_ = list;
    if (!stage_) {
        tilesLaid_ = false;
        return;
    }
    const int n = stage_->size;
    std::map<int, Track> next;
    bool sprang = false;
    for (const engine::DrawItem& item : list) {
        const auto* s = std::get_if<engine::SpriteDraw>(&item);
        if (!s || s->instance == 0 || !isTileSprite(s->sprite)) continue;
        Track t;
        t.x = s->x, t.y = s->y;
        auto old = tracks_.find(s->instance);
        const bool white = s->sprite == board::kWhiteSprite;
        t.colour = !white || old == tracks_.end() ? s->sprite : old->second.colour;
        if (white) t.whiteSince = old != tracks_.end() && old->second.whiteSince > -1e17 ? old->second.whiteSince : nowMs;
        if (old != tracks_.end() && (old->second.x != t.x || old->second.y != t.y)) {
            const Track& o = old->second;
            // The frame's turns, followed from the tile's old cell: a tile
            // that went along its row (or its column) only slides that way,
            // by as many cells as the turns took it. One moved any other way
            // (a puzzle put back) stands in its new cell at once.
            int r = indexOf(stage_->rowY, n, o.y), c = indexOf(stage_->columnX, n, o.x), along = 0, across = 0;
            for (const core::Turn& turn : turns) {
                if (r < 0 || c < 0) break;
                const int step = turn.forward ? 1 : -1;
                if (turn.row && turn.line == r + 1) c = (c + step + n) % n, along += step;
                else if (!turn.row && turn.line == c + 1) r = (r + step + n) % n, across += step;
            }
            const bool arrived = r >= 0 && c >= 0 && stage_->rowY[r] == t.y && stage_->columnX[c] == t.x;
            if (arrived && (along == 0) != (across == 0)) {
                t.axis = along != 0 ? board::Axis::Row : board::Axis::Column;
                const double drawn = o.axis == t.axis ? offsetNow(o, nowMs) : 0;
                t.offset = drawn - (along != 0 ? along : across) * core::kCellPitch;
                t.start = nowMs;
                if (reduced_) t.offset = 0;  // at once, with no slide
            }
        } else if (old != tracks_.end()) {
            const std::string colour = t.colour;
            const double whiteSince = t.whiteSince;
            t = old->second;
            t.colour = colour;
            t.whiteSince = whiteSince;
            // A released line the rules did not turn: back to its cells from here.
            if (t.start == kHeld) {
                if (t.offset != 0) sprang = true;
                t.start = nowMs;
                if (reduced_) t.offset = 0;
            }
        }
        next[s->instance] = t;
    }
    // A board laid anew deals its tiles from where the last one's stood.
    if (laid && !next.empty() && !entered) deal(next, nowMs);
    tracks_ = std::move(next);
    springs_ += sprang;
    if (!tilesLaid_ && !tracks_.empty()) {
        tutorialSince_ = nowMs;
        if (tutorialHeldAt_ >= 0) tutorialHeldAt_ = nowMs;
    }
    tilesLaid_ = !tracks_.empty();
}

void Motion::deal(std::map<int, Track>& next, double nowMs) {
    dealtAt_ = nowMs;
    // The old board's tiles of each colour, and the new board's, both in
    // reading order: the k-th new tile of a colour comes from the k-th old.
    auto readingOrder = [](std::vector<const Track*>& v) {
        std::sort(v.begin(), v.end(), [](const Track* a, const Track* b) { return a->y != b->y ? a->y < b->y : a->x < b->x; });
    };
    std::map<std::string, std::vector<const Track*>> before;
    for (const auto& [id, t] : tracks_) before[t.colour].push_back(&t);
    for (auto& [colour, v] : before) readingOrder(v);
    std::vector<Track*> order;
    for (auto& [id, t] : next) order.push_back(&t);
    std::sort(order.begin(), order.end(), [](const Track* a, const Track* b) { return a->y != b->y ? a->y < b->y : a->x < b->x; });
    std::map<std::string, std::size_t> taken;
    for (std::size_t i = 0; i < order.size(); ++i) {
        Track& t = *order[i];
        t.dealStart = nowMs + kDealStaggerMs * double(i) / double(std::max<std::size_t>(1, order.size() - 1));
        t.fromX = t.x, t.fromY = t.y;
        const auto& from = before[t.colour];
        if (const std::size_t k = taken[t.colour]++; k < from.size() && !reduced_) t.fromX = from[k]->x, t.fromY = from[k]->y;
    }
}

bool Motion::tutorial() const { return stage_ && tilesLaid_ && !turned_; }

void Motion::drag(std::optional<LineDrag> d, double nowMs) {
    if (d) dealtAt_ = -1e18;  // a board taken in hand stands in its cells
    // The tutorial's arrow waits while a line is dragged, as it shows, and
    // glides on from where it stood if the line is let go unturned.
    if (d && !drag_ && tutorial()) tutorialHeldAt_ = nowMs;
    if (!d && tutorialHeldAt_ >= 0) {
        tutorialSince_ += nowMs - tutorialHeldAt_;
        tutorialHeldAt_ = -1;
    }
    if (!d && drag_) {
        // Let go: each tile of the line holds where it is drawn until the
        // rules have decided, at the next frame's draw list.
        for (auto& [id, t] : tracks_) {
            int line = 0;
            if (!lineOf(t, drag_->axis, line) || line != drag_->line) continue;
            const double slide = t.axis == drag_->axis ? offsetNow(t, nowMs) : 0;
            t.axis = drag_->axis;
            t.offset = slide + followOffset(drag_->along);
            t.start = kHeld;
        }
    }
    const bool same = d.has_value() == drag_.has_value() &&
                      (!d || (d->axis == drag_->axis && d->line == drag_->line &&
                              followOffset(d->along) == followOffset(drag_->along)));
    if (!same) ++dragRevision_;
    drag_ = d;
}

Picture Motion::picture(double nowMs) const {
    Picture out;
    out.reserve(list_.size() + 9);
    out.push_back(Sprite{assets::kBackdrop, 0, 0, 0, std::nullopt, 0, true});
    const std::optional<Clip> board = boardArea();
    const bool sliding = std::any_of(tracks_.begin(), tracks_.end(), [&](const auto& track) {
        const Track& t = track.second;
        return t.start != kHeld && nowMs - t.start < kSlideMs && t.offset != 0;
    });
    for (const engine::DrawItem& item : list_) {
        if (const auto* t = std::get_if<engine::TextDraw>(&item)) {
            out.push_back(*t);
            continue;
        }
        const auto& s = std::get<engine::SpriteDraw>(item);
        if (const play::Pattern* goal = patternOf(s.sprite)) {
            // The goal picture says what it is.
            out.push_back(Sprite{s.sprite, s.image, double(s.x), double(s.y), std::nullopt, s.instance});
            out.push_back(engine::TextDraw{assets::kGoalCaption, s.x + assets::kGoalSize / 2,
                                           s.y - assets::goalLift(goal->stage) - assets::kGoalCaptionGap});
            continue;
        }
        auto it = s.instance ? tracks_.find(s.instance) : tracks_.end();
        if (it == tracks_.end() || !board) {
            out.push_back(Sprite{s.sprite, s.image, double(s.x), double(s.y), std::nullopt, s.instance});
            continue;
        }
        const Track& t = it->second;
        if (dealing(nowMs) && nowMs - t.dealStart < kDealTravelMs && s.sprite != board::kWhiteSprite) {
            // A new board's tile on its way from where its colour stood.
            const double u = std::clamp((nowMs - t.dealStart) / kDealTravelMs, 0.0, 1.0), e = easeOut(u);
            Sprite tile{s.sprite, s.image, t.fromX + (s.x - t.fromX) * e, t.fromY + (s.y - t.fromY) * e, std::nullopt,
                        s.instance};
            tile.glow = int(std::lround(kDealGlow * bump(u)));
            out.push_back(tile);
            continue;
        }
        double dx = 0, dy = 0;
        (t.axis == board::Axis::Row ? dx : dy) += offsetNow(t, nowMs);
        // The winning turn lands in colour: the flash starts as its slide ends.
        const std::string& sprite = s.sprite == board::kWhiteSprite && sliding ? t.colour : s.sprite;
        int line = 0;
        if (drag_ && lineOf(t, drag_->axis, line) && line == drag_->line)
            (drag_->axis == board::Axis::Row ? dx : dy) += followOffset(drag_->along);
        if (dx == 0 && dy == 0) {
            Sprite tile{sprite, s.image, double(s.x), double(s.y), std::nullopt, s.instance};
            if (reduced_ && sprite == board::kWhiteSprite) {
                // No white frame: the tile's colour, lit and dimmed again over the flash.
                tile.sprite = t.colour;
                const double u = std::clamp((nowMs - t.whiteSince) / kFlashMs, 0.0, 1.0);
                tile.glow = int(std::lround(kFlashGlow * bump(u)));
            }
            out.push_back(tile);
            continue;
        }
        // Round the ring: the tile's place along its line, and a second copy
        // where it straddles an end, both cut to the board.
        const double spanX = board->right - board->left, spanY = board->bottom - board->top;
        auto wrap = [](double v, double lo, double span) { return lo + std::fmod(std::fmod(v - lo, span) + span, span); };
        const double x = dx != 0 ? wrap(s.x + dx, board->left, spanX) : s.x;
        const double y = dy != 0 ? wrap(s.y + dy, board->top, spanY) : s.y;
        const double xs[2] = {x, x - spanX}, ys[2] = {y, y - spanY};
        const int nx = dx != 0 && x + core::kCellPitch > board->right ? 2 : 1;
        const int ny = dy != 0 && y + core::kCellPitch > board->bottom ? 2 : 1;
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j) out.push_back(Sprite{sprite, s.image, xs[i], ys[j], board, s.instance});
    }
    if (tutorial() && board) {
        // Under the board: the tutorial's arrow glides right and back, easing, with the text below it.
        const double since = (tutorialHeldAt_ >= 0 ? tutorialHeldAt_ : nowMs) - tutorialSince_;
        const double phase =
            since < kTutorialCycles * kTutorialCycleMs && !reduced_ ? std::fmod(since, kTutorialCycleMs) / kTutorialCycleMs : 0;
        const double glide = kTutorialGlide * easeOut(phase < 0.5 ? phase * 2 : 2 - phase * 2);
        const double mid = (board->left + board->right) / 2;
        out.push_back(Sprite{kTutorialSprite, 0, mid - kTutorialGlide / 2 + glide, board->bottom + 44, std::nullopt, 0});
        out.push_back(engine::TextDraw{kTutorialText, int(mid), int(board->bottom) + 76});
    }
    return out;
}

bool Motion::tutorialGliding(double nowMs) const {
    return tutorial() && !reduced_ && tutorialHeldAt_ < 0 && nowMs - tutorialSince_ < kTutorialCycles * kTutorialCycleMs;
}

bool Motion::moving(double nowMs) const {
    if (dealing(nowMs)) return true;
    for (const auto& [id, t] : tracks_)
        if (t.start == kHeld || (reduced_ && nowMs - t.whiteSince < kFlashMs)) return true;
    if (tutorialGliding(nowMs)) return true;
    for (const auto& [id, t] : tracks_)
        if (nowMs - t.start < kSlideMs && t.offset != 0) return true;
    return false;
}

std::optional<Clip> Motion::movingArea(double nowMs) const {
    const std::optional<Clip> board = boardArea();
    if (!board) return std::nullopt;
    if (dealing(nowMs)) return board;  // a new board's tiles go anywhere on it
    std::optional<Clip> out;
    auto add = [&](board::Axis axis, double cell) {
        const Clip band = axis == board::Axis::Row ? Clip{board->left, cell, board->right, cell + core::kCellPitch}
                                                   : Clip{cell, board->top, cell + core::kCellPitch, board->bottom};
        out = out ? united(*out, band) : band;
    };
    if (drag_) {
        const auto& cells = drag_->axis == board::Axis::Row ? stage_->rowY : stage_->columnX;
        if (drag_->line >= 1 && drag_->line <= stage_->size) add(drag_->axis, cells[drag_->line - 1]);
    }
    for (const auto& [id, t] : tracks_)
        if ((t.start == kHeld || nowMs - t.start < kSlideMs) && t.offset != 0)
            add(t.axis, t.axis == board::Axis::Row ? t.y : t.x);
    return out;
}

std::optional<Clip> Motion::boardArea() const {
    if (!stage_) return std::nullopt;
    const double left = stage_->columnX[0], top = stage_->rowY[0];
    const double size = stage_->size * core::kCellPitch;
    return Clip{left, top, left + size, top + size};
}

}  // namespace present
