#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "platform/shared/records_json.hpp"
#include "session/keeper.hpp"

namespace platform {

// The records file's default place: $XDG_DATA_HOME/quorvane/records.json,
// or ~/.local/share/quorvane/records.json; empty when neither is known.
std::string defaultRecordsPath();
// A note when the base-directory variable `name` (XDG_DATA_HOME,
// XDG_STATE_HOME) is set to a relative path, which is ignored; else empty.
std::string xdgNote(const char* name);

// The records kept in one file, safely, shared by every window and runner
// that uses it:
// - a missing file means fresh records;
// - the default file, unreadable or corrupt, is moved aside as
//   FILE.bad-<time> (never over another), with a warning, and play goes
//   on with fresh records; a file chosen with --records that is no records
//   file at all (not a JSON object with a version) is refused untouched;
// - a file of a newer version is never overwritten (play goes on without
//   saving, said once);
// - a save takes the file's lock, reads the file again and applies this
//   session's changes to what is there (mergeRecords), then writes it
//   atomically (writeFileAtomically) and lets go: the last writer never
//   wipes out another's wins. A symbolic link is written through;
// - a save that fails is said once, remembered for the exit status, and
//   the next save tries again.
class RecordsFile : public session::RecordsStore {
public:
    enum class Origin { Default, Chosen };  // the game's own place, or one the player named
    RecordsFile(std::string path, std::ostream& warn, Origin origin = Origin::Default)
        : path_(std::move(path)), warn_(warn), origin_(origin) {}

    Saved load();
    // Merges `saved` into the file; the records the file holds afterwards.
    // With nothing changed since the last load or save, only reads.
    std::optional<Saved> save(const Saved& saved);
    // The records as this session last read or wrote them, and how it
    // takes in another copy's (the keeper's protocol, shared with the page).
    const Saved& lastKnown() const { return keeper_.base(); }
    session::RecordsKeeper& keeper() { return keeper_; }
    bool saving() const { return saving_; }
    const std::string& path() const { return path_; }
    // Not empty when a chosen file is no records file: the game must stop
    // (status 2) and has left it as it was.
    const std::string& refused() const { return refused_; }
    // Not empty when a save failed during the run: the message to end on
    // (status 1).
    const std::string& failure() const { return failure_; }

private:
    struct Found {
        enum Status { Fresh, Ok, Stop, Broken } status = Fresh;
        Saved saved;
    };
    // Reads the file. A broken one is moved aside when `locked` (the caller
    // holds the lock), else Broken.
    Found examine(bool locked);
    void warnOnce(const std::string& message);
    // The store's side of a save, with the file's lock held.
    session::RecordsStore::Found read(Saved& out) override;
    bool write(const Saved& saved) override;
    void fail(const std::string& what);

    std::string path_;
    std::ostream& warn_;
    Origin origin_;
    bool saving_ = true;
    bool warned_ = false;
    std::string refused_, failure_;
    std::string unsaved_;  // why no save is made this run (a newer file, one that cannot be moved aside)
    session::RecordsKeeper keeper_;
};

// Saves records on a thread of its own, so a slow disk never holds up a
// frame. Only the newest records given are written (the merge carries all
// that came before them); the last is written before the saver goes.
class RecordsSaver {
public:
    // `saved` is called on the saver's thread after each save (to wake the
    // game's loop for adopt).
    explicit RecordsSaver(RecordsFile& file, std::function<void()> saved = {});
    ~RecordsSaver();  // writes what is pending, then joins
    RecordsSaver(const RecordsSaver&) = delete;
    RecordsSaver& operator=(const RecordsSaver&) = delete;
    // Saves `saved`; with nothing changed, reads what other copies wrote.
    void save(const Saved& saved);
    // Once a save is written and none waits: when the file held another
    // copy's wins or setting, the records to show now, `current` (the
    // session's, maybe changed since that save) on top of the file's; the
    // saver goes on from them. Nothing when there is nothing new to show.
    std::optional<Saved> adopt(const Saved& current);

private:
    struct Written {
        Saved sent, merged;
    };
    RecordsFile& file_;
    std::function<void()> saved_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Saved> pending_;
    std::optional<Written> written_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace platform
