#include "platform/shared/atomic_file.hpp"

#include <cerrno>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool makeFolders(const std::string& folder) {
    struct stat st;
    if (stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode) || (errno = ENOTDIR, false);
    const std::string parent = folderOf(folder);
    if (parent != folder && !makeFolders(parent)) return false;
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

void writeFileAtomically(const std::string& path, std::string_view text, std::string& error, bool makeFolder) {
    error.clear();
    const std::string folder = folderOf(path);
    if (makeFolder && !makeFolders(folder)) {
        error = "cannot make " + folder + ": " + std::strerror(errno);
        return;
    }
    std::string temp;
    int fd = -1;
    std::random_device rd;
    for (int tries = 0; fd < 0 && tries < 16; ++tries) {
        temp = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(rd() % 1000000);
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return;
    }
    bool ok = true;
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += std::size_t(n);
    }
    ok = ok && fsync(fd) == 0;
    int saved = errno;
    if (close(fd) != 0 && ok) ok = false, saved = errno;
    if (ok && rename(temp.c_str(), path.c_str()) != 0) ok = false, saved = errno;
    if (!ok) {
        unlink(temp.c_str());
        error = "cannot write " + path + ": " + std::strerror(saved);
        return;
    }
    if (const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        fsync(dir);
        close(dir);
    }
}

ReadResult readWholeFile(const std::string& path, std::size_t maxBytes, std::string& text, std::string& error) {
    text.clear();
    error.clear();
    // Not blocking: a FIFO or a device is refused below, not waited on.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        error = std::strerror(errno);
        return ReadResult::Failed;
    }
    struct stat st;
    ReadResult result = ReadResult::Read;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "not a regular file";
        result = ReadResult::Failed;
    }
    char buf[65536];
    while (result == ReadResult::Read) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::strerror(errno);
            result = ReadResult::Failed;
        } else if (n == 0) {
            break;
        } else if (text.size() + std::size_t(n) > maxBytes) {
            error = "larger than " + std::to_string(maxBytes) + " bytes";
            result = ReadResult::Failed;
        } else {
            text.append(buf, std::size_t(n));
        }
    }
    close(fd);
    return result;
}

}  // namespace platform
