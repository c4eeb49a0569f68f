#include "platform/shared/session_file.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "platform/shared/safe_file.hpp"
#include "platform/shared/snapshot_json.hpp"
#include "platform/shared/text.hpp"

namespace platform {

std::string defaultSessionPath() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && *state == '/') return std::string(state) + "/quorvane/session.json";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/state/quorvane/session.json";
    return {};
}

std::vector<core::Snapshot> SessionFile::load() {
    removeStaleTemporaries(path_);
    const FileRead read = readRegularFile(path_, kMaxSnapshotBytes * 3);
    if (read.status == FileRead::Missing) return {};
    if (read.status != FileRead::Ok) {
        warn_ << "quorvane: cannot read the saved puzzles in " << path_ << " (" << read.error << "); starting fresh"
              << std::endl;
        return {};
    }
    const std::string& text = read.text;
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
    std::optional<std::string> error;
    if (!makeFolders(folderOf(path_))) error = "cannot make " + platform::quoted(folderOf(path_)) + ": " + std::strerror(errno);
    else if (const auto e = writeFileAtomically(path_, text + "\n")) error = "cannot write " + platform::quoted(path_) + ": " + *e;
    if (error) {
        if (!warned_) warn_ << "quorvane: " << *error << "; the puzzle in progress is not kept" << std::endl;
        warned_ = true;
        return;
    }
    written_ = text;
}

}  // namespace platform
