#pragma once

#include <array>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "core/snapshot.hpp"
#include "session/keeper.hpp"

namespace platform {

// The session file's default place: $XDG_STATE_HOME/quorvane/session.json,
// or ~/.local/state/quorvane/session.json; empty when neither is known.
std::string defaultSessionPath();

// The puzzles in progress, kept in one file between runs:
// - a missing file means nothing to continue;
// - one of another version, or corrupt, is dropped (removed) with one line
//   on `warn`, and play goes on as a fresh start; one that cannot be read
//   is left alone, said the same way;
// - a save takes the file's lock, reads the file again and changes only
//   the stages whose puzzle this copy changed since it last read or wrote
//   them; another window's puzzles are kept. The write is atomic (a
//   temporary file beside it, fsynced, renamed over it); with nothing left
//   to keep the file is removed; a save that fails is said once.
class SessionFile {
public:
    SessionFile(std::string path, std::ostream& warn) : path_(std::move(path)), warn_(warn) {}

    std::vector<core::Snapshot> load();
    void save(const std::vector<core::Snapshot>& puzzles);
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::ostream& warn_;
    bool warned_ = false;
    // This copy's puzzle on each stage as it last read or wrote it.
    session::KeptTexts base_;
};

// Saves the puzzles on a thread of its own: a save syncs the disk twice,
// which can take a frame's time many times over, and a window keeps its
// puzzles while it is played (every few seconds, and whenever it loses the
// focus). Only the newest puzzles given are written; the last is written
// before the saver goes. The file is the saver's alone while it lives.
class SessionSaver {
public:
    explicit SessionSaver(SessionFile& file);
    ~SessionSaver();  // writes what is pending, then joins
    SessionSaver(const SessionSaver&) = delete;
    SessionSaver& operator=(const SessionSaver&) = delete;
    void save(std::vector<core::Snapshot> puzzles);

private:
    SessionFile& file_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<std::vector<core::Snapshot>> pending_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace platform
