#include "platform/headless/runner.hpp"

#include <charconv>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/headless/screenshot.hpp"
#include "platform/shared/safe_file.hpp"
#include "platform/shared/snapshot_json.hpp"
#include "platform/shared/state_json.hpp"

namespace platform {

using json = nlohmann::ordered_json;

namespace {

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

template <class T>
bool parseWhole(const std::string& s, T& v) {
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, v);
    return ec == std::errc() && ptr == end;
}

bool parseNumber(const std::string& s, double& v) {
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, v);
    return ec == std::errc() && ptr == end && std::isfinite(v);
}

// A pointer position must lie in the room.
std::optional<std::string> parsePoint(const std::vector<std::string>& w, engine::Point& p) {
    if (w.size() != 3) return w[0] + " takes X and Y";
    if (!parseWhole(w[1], p.x) || !parseWhole(w[2], p.y)) return w[0] + ": X and Y must be whole numbers";
    if (p.x < 0 || p.x >= engine::kRoomWidth || p.y < 0 || p.y >= engine::kRoomHeight)
        return w[0] + ": (" + w[1] + ", " + w[2] + ") is outside the room (0..719, 0..1279)";  // whole numbers only
    return std::nullopt;
}

// The finger a `tap` line puts down and lifts.
constexpr long kTapFinger = 1;

}  // namespace

bool parseFrameCount(const std::string& text, long& n) {
    return parseWhole(text, n) && n >= 1 && n <= kMaxFrames;
}

Runner::Runner(RunnerOptions options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err), game_(std::make_unique<game::Quorvane>(ads_)) {
    engine::Engine& eng = game_->engine;
    if (options_.seed) eng.random().seed(*options_.seed);
    eng.setDisplaySize(options_.displayWidth, options_.displayHeight);
    eng.soundSink = [this](const std::string& name) {
        event({{"frame", game_->engine.frame()}, {"kind", "sound"}, {"name", name}});
    };
    eng.logSink = [this](const std::string& text) {
        event({{"frame", game_->engine.frame()}, {"kind", "log"}, {"text", text}});
        if (options_.debugLog) err_ << text << std::endl;
    };
    ads_.keepCalls = false;  // the events report them; nothing more is kept
    ads_.onCall = [this](const ads::RecordingService::Call& c) { event(adCallJson(game_->engine.frame(), c)); };
    game_->start(options_.room.empty() ? game::Quorvane::firstRoom() : options_.room);
    std::optional<session::Saved> kept;
    if (!options_.recordsFile.empty()) {
        records_ = std::make_unique<RecordsFile>(options_.recordsFile, err_, RecordsFile::Origin::Chosen);
        kept = records_->load();
    }
    makeSession(kept);
}

void Runner::makeSession(const std::optional<session::Saved>& kept) {
    session_.reset();
    session::Session::Options o;
    o.told = options_.told;
    o.today = options_.today;
    session_ = std::make_unique<session::Session>(*game_, std::move(o), clockMs());
    // The display is the screen the game is laid out and drawn on.
    present::Screen screen;
    screen.width = options_.displayWidth, screen.height = options_.displayHeight;
    screen.safe = {double(options_.safeArea[0]), double(options_.safeArea[1]), double(options_.safeArea[2]),
                   double(options_.safeArea[3])};
    session_->setScreen(screen);
    if (kept) session_->load(*kept);
    session_->afterFrame = [this] {
        if (records_)
            if (const auto keep = session_->takeSave()) records_->save(*keep);
    };
}

// The runner's clock for the presentation layer: game time, so a screenshot
// one frame after a release shows the line a frame into its slide.
double Runner::clockMs() const { return double(game_->engine.frame()) * 1000.0 / engine::kFramesPerSecond; }

Runner::~Runner() = default;

void Runner::event(json e) {
    if (events_.size() >= kMaxEvents) {
        ++droppedEvents_;
        return;
    }
    events_.push_back(std::move(e));
}

int Runner::run(std::istream& script) {
    if (records_ && !records_->refused().empty()) {
        err_ << "quorvane: " << records_->refused() << std::endl;
        return 2;
    }
    int lineNo = 0;
    bool tooLong = false;
    // A line ends at a newline, a CR LF or a lone CR; one longer than
    // kMaxScriptLine is not read on.
    auto next = [&](std::string& line) {
        line.clear();
        bool any = false;
        for (int c; (c = script.get()) != std::char_traits<char>::eof();) {
            any = true;
            if (c == '\n') return true;
            if (c == '\r') {
                if (script.peek() == '\n') script.get();
                return true;
            }
            if (line.size() >= kMaxScriptLine) return tooLong = true;
            line += char(c);
        }
        return any;
    };
    for (std::string line; next(line);) {
        ++lineNo;
        // A byte order mark, as some editors write, is no part of the first command.
        if (lineNo == 1 && line.rfind("\xef\xbb\xbf", 0) == 0) line.erase(0, 3);
        if (tooLong) {
            out_.flush();
            err_ << "script:" << lineNo << ": the line is longer than " << kMaxScriptLine << " bytes" << std::endl;
            return 2;
        }
        errno = 0;
        // Text from outside is checked where it comes in: nothing later
        // (a state line, a save) meets bytes it cannot write.
        const auto error = isUtf8(line) ? execute(line, lineNo)
                                        : std::optional<std::string>("the line is not UTF-8 text: " + platform::quoted(line));
        if (!systemError_.empty()) {
            err_ << "quorvane: " << systemError_ << " (script line " << lineNo << ")" << std::endl;
            return 1;
        }
        if (error) {
            out_.flush();
            err_ << "script:" << lineNo << ": " << *error << std::endl;
            return 2;
        }
        // Whoever reads the output has gone, or the disk under it is full.
        if (!out_) {
            const int e = errno;
            err_ << "quorvane: cannot write standard output at script line " << lineNo << ": "
                 << (e == EPIPE || e == 0 ? "the reader closed it" : std::strerror(e)) << "; stopping" << std::endl;
            return 1;
        }
    }
    // A records save that failed at any time fails the run, said last.
    if (records_ && !records_->failure().empty()) {
        err_ << "quorvane: the records were not all saved during this run (" << records_->failure() << ")"
             << std::endl;
        return 1;
    }
    return 0;
}

std::optional<std::string> Runner::execute(const std::string& line, int lineNo) {
    // Blank lines and comments are skipped before any splitting.
    const std::size_t first = line.find_first_not_of(" \t\v\f");
    if (first == std::string::npos || line[first] == '#') return std::nullopt;
    const std::vector<std::string> w = words(line);
    if (w.empty()) return std::nullopt;
    const std::string& cmd = w[0];
    engine::Engine& eng = game_->engine;

    if (cmd == "frames") {
        long n = 0;
        if (w.size() != 2) return "frames takes one count";
        if (!parseFrameCount(w[1], n))
            return "frames: the count must be a whole number from 1 to " + std::to_string(kMaxFrames) + ", not " +
                   quoted(w[1]);
        // Every frame a run reaches can be saved and loaded again.
        if (n > engine::kMaxFrame - eng.frame())
            return "frames: " + w[1] + " more frames would take the game past frame " +
                   std::to_string(engine::kMaxFrame) + ", the last a game can reach (it is at frame " +
                   std::to_string(eng.frame()) + ")";
        return runFrames(n);
    }
    if (cmd == "press" || cmd == "release") {
        engine::Point p;
        if (auto e = parsePoint(w, p)) return e;
        eng.pointer(cmd == "press" ? engine::PointerKind::Press : engine::PointerKind::Release, p);
        return std::nullopt;
    }
    if (cmd == "tap") {
        // A finger's tap at a display point, through the session's input as
        // the window's and the page's taps go, at once, between frames.
        double x = 0, y = 0;
        if (w.size() != 3) return "tap takes X and Y";
        if (!parseNumber(w[1], x) || !parseNumber(w[2], y)) return "tap: X and Y must be numbers";
        if (x < 0 || x >= options_.displayWidth || y < 0 || y >= options_.displayHeight)
            return "tap: (" + w[1] + ", " + w[2] + ") is outside the display (0.." +
                   std::to_string(options_.displayWidth) + " by 0.." + std::to_string(options_.displayHeight) + ")";
        session_->fingerDown(kTapFinger, x, y, clockMs());
        session_->fingerUp(kTapFinger, x, y, clockMs());
        return std::nullopt;
    }
    if (cmd == "random") {
        int v = 0;
        if (w.size() != 2) return "random takes one value";
        if (!parseWhole(w[1], v)) return "random: " + quoted(w[1]) + " is not a whole number";
        eng.random().force(v, lineNo);
        return std::nullopt;
    }
    if (cmd == "ad-result") {
        if (w.size() != 3 && w.size() != 5) return "ad-result takes TYPE LOADED, or TYPE LOADED WIDTH HEIGHT";
        if (w[2] != "true" && w[2] != "false") return "ad-result: LOADED must be true or false, not " + quoted(w[2]);
        engine::ServiceEvent ev;
        ev.set("type", w[1]).set("loaded", w[2] == "true");
        if (w.size() == 5) {
            double width = 0, height = 0;
            // What a display can hold: no banner is wider or taller.
            constexpr double kMaxSide = 100'000;
            if (!parseNumber(w[3], width) || !parseNumber(w[4], height) || width < 0 || height < 0 ||
                width > kMaxSide || height > kMaxSide)
                return "ad-result: WIDTH and HEIGHT must be numbers from 0 to 100000";
            ev.set("width", width).set("height", height);
        }
        eng.deliver(std::move(ev));
        return std::nullopt;
    }
    if (cmd == "undo" || cmd == "redo" || cmd == "restart") {
        // As the window's keys: at once, between frames; nothing when there
        // is nothing to take back or make again.
        if (w.size() != 1) return cmd + " takes nothing";
        if (cmd == "undo") session_->undo();
        else if (cmd == "redo") session_->redo();
        else session_->restart();
        return std::nullopt;
    }
    if (cmd == "key") {
        // As the window's keys, through the same session: at once, between
        // frames. A name, after "shift+" and "ctrl+" when they are held.
        if (w.size() != 2) return "key takes one key name";
        std::string_view name = w[1];
        bool shift = false, ctrl = false;
        for (bool more = true; more;) {
            more = false;
            if (name.rfind("shift+", 0) == 0) name.remove_prefix(6), shift = more = true;
            if (name.rfind("ctrl+", 0) == 0) name.remove_prefix(5), ctrl = more = true;
        }
        if (const auto k = session::keyNamed(name, shift, ctrl)) {
            session_->key(*k, clockMs());
            return std::nullopt;
        }
        return "key: unknown key " + quoted(w[1]) +
               " (left, right, up, down, shift+ an arrow, tab, shift+tab, enter, space, escape, h, u, r, m, b, s, ctrl+z)";
    }
    if (cmd == "pad") {
        // A gamepad's button, through the same session: pressed and let go,
        // or only `down` or `up`, at once, between frames.
        if (w.size() < 2 || w.size() > 3 || (w.size() == 3 && w[2] != "down" && w[2] != "up"))
            return "pad takes a button name and, if it is only pressed or let go, down or up";
        const auto b = session::padButtonNamed(w[1]);
        if (!b) return "pad: unknown button " + quoted(w[1]) + " (a, b, x, y, start, leftshoulder, rightshoulder, dpup, dpdown, dpleft, dpright)";
        if (w.size() == 2 || w[2] == "down") session_->pad(*b, true, clockMs());
        if (w.size() == 2 || w[2] == "up") session_->pad(*b, false, clockMs());
        return std::nullopt;
    }
    if (cmd == "state") {
        if (w.size() != 1) return "state takes nothing";
        json s = stateJson(*game_, ads_);
        s["events"] = std::move(events_);
        events_ = json::array();
        if (droppedEvents_ > 0) s["events_dropped"] = droppedEvents_;
        droppedEvents_ = 0;
        out_ << s.dump() << std::endl;
        return std::nullopt;
    }
    if (cmd == "layout") {
        if (w.size() != 1) return "layout takes nothing";
        out_ << layoutJson().dump() << std::endl;
        return std::nullopt;
    }
    if (cmd == "screenshot" || cmd == "save" || cmd == "load") {
        // The file name is the rest of the line, so it may hold spaces.
        if (w.size() < 2) return cmd + " takes a file name";
        const std::size_t at = line.find(w[1], line.find(cmd) + cmd.size());
        std::string file = line.substr(at);
        while (!file.empty() && (file.back() == ' ' || file.back() == '\t')) file.pop_back();
        if (cmd == "save") return save(file);
        if (cmd == "load") return load(file);
        return screenshot(file);
    }
    return "unknown command " + quoted(cmd);
}

std::optional<std::string> Runner::runFrames(long n) {
    engine::Random& rnd = game_->engine.random();
    for (long i = 0; i < n; ++i) {
        session_->step(double(game_->engine.frame() + 1) * present::kFrameMs);
        if (const auto& m = rnd.misfit()) {
            std::string msg = "random value " + std::to_string(m->value) + " (script line " + std::to_string(m->tag) +
                              ") is outside the range " + std::to_string(m->lo) + " to " + std::to_string(m->hi) +
                              " of the draw in frame " + std::to_string(game_->engine.frame());
            rnd.clearMisfit();
            return msg;
        }
    }
    return std::nullopt;
}

present::Picture Runner::picture() {
    // As a window shows it, the sound toggle too (the runner plays no sound).
    return session_->peek(clockMs());
}

json Runner::layoutJson() {
    const present::Layout layout = session_->layout();
    json items = json::array();
    auto box = [](double x, double y, double w, double h) {
        auto r = [](double v) { return std::round(v * 10) / 10; };
        return json::array({r(x), r(y), r(w), r(h)});
    };
    // A menu's screen covers the picture: only its parts are seen.
    if (!session_->screenUp())
        for (const present::LaidItem& i : present::laidItems(picture(), layout, game_->catalogue))
            items.push_back({{"name", i.name}, {"box", box(i.x, i.y, i.w, i.h)}});
    for (const present::LaidItem& i : session_->overItems())
        items.push_back({{"name", i.name}, {"box", box(i.x, i.y, i.w, i.h)}});
    // The banner, where the game moved it, below the safe area's top.
    if (const auto& b = ads_.banner())
        items.push_back({{"name", "banner"}, {"box", box(b->x, b->y + options_.safeArea[1], b->width, b->height)}});
    return {{"display", {options_.displayWidth, options_.displayHeight}},
            {"safe", {options_.safeArea[0], options_.safeArea[1], options_.safeArea[2], options_.safeArea[3]}},
            {"items", std::move(items)}};
}

std::optional<std::string> Runner::save(const std::string& file) {
    out_.flush();  // a save to standard output comes after what was printed
    // A file the system would not take is its failure, not the script's.
    const session::Memory memory = session_->memory();
    if (const auto e = writeFileAtomically(file, snapshotText(core::takeSnapshot(*game_), &memory) + "\n"))
        systemError_ = "cannot write " + quoted(file) + ": " + *e;
    return std::nullopt;
}

std::optional<std::string> Runner::load(const std::string& file) {
    const FileRead read = readRegularFile(file, kMaxSnapshotBytes);
    if (read.status == FileRead::Missing) return "load: " + quoted(file) + " does not exist";
    if (read.status != FileRead::Ok) return "load: cannot read " + quoted(file) + ": " + read.error;
    core::Snapshot snapshot;
    session::Memory memory;
    auto e = parseSnapshot(read.text, snapshot, &memory);
    if (!e) e = session::Session::checkMemory(memory, snapshot.engine.room);
    if (!e) e = core::restoreSnapshot(*game_, snapshot);
    if (e) return "load: " + quoted(file) + " is not a snapshot to load: " + escaped(*e);
    // What was reported of the game that was replaced goes with it; the
    // session starts afresh on the loaded game, keeping the records.
    events_ = json::array();
    droppedEvents_ = 0;
    std::optional<session::Saved> kept;
    if (records_) kept = session_->saved();
    makeSession(kept);
    session_->restoreMemory(std::move(memory));  // checked above
    return std::nullopt;
}

std::optional<std::string> Runner::screenshot(const std::string& file) {
    out_.flush();  // a picture to standard output comes after what was printed
    std::string error;
    const present::Picture picture = this->picture();
    if (!writeScreenshot(picture, session_->layout(), options_.displayWidth, options_.displayHeight, game_->catalogue,
                         options_.fontPath, file, error, session_->overPicture())) {
        // A file the system would not take is its failure, not the script's.
        if (error.rfind("cannot write ", 0) == 0) systemError_ = error;
        return error;
    }
    return std::nullopt;
}

}  // namespace platform
