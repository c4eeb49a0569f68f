#pragma once

#include <string>
#include <string_view>

namespace platform {

// Writes `text` to `path` whole or not at all, as the records are written
// (safe_file.hpp's writeFileAtomically, mode 0600). With `makeFolder`,
// makes the folder (0700) and its parents when missing. An empty `error`
// on success, else what went wrong (the old file is intact).
void writeFileAtomically(const std::string& path, std::string_view text, std::string& error, bool makeFolder = true);

enum class ReadResult { Read, Missing, Failed };
// Reads a whole regular file of at most `maxBytes`; `error` says why not.
ReadResult readWholeFile(const std::string& path, std::size_t maxBytes, std::string& text, std::string& error);

}  // namespace platform
