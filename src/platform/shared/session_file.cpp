#include "platform/shared/session_file.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <unistd.h>

#include "platform/shared/atomic_file.hpp"
#include "platform/shared/snapshot_json.hpp"

namespace platform {

std::string defaultSessionPath() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && *state == '/') return std::string(state) + "/quorvane/session.json";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/state/quorvane/session.json";
    return {};
}

namespace {

// Temporary files of saves that a kill cut short, a minute old or more.
void removeStaleTemporaries(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path file(path);
    const std::string prefix = file.filename().string() + ".tmp-";
    std::error_code ec;
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(1);
    for (fs::directory_iterator it(file.parent_path().empty() ? "." : file.parent_path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code e;
        if (name.rfind(prefix, 0) == 0 && it->is_regular_file(e) && it->last_write_time(e) < old)
            fs::remove(it->path(), e);
    }
}

}  // namespace

std::vector<core::Snapshot> SessionFile::load() {
    removeStaleTemporaries(path_);
    std::string text, error;
    switch (readWholeFile(path_, kMaxSnapshotBytes * 3, text, error)) {
        case ReadResult::Missing: return {};
        case ReadResult::Failed:
            warn_ << "quorvane: cannot read the saved puzzles in " << path_ << " (" << error << "); starting fresh"
                  << std::endl;
            return {};
        case ReadResult::Read: break;
    }
    std::vector<core::Snapshot> puzzles;
    if (auto e = parseSession(text, puzzles)) {
        warn_ << "quorvane: dropped the saved puzzles in " << path_ << " (" << *e << "); starting fresh" << std::endl;
        unlink(path_.c_str());
        return {};
    }
    written_ = sessionText(puzzles);  // as a save would write it: no write until something changes
    return puzzles;
}

void SessionFile::save(const std::vector<core::Snapshot>& puzzles) {
    if (puzzles.empty()) {
        // Nothing to continue: no file (one left by a run before included).
        if (unlink(path_.c_str()) != 0 && errno != ENOENT && !warned_) {
            warned_ = true;
            warn_ << "quorvane: cannot remove " << path_ << ": " << std::strerror(errno) << std::endl;
        }
        written_.clear();
        return;
    }
    const std::string text = sessionText(puzzles);
    if (text == written_) return;
    std::string error;
    writeFileAtomically(path_, text + "\n", error);
    if (!error.empty()) {
        if (!warned_) warn_ << "quorvane: " << error << "; the puzzle in progress is not kept" << std::endl;
        warned_ = true;
        return;
    }
    written_ = text;
}

}  // namespace platform
