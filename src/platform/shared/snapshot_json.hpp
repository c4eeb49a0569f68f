#pragma once

#include <array>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/snapshot.hpp"
#include "session/memory.hpp"

namespace platform {

// The most a snapshot document may weigh; a bigger one is refused unread.
inline constexpr std::size_t kMaxSnapshotBytes = 4 << 20;

// A snapshot as one JSON document on one line, with the session's part
// (kept puzzles, the keyboard's focus) when `memory` is given.
std::string snapshotText(const core::Snapshot& s, const session::Memory* memory = nullptr);

// Reads a snapshot document into `out`, and its session's part into
// `memory` when asked (a fresh session's when it has none); what is wrong
// with it when it is not one of this version (names the first fault it
// finds).
std::optional<std::string> parseSnapshot(std::string_view text, core::Snapshot& out,
                                         session::Memory* memory = nullptr);

// The puzzles a window keeps between runs, as one JSON document, and back.
std::string sessionText(const std::vector<core::Snapshot>& puzzles);
std::optional<std::string> parseSession(std::string_view text, std::vector<core::Snapshot>& out);

// Reads and restores in one: a fault of either kind, nothing changed then.
std::optional<std::string> loadSnapshot(core::Game& game, std::string_view text,
                                        engine::RestoreScope scope = engine::RestoreScope::Whole);

// Each stage's puzzle as its snapshot's text (empty: none), for telling
// what a copy of the game changed since it last read or wrote them.
std::array<std::string, 3> keptTexts(const std::vector<core::Snapshot>& puzzles);

}  // namespace platform
