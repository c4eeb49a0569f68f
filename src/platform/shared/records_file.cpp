#include "platform/shared/records_file.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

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

// Makes the folder and its parents (for the player's own data only).
bool makeFolders(const std::string& folder) {
    struct stat st;
    if (stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    const std::string parent = folderOf(folder);
    if (parent != folder && !makeFolders(parent)) return false;
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool writeAll(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

std::string why() { return std::strerror(errno); }

}  // namespace

std::string defaultRecordsPath() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data == '/') return std::string(data) + "/quorvane/records.json";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/quorvane/records.json";
    return {};
}

void RecordsFile::warnOnce(const std::string& message) {
    if (warned_) return;
    warned_ = true;
    warn_ << "quorvane: " << message << std::endl;
}

Saved RecordsFile::load() {
    std::string text;
    bool readable = false;
    const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    // Nothing there (or a plain file where a folder should be, which the
    // first save reports): fresh records.
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) return {};
    struct stat st;
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        readable = true;
        char buf[4096];
        for (ssize_t n; (n = read(fd, buf, sizeof buf)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 || text.size() > kMaxRecordsBytes) {
                readable = n >= 0;  // too large still parses as "not records"
                break;
            }
            text.append(buf, std::size_t(n));
        }
    }
    const std::string cause = fd < 0 ? why() : readable ? "" : "not a readable file";
    if (fd >= 0) close(fd);
    ParsedRecords parsed;
    if (readable) parsed = parseRecords(text);
    if (readable && parsed.status == ParsedRecords::Ok) {
        written_ = text;
        return parsed.saved;
    }
    if (readable && parsed.status == ParsedRecords::Newer) {
        saving_ = false;
        warn_ << "quorvane: " << path_ << " was written by a newer version of the game; "
              << "playing on without saving records" << std::endl;
        return {};
    }
    // Unreadable or corrupt: kept aside, never lost, and fresh records.
    const std::string aside = path_ + ".bad-" + std::to_string(std::time(nullptr));
    const std::string what = readable ? parsed.why : cause;
    if (rename(path_.c_str(), aside.c_str()) == 0) {
        warn_ << "quorvane: " << path_ << " could not be read (" << what << "); moved aside as " << aside
              << ", starting fresh records" << std::endl;
    } else {
        saving_ = false;  // it cannot be moved: never write over it
        warn_ << "quorvane: " << path_ << " could not be read (" << what << ") nor moved aside (" << why()
              << "); playing on without saving records" << std::endl;
    }
    return {};
}

void RecordsFile::save(const Saved& saved) {
    if (!saving_) return;
    const std::string text = recordsJson(saved);
    if (written_ && *written_ == text) return;  // nothing changed
    const std::string folder = folderOf(path_);
    const std::string temp = path_ + ".tmp-" + std::to_string(getpid());
    auto fail = [&](const std::string& what) {
        warnOnce("cannot save records to " + path_ + ": " + what + "; playing on without saving");
        unlink(temp.c_str());
    };
    if (!makeFolders(folder)) return fail(why());
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return fail(why());
    const bool ok = writeAll(fd, text) && fsync(fd) == 0;
    const std::string err = ok ? "" : why();
    if (close(fd) != 0 && ok) return fail(why());
    if (!ok) return fail(err);
    if (rename(temp.c_str(), path_.c_str()) != 0) return fail(why());
    if (const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        fsync(dir);
        close(dir);
    }
    written_ = text;
}

}  // namespace platform
