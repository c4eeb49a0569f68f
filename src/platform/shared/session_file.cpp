/*
 * Keeps the puzzles in progress in one file between runs and moves the slow disk work off the
 * caller's thread. A load reads the file and remembers each stage's text in base_; a save compares
 * the current texts with base_, and only on a difference takes the lock, rereads the file, merges
 * and writes. SessionSaver hands the newest list to its thread through pending_, guarded by
 * mutex_. Load before the saver is made, since its thread then uses the same base_ without a lock.
 */
#include "platform/shared/session_file.hpp"

#include <algorithm>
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
    // A relative XDG_STATE_HOME is passed over for HOME, as a path relative to the working
    // directory would change with where the game is started.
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
        warn_ << "quorvane: cannot read the saved puzzles in " << quoted(path_) << " (" << read.error << "); starting fresh"
              << std::endl;
        return {};
    }
    const std::string& text = read.text;
    std::vector<core::Snapshot> puzzles;
    if (auto e = parseSession(text, puzzles)) {
        warn_ << "quorvane: dropped the saved puzzles in " << quoted(path_) << " (" << escaped(*e) << "); starting fresh"
              << std::endl;
        unlink(path_.c_str());
        return {};
    }
    // Set only after a good parse: after any other outcome base_ stays as it was, empty texts in a
    // new SessionFile.
    base_ = keptTexts(puzzles);  // no write until something changes
    return puzzles;
}


void SessionFile::save(const std::vector<core::Snapshot>& puzzles) {
    const session::KeptTexts mine = keptTexts(puzzles);
    if (mine == base_) return;  // nothing of this copy's changed: the file is another's to change
    // A failure leaves base_ alone, so the next save still sees a difference and tries again;
    // warned_ silences only the repeated message.
    auto fail = [&](const std::string& error) {
        if (!warned_) warn_ << "quorvane: " << error << "; the puzzle in progress is not kept" << std::endl;
        warned_ = true;
    };
    if (!makeFolders(folderOf(path_))) return fail("cannot make " + quoted(folderOf(path_)) + ": " + std::strerror(errno));
    const FileLock lock(path_);
    if (!lock.held()) return fail(lock.error());
    // What is there now: another window may have kept a puzzle since. A
    // corrupt or foreign file is written over, as a load would drop it.
    std::vector<core::Snapshot> stored;
    const FileRead read = readRegularFile(path_, kMaxSnapshotBytes * 3);
    if (read.status == FileRead::Ok) {
        if (parseSession(read.text, stored)) stored.clear();
    } else if (read.status != FileRead::Missing) {
        return fail("cannot read " + quoted(path_) + " (" + read.error + ")");
    }
    const std::vector<core::Snapshot> keep = *session::mergeKept(stored, puzzles, base_, mine);
    if (keep.empty()) {
        if (unlink(path_.c_str()) != 0 && errno != ENOENT) return fail("cannot remove " + quoted(path_) + ": " + std::strerror(errno));
    } else if (const auto e = writeFileAtomically(path_, sessionText(keep) + "\n")) {
        return fail("cannot write " + quoted(path_) + ": " + *e);
    }
    // Takes this copy's texts, not the merged ones, so a puzzle from another window never counts
    // as a change made here.
    base_ = mine;
}

SessionSaver::SessionSaver(SessionFile& file) : file_(file) {
    thread_ = std::thread([this] {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return pending_ || stop_; });
            // Looked at before stop_, so a list handed over just before the destructor is still
            // written; the thread ends only once nothing is pending.
            if (pending_) {
                const std::vector<core::Snapshot> next = std::move(*pending_);
                pending_.reset();
                // Unlocked while the disk is busy, so save() can replace pending_ without waiting
                // for the write.
                lock.unlock();
                file_.save(next);
                lock.lock();
            } else {
                return;
            }
        }
    });
}

SessionSaver::~SessionSaver() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void SessionSaver::save(std::vector<core::Snapshot> puzzles) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        pending_ = std::move(puzzles);
    }
    wake_.notify_one();
}

}  // namespace platform
