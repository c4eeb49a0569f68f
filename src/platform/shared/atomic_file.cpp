/*
 * Writes and reads whole files, reporting trouble through an error string that is emptied at the
 * start of each call. Reading accepts regular files only and keeps a missing file apart from a
 * failed read, so a caller can treat the first as nothing saved yet.
 */
#include "platform/shared/atomic_file.hpp"

#include "platform/shared/safe_file.hpp"
#include "platform/shared/text.hpp"

#include <cerrno>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// The folder made where asked, then the records' own safe write.
void writeFileAtomically(const std::string& path, std::string_view text, std::string& error, bool makeFolder) {
    error.clear();
    const std::string folder = folderOf(path);
    if (makeFolder && !makeFolders(folder)) {
        error = "cannot make " + quoted(folder) + ": " + std::strerror(errno);
        return;
    }
    // The mode_t argument selects the other overload, which returns its error, so this is not a
    // recursive call.
    if (const auto e = writeFileAtomically(path, text, mode_t(0600))) error = "cannot write " + quoted(path) + ": " + *e;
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
        // A read broken off by a signal is tried again. The size is tested before appending, so
        // text never grows past maxBytes: a file of exactly that size passes, one byte more fails.
        // After a failure text may still hold the part already read.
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
