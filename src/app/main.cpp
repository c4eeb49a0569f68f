#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ads/local_service.hpp"
#include "app/options.hpp"
#include "game/quorvane.hpp"
#include "platform/headless/runner.hpp"
#include "platform/desktop/desktop.hpp"
#include "platform/shared/safe_file.hpp"
#include "platform/shared/text.hpp"

#ifndef QUORVANE_VERSION
#define QUORVANE_VERSION "0.0.0"
#endif
#ifndef QUORVANE_FONT_FILE
#define QUORVANE_FONT_FILE "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif

namespace {

int fail(const std::string& what) {
    std::cerr << "quorvane: " << what << "\n";
    return 2;
}

// What is wrong with the font file, or nothing: it must be a regular file
// that opens (a FIFO would hang the first text).
std::optional<std::string> badFont(const std::string& path) {
    const platform::FileRead r = platform::readRegularFile(path, 0);
    if (r.status == platform::FileRead::Ok || r.status == platform::FileRead::TooLarge) return std::nullopt;
    return "cannot read the font file " + platform::quoted(path) + ": " + r.error;
}

// The end of a run that kept records: a save that failed at any time makes
// it a failure, said last.
int endStatus(int status, const platform::RecordsFile* records) {
    if (status != 0 || !records || records->failure().empty()) return status;
    std::cerr << "quorvane: the records were not all saved during this run (" << records->failure() << ")\n";
    return 1;
}

int headless(const app::Options& o) {
    platform::RunnerOptions ro;
    ro.seed = o.seed;
    ro.displayWidth = o.displayWidth, ro.displayHeight = o.displayHeight;
    ro.room = o.room;
    ro.fontPath = o.fontPath;
    ro.debugLog = o.debugLog;
    ro.safeArea = o.safeArea;
    ro.today = app::todayOf(o);
    if (o.recordsFile && !o.noRecords) ro.recordsFile = *o.recordsFile;
    if (!o.script || *o.script == "-") {
        platform::Runner runner(ro, std::cout, std::cerr);
        return runner.run(std::cin);
    }
    // A script is a file or a pipe with lines in it: a folder or a device
    // is named as what it is.
    struct stat st;
    if (stat(o.script->c_str(), &st) != 0)
        return fail("cannot read the script " + platform::quoted(*o.script) + ": " + std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return fail("the script " + platform::quoted(*o.script) + " is a folder, not a file");
    if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode))
        return fail("the script " + platform::quoted(*o.script) + " is a device, not a file");
    std::ifstream in(*o.script);
    if (!in) return fail("cannot read the script " + platform::quoted(*o.script) + ": " + std::strerror(errno));
    platform::Runner runner(ro, std::cout, std::cerr);
    return runner.run(in);
}

int windowed(const app::Options& o) {
    if (const auto bad = badFont(o.fontPath)) return fail(*bad);
    const auto mode = o.ads == "fail" ? ads::LocalService::Mode::Fail
                      : o.ads == "off" ? ads::LocalService::Mode::Off
                                       : ads::LocalService::Mode::Ok;
    ads::LocalService ads(mode);
    game::Quorvane game(ads);
    if (o.seed) game.engine.random().seed(*o.seed);
    if (o.debugLog) game.engine.logSink = [](const std::string& line) { std::cerr << line << std::endl; };
    const std::string recordsPath = o.noRecords ? "" : o.recordsFile ? *o.recordsFile : platform::defaultRecordsPath();
    if (!o.noRecords)
        for (const char* name : {"XDG_DATA_HOME", "XDG_STATE_HOME"})
            if (const std::string note = platform::xdgNote(name); !note.empty()) std::cerr << "quorvane: " << note << "\n";
    std::optional<platform::RecordsFile> records;
    if (!recordsPath.empty()) {
        records.emplace(recordsPath, std::cerr,
                        o.recordsFile ? platform::RecordsFile::Origin::Chosen : platform::RecordsFile::Origin::Default);
        records->load();
        if (!records->refused().empty()) return fail(records->refused());
    } else if (!o.noRecords) {
        std::cerr << "quorvane: neither XDG_DATA_HOME (as an absolute path) nor HOME is set, so there is nowhere to "
                     "keep the records; playing on without them\n";
    }
    // The puzzles in progress go with the records: none without them.
    const std::string sessionPath = o.noRecords ? "" : platform::defaultSessionPath();
    std::optional<platform::SessionFile> session;
    if (!sessionPath.empty()) session.emplace(sessionPath, std::cerr);
    try {
        platform::DesktopOptions d;
        d.fontPath = o.fontPath, d.quitAfterFrames = o.quitAfterFrames, d.timing = o.timing;
        d.records = records ? &*records : nullptr;
        d.session = session ? &*session : nullptr;
        d.reducedMotion = o.reducedMotion;
        d.virtualPad = o.virtualPad;
        d.today = app::todayOf(o);
        d.todayFixed = o.today.has_value();
        d.windowWidth = o.windowWidth;
        d.windowHeight = o.windowHeight;
        platform::Desktop desktop(game, d, &ads);
        game.start(o.room.empty() ? game::Quorvane::firstRoom() : o.room);
        while (desktop.tick()) {
        }
    } catch (const std::runtime_error& e) {
        std::cerr << "quorvane: " << e.what() << "\n";
        return 1;
    }
    return endStatus(0, records ? &*records : nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    // A reader that closes a pipe makes writes fail (and the run stop with a
    // message and status 1) instead of killing the process, in every mode.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParseResult parsed = app::parseOptions(args, QUORVANE_FONT_FILE);
    if (!parsed.error.empty()) return fail(parsed.error + "\nTry 'quorvane --help'.");
    const app::Options& o = parsed.options;
    if (o.help || o.version) {
        std::cout << (o.help ? app::helpText() : std::string("quorvane ") + QUORVANE_VERSION + "\n") << std::flush;
        // A full disk or a closed pipe under standard output is a failure.
        if (!std::cout) return std::cerr << "quorvane: cannot write standard output: " << std::strerror(errno) << "\n", 1;
        return 0;
    }
    if (!o.room.empty()) {
        ads::RecordingService probe;
        game::Quorvane game(probe);
        if (!game.engine.hasRoom(o.room)) {
            std::string rooms;
            for (const auto& r : game.engine.roomNames()) rooms += " " + r;
            return fail("--room: no room named " + platform::quoted(o.room) + "; the rooms are:" + rooms);
        }
    }
    return o.headless ? headless(o) : windowed(o);
}
