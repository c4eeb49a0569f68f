#include "platform/shared/records_file.hpp"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/shared/safe_file.hpp"
#include "platform/shared/text.hpp"

namespace platform {

namespace {

std::string why() { return std::strerror(errno); }

// Renames `from` to `to` unless `to` exists.
bool renameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without it: look first (a clash needs two moves in one
    // millisecond with the same counter).
    struct stat st;
    if (lstat(to.c_str(), &st) == 0) return errno = EEXIST, false;
    return rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

std::string xdgNote(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value || *value == '/') return {};
    return std::string(name) + " is " + quoted(value) + ", not an absolute path, so it is ignored";
}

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

RecordsFile::Found RecordsFile::examine(bool locked) {
    const FileRead read = readRegularFile(path_, kMaxRecordsBytes);
    // Nothing there (or a plain file where a folder should be, which the
    // first save reports): fresh records.
    if (read.status == FileRead::Missing) return {};
    if (read.status == FileRead::Error && read.error == std::strerror(ENOTDIR)) return {};
    ParsedRecords parsed;
    if (read.status == FileRead::Ok) {
        parsed = parseRecords(read.text);
        if (parsed.status == ParsedRecords::Ok) return {Found::Ok, parsed.saved};
        if (parsed.status == ParsedRecords::Newer) {
            saving_ = false;
            unsaved_ = quoted(path_) + " was written by a newer version of the game";
            warnOnce(unsaved_ + "; playing on without saving records");
            return {Found::Stop, {}};
        }
    }
    const std::string what = read.status == FileRead::Ok ? parsed.why : read.error;
    if (origin_ == Origin::Chosen && !parsed.ours) {
        // Only our own files are moved aside: this may be anything of the player's.
        saving_ = false;
        refused_ = "--records: " + quoted(path_) + " is not a records file (" + what + "); it was left as it is";
        return {Found::Stop, {}};
    }
    // Unreadable or corrupt: kept aside, never lost, and fresh records;
    // moved only under the lock, so as not to race another copy's save.
    if (!locked) return {Found::Broken, {}};
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%lld.%03lld", static_cast<long long>(ms / 1000),
                  static_cast<long long>(ms % 1000));
    std::string aside;
    bool moved = false;
    for (int n = 1; !moved && n <= 100; ++n) {
        aside = path_ + ".bad-" + stamp + (n > 1 ? "-" + std::to_string(n) : "");
        moved = renameNoReplace(path_, aside);
        if (!moved && errno != EEXIST) break;
    }
    if (moved) {
        warn_ << "quorvane: " << quoted(path_) << " could not be read (" << what << "); moved aside as "
              << quoted(aside) << ", starting fresh records" << std::endl;
        return {};
    }
    saving_ = false;  // it cannot be moved: never write over it
    unsaved_ = quoted(path_) + " could not be read (" + what + ") nor moved aside (" + why() + ")";
    warn_ << "quorvane: " << unsaved_ << "; playing on without saving records" << std::endl;
    return {Found::Stop, {}};
}

Saved RecordsFile::load() {
    removeStaleTemporaries(path_);
    Found found = examine(false);
    if (found.status == Found::Broken) {
        // A folder that cannot be written has no lock, and nothing to race.
        // One that another copy holds too long is not moved aside now: the
        // first save does it, under the lock.
        const FileLock lock(path_);
        if (lock.held() || !lock.busy()) found = examine(true);
    }
    keeper_.rebase(found.saved);
    return found.saved;
}

void RecordsFile::fail(const std::string& what) {
    const std::string message = "cannot save records to " + quoted(path_) + ": " + what;
    if (failure_.empty()) failure_ = message;
    warnOnce(message + "; playing on, trying again at the next change");
}

session::RecordsStore::Found RecordsFile::read(Saved& out) {
    const Found found = examine(true);
    if (found.status == Found::Stop) {
        if (!refused_.empty()) fail(refused_);  // it became something else while we played
        return session::RecordsStore::Found::Stop;
    }
    out = found.saved;
    return found.status == Found::Ok ? session::RecordsStore::Found::Ok : session::RecordsStore::Found::Fresh;
}

bool RecordsFile::write(const Saved& saved) {
    if (const auto error = writeFileAtomically(path_, recordsJson(saved))) {
        fail(*error);
        return false;
    }
    return true;
}

std::optional<Saved> RecordsFile::save(const Saved& saved) {
    if (!saving_) {
        // A change this run could not keep: the run says so at its end.
        if (!unsaved_.empty() && failure_.empty() && !(saved == keeper_.base())) failure_ = unsaved_;
        return std::nullopt;
    }
    if (saved == keeper_.base()) {
        // Nothing of this copy's to write: only what others wrote is read
        // (a whole file, as every write renames one into place).
        const Found found = examine(false);
        if (found.status == Found::Stop && !refused_.empty()) fail(refused_);
        if (found.status != Found::Ok) return std::nullopt;
        return session::mergeRecords(found.saved, keeper_.base(), saved);
    }
    if (!makeFolders(folderOf(followLinks(path_)))) {
        fail(why());
        return std::nullopt;
    }
    const FileLock lock(path_);
    if (!lock.held()) {
        fail(lock.error());
        return std::nullopt;
    }
    return keeper_.sync(*this, saved);
}

RecordsSaver::RecordsSaver(RecordsFile& file, std::function<void()> saved) : file_(file), saved_(std::move(saved)) {
    thread_ = std::thread([this] {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return pending_ || stop_; });
            if (pending_) {
                const Saved next = *pending_;
                pending_.reset();
                busy_ = true;
                lock.unlock();
                const std::optional<Saved> merged = file_.save(next);
                lock.lock();
                busy_ = false;
                written_.reset();
                if (merged) written_ = Written{next, *merged};
                if (saved_) saved_();
            } else if (stop_) {
                return;
            }
        }
    });
}

RecordsSaver::~RecordsSaver() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

std::optional<Saved> RecordsSaver::adopt(const Saved& current) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // While a save runs or waits, the file's base is still moving.
    if (busy_ || pending_ || !written_) return std::nullopt;
    const Written w = *written_;
    written_.reset();
    if (w.merged == w.sent) return std::nullopt;  // nothing but this copy's own
    // The file's records, with this session's changes since that save on top.
    const Saved shown = file_.keeper().adopt(w.merged, w.sent, current);
    if (shown != w.merged) {  // those changes are still to be written
        pending_ = shown;
        wake_.notify_one();
    }
    return shown;
}

void RecordsSaver::save(const Saved& saved) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        pending_ = saved;
    }
    wake_.notify_one();
}

}  // namespace platform
