#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform {

// Files of the player's that the game writes (records, snapshots,
// screenshots), written so that nothing is ever half there and no other
// file is ever touched.

// The file a path stands for once its symbolic links are followed (a
// link's target need not exist yet); the path itself when it is no link.
std::string followLinks(const std::string& path);

// The folder a path lies in ("." for a bare name).
std::string folderOf(const std::string& path);

// Writes `bytes` as the whole of the file at `path`: into a temporary file
// of a name no one else can have (the pid and random bytes, opened with
// O_EXCL and O_NOFOLLOW, so a planted link is never followed), fsynced,
// renamed over the file, the folder fsynced. A symbolic link at `path` is
// written through: the rename happens beside the link's target. A device
// or a pipe at `path` is written as it is, never replaced. Nothing when it
// works; else what went wrong, with the system's reason.
std::optional<std::string> writeFileAtomically(const std::string& path, std::string_view bytes, mode_t mode = 0600);

// Makes a folder of the player's own (0700) and its parents where missing;
// false with errno set when it cannot (ENOTDIR: a plain file stands there).
bool makeFolders(const std::string& folder);

// Removes the temporary files that writes to `path` left behind when they
// were killed: ours only (our user's plain files), older than a minute.
void removeStaleTemporaries(const std::string& path);

// What reading a file found.
struct FileRead {
    enum Status { Ok, Missing, NotRegular, TooLarge, Error } status = Error;
    std::string text;   // when Ok
    std::string error;  // when not Ok or Missing: the system's reason, or what the file is
};
// Reads a regular file of at most `maxBytes`. Opened without blocking and
// checked before anything is read, so a FIFO or a device is an error, never
// a hang.
FileRead readRegularFile(const std::string& path, std::size_t maxBytes);

// The longest a writer waits for another copy's lock before it says the
// save failed and plays on.
inline constexpr double kLockWaitMs = 2000;

// An advisory lock (flock) on PATH.lock, beside the file a write to PATH
// replaces; held while it lives. Writers of the same file from any process
// take turns; one held past kLockWaitMs is not waited for (not held, with
// the error said).
class FileLock {
public:
    explicit FileLock(const std::string& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return fd_ >= 0; }
    // Not held because another copy held it past kLockWaitMs.
    bool busy() const { return busy_; }
    const std::string& error() const { return error_; }  // when not held

private:
    int fd_ = -1;
    bool busy_ = false;
    std::string error_;
};

}  // namespace platform
