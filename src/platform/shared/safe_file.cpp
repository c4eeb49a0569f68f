#include "platform/shared/safe_file.hpp"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/shared/text.hpp"

namespace platform {

namespace {

std::string why(int e) { return std::strerror(e); }

// A write may take only part of the text, so the loop goes on from what is done. A result of zero
// is turned into EIO, as retrying it could loop forever.
bool writeAll(int fd, std::string_view text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return errno = EIO, false;
        done += std::size_t(n);
    }
    return true;
}

std::string randomHex() {
    unsigned char bytes[6] = {};
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != ssize_t(sizeof bytes)) {
        // No entropy yet (early boot): the clock still tells two writers apart
        // in one pid, and O_EXCL keeps any clash safe.
        timespec t{};
        clock_gettime(CLOCK_REALTIME, &t);
        for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(t.tv_nsec >> (8 * i % 32));
    }
    char out[2 * sizeof bytes + 1];
    // Each call writes two digits and a terminator that the next pair overwrites; the last
    // terminator fills the final byte of out.
    for (std::size_t i = 0; i < sizeof bytes; ++i) std::snprintf(out + 2 * i, 3, "%02x", bytes[i]);
    return out;
}

std::string baseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Shared by the writer and the cleaner: leftovers are found only while both use the same mark.
const char* kTempMark = ".tmp-";

}  // namespace

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

namespace {

// The most links followed, as the kernel's own limit.
constexpr int kMaxLinkHops = 40;

// Where the link at `at` points, or none when `at` is not a link.
std::optional<std::string> linkTarget(const std::string& at) {
    struct stat st;
    if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return std::nullopt;
    char target[PATH_MAX];
    const ssize_t n = readlink(at.c_str(), target, sizeof target - 1);
    if (n <= 0) return std::nullopt;
    const std::string to(target, std::size_t(n));
    return to[0] == '/' ? to : folderOf(at) + "/" + to;
}

}  // namespace

std::string followLinks(const std::string& path) {
    std::string at = path;
    for (int hops = 0; hops < kMaxLinkHops; ++hops) {
        const auto next = linkTarget(at);
        if (!next) return at;
        at = *next;
    }
    return at;  // a loop: the rename fails and says so
}

bool makeFolders(const std::string& folder) {
    struct stat st;
    if (stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode) || (errno = ENOTDIR, false);
    const std::string parent = folderOf(folder);
    // The recursion ends at "/" or ".", which folderOf gives back unchanged.
    if (parent != folder && !makeFolders(parent)) return false;
    // EEXIST is no failure here: another process may have made the folder since the stat above.
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

namespace {

// The number N of this process's descriptor that `path` names through
// /dev/fd/N or /proc/self/fd/N (/dev/stdout is such a link), or -1.
int ownDescriptor(const std::string& at) {
    for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"})
        if (at.rfind(prefix, 0) == 0) {
            const std::string n = at.substr(std::string(prefix).size());
            if (n.empty() || n.size() > 6 || n.find_first_not_of("0123456789") != std::string::npos) return -1;
            return std::stoi(n);
        }
    return -1;
}

// True when `path` reaches its file through an open descriptor's name
// (/dev/stdout, /dev/fd/N, /proc/self/fd/N): whatever that descriptor
// writes to, a file included, is written through and never replaced.
// `fd` is then this process's own descriptor of that name, if it is one.
bool throughDescriptor(const std::string& path, int& fd) {
    std::string at = path;
    fd = -1;
    for (int hops = 0; hops < kMaxLinkHops; ++hops) {
        if (at.rfind("/dev/fd/", 0) == 0 || (at.rfind("/proc/", 0) == 0 && at.find("/fd/") != std::string::npos))
            return fd = ownDescriptor(at), true;
        const auto next = linkTarget(at);
        if (!next) return false;
        at = *next;
    }
    return false;
}

}  // namespace

std::optional<std::string> writeFileAtomically(const std::string& path, std::string_view bytes, mode_t mode) {
    // A device or a pipe (/dev/stdout, a FIFO) cannot be replaced, and must
    // not be: it is written as it is, and so is a file standard output (or
    // another descriptor) is sent to, after what it holds. The kernel follows
    // the path's links itself, the magic ones of /proc/self/fd included (a
    // pipe's has no path).
    int own = -1;
    if (struct stat st; stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) &&
                        (throughDescriptor(path, own) || !S_ISREG(st.st_mode))) {
        // Standard output (or another descriptor of this process) is written
        // at its own place, so what it prints next comes after, not over it.
        if (own >= 0) return writeAll(own, bytes) ? std::nullopt : std::optional<std::string>(why(errno));
        const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) return why(errno == ENXIO ? EPIPE : errno);  // a FIFO no one reads
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        const bool ok = writeAll(fd, bytes);
        const int e = errno;
        if (close(fd) != 0 && ok) return why(errno);
        return ok ? std::nullopt : std::optional<std::string>(why(e));
    }
    const std::string target = followLinks(path);
    const std::string folder = folderOf(target);
    // A file no one may write is the player's word that it stays as it is.
    if (struct stat st; stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                        (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return std::string("the file is read-only");
    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 8; ++attempt) {
        temp = target + kTempMark + std::to_string(getpid()) + "-" + randomHex();
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return "cannot make a temporary file in " + quoted(folder) + ": " + why(errno);
    auto fail = [&](int e) {
        unlink(temp.c_str());
        return why(e);
    };
    if (!writeAll(fd, bytes) || fsync(fd) != 0) {
        const int e = errno;
        close(fd);
        return fail(e);
    }
    if (close(fd) != 0) return fail(errno);
    if (rename(temp.c_str(), target.c_str()) != 0) return fail(errno);
    if (const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return std::nullopt;
}

void removeStaleTemporaries(const std::string& path) {
    const std::string target = followLinks(path);
    const std::string folder = folderOf(target);
    const std::string prefix = baseName(target) + kTempMark;
    const int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return;
    DIR* dir = fdopendir(dirFd);
    // Only a failed fdopendir leaves dirFd to be closed here; otherwise closedir closes it at the
    // end.
    if (!dir) return void(close(dirFd));
    const time_t now = time(nullptr);
    while (const dirent* e = readdir(dir)) {
        if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) != 0) continue;
        struct stat st;
        if (fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        // The age test spares a file another process may still be writing: one changed 59 seconds
        // ago stays, one changed 60 seconds ago goes.
        if (!S_ISREG(st.st_mode) || st.st_uid != geteuid() || now - st.st_mtime < 60) continue;
        unlinkat(dirFd, e->d_name, 0);
    }
    closedir(dir);
}

// The status starts as Error, so the branches for failed system calls set only the reason.
FileRead readRegularFile(const std::string& path, std::size_t maxBytes) {
    FileRead r;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        r.status = errno == ENOENT ? FileRead::Missing : FileRead::Error;
        r.error = why(errno);
        return r;
    }
    // The open descriptor is examined, not the path, so the file checked is the one read even if
    // the path is replaced meanwhile.
    struct stat st;
    if (fstat(fd, &st) != 0) {
        r.error = why(errno);
    } else if (!S_ISREG(st.st_mode)) {
        r.status = FileRead::NotRegular;
        r.error = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file";
    } else if (std::size_t(st.st_size) > maxBytes) {
        r.status = FileRead::TooLarge;
        r.error = "larger than " + std::to_string(maxBytes) + " bytes";
    } else {
        std::string text;
        char buf[16384];
        for (;;) {
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                r.error = why(errno);
                break;
            }
            if (n == 0) {
                r.status = FileRead::Ok;
                r.text = std::move(text);
                break;
            }
            if (text.size() + std::size_t(n) > maxBytes) {  // it grew while read
                r.status = FileRead::TooLarge;
                r.error = "larger than " + std::to_string(maxBytes) + " bytes";
                break;
            }
            text.append(buf, std::size_t(n));
        }
    }
    close(fd);
    return r;
}

FileLock::FileLock(const std::string& path) {
    const std::string lock = followLinks(path) + ".lock";
    // Never through a link: a planted one could make the game create a file
    // anywhere it may write.
    fd_ = open(lock.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        error_ = "cannot open the lock file " + quoted(lock) + ": " + why(errno);
        return;
    }
    // Another copy holds it for a moment at most; one that holds it longer
    // (stopped, or stuck on a slow disk) is not waited for past kLockWaitMs.
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const double waited = double(now.tv_sec - start.tv_sec) * 1000 + double(now.tv_nsec - start.tv_nsec) / 1e6;
        if ((e == EWOULDBLOCK || e == EINTR) && waited < kLockWaitMs) {
            const timespec pause{0, 10'000'000};  // 10 ms
            nanosleep(&pause, nullptr);
            continue;
        }
        busy_ = e == EWOULDBLOCK;
        error_ = e == EWOULDBLOCK ? "another copy of the game holds " + quoted(lock) + " and has not let go for " +
                                        std::to_string(int(kLockWaitMs / 1000)) + " s"
                                  : "cannot lock " + quoted(lock) + ": " + why(e);
        close(fd_);
        fd_ = -1;
        return;
    }
}

FileLock::~FileLock() {
    // The lock file stays on disk: were it removed, a process waiting on the old one and another
    // creating a new one could both hold a lock.
    if (fd_ >= 0) close(fd_);  // closing drops the lock
}

}  // namespace platform
