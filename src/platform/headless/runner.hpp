#pragma once

#include <array>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "ads/recording_service.hpp"
#include "game/quorvane.hpp"
#include "platform/shared/records_file.hpp"
#include "platform/shared/text.hpp"
#include "session/session.hpp"

namespace platform {

// The most frames one `frames` line may ask for.
inline constexpr long kMaxFrames = 1'000'000'000;
// The most events kept between two `state` lines; the state says how many
// more were dropped.
inline constexpr std::size_t kMaxEvents = 10'000;

// The longest script line read: a longer one stops the run.
inline constexpr std::size_t kMaxScriptLine = 64 * 1024;

// A `frames` count: a whole number from 1 to kMaxFrames, written plainly.
bool parseFrameCount(const std::string& text, long& n);


struct RunnerOptions {
    std::optional<unsigned long long> seed;  // none: seeded from the system's entropy
    int displayWidth = 720;
    int displayHeight = 1280;
    std::string room;  // empty: the first room
    std::string fontPath;
    bool debugLog = false;  // also write the debug log to `err`
    std::string recordsFile;  // empty: no records kept
    std::array<int, 4> safeArea{};  // the display's safe-area insets: left, top, right, bottom
    core::Date today;               // the day the day's puzzles are drawn from
    // Told what the rules did, after each frame (a test listens).
    std::function<void(const core::Events&)> told;
};

// The scripted runner: the whole game with no window and no audio device,
// driven one script line at a time. Prints `state` lines on `out` (flushed
// at once, so another program can drive it through a pipe) and stops at the
// first bad line with "script:LINE: what is wrong" on `err`.
class Runner {
public:
    Runner(RunnerOptions options, std::ostream& out, std::ostream& err);
    ~Runner();

    // Runs the script to its end; returns the exit status (0, or 2 for a bad line).
    int run(std::istream& script);

    core::Game& game() { return *game_; }
    // The picture a screenshot would show now.
    present::Picture picture();
    const core::Game& game() const { return *game_; }
    ads::RecordingService& ads() { return ads_; }

private:
    // Carries out one line; an error message when it does not fit.
    std::optional<std::string> execute(const std::string& line, int lineNo);
    std::optional<std::string> runFrames(long n);
    std::optional<std::string> screenshot(const std::string& file);
    std::optional<std::string> save(const std::string& file);
    std::optional<std::string> load(const std::string& file);
    // A new session on the game as it is, with the records and sound setting kept.
    void makeSession(const std::optional<session::Saved>& kept);
    // The `layout` line: what is drawn, as screen boxes.
    nlohmann::ordered_json layoutJson();
    void event(nlohmann::ordered_json e);
    double clockMs() const;

    RunnerOptions options_;
    std::ostream& out_;
    std::ostream& err_;
    ads::RecordingService ads_;
    std::unique_ptr<game::Quorvane> game_;
    // The same session as the window's, on game time: `key` lines, and what
    // a screenshot shows (slides, the win card, hints and all).
    std::unique_ptr<session::Session> session_;
    std::unique_ptr<RecordsFile> records_;
    nlohmann::ordered_json events_ = nlohmann::ordered_json::array();
    long droppedEvents_ = 0;
    std::string systemError_;  // a write the system refused: the run stops with status 1
};

}  // namespace platform
