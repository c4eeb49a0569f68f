#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "platform/shared/records_json.hpp"

namespace platform {

// The records file's default place: $XDG_DATA_HOME/quorvane/records.json,
// or ~/.local/share/quorvane/records.json; empty when neither is known.
std::string defaultRecordsPath();

// The records kept in one file, safely:
// - a missing file means fresh records;
// - an unreadable or corrupt one is moved aside as FILE.bad-<time>, with a
//   warning, and play goes on with fresh records;
// - a file of a newer version is never overwritten (play goes on without
//   saving, said once);
// - a write goes to a temporary file in the same folder, fsynced, renamed
//   over the old one, and the folder fsynced; it happens only when the
//   records changed, and a write that fails is said once.
class RecordsFile {
public:
    RecordsFile(std::string path, std::ostream& warn) : path_(std::move(path)), warn_(warn) {}

    Saved load();
    void save(const Saved& saved);
    bool saving() const { return saving_; }
    const std::string& path() const { return path_; }

private:
    void warnOnce(const std::string& message);

    std::string path_;
    std::ostream& warn_;
    bool saving_ = true;
    bool warned_ = false;
    std::optional<std::string> written_;  // the text on disk, as last read or written
};

}  // namespace platform
