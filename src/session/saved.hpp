#pragma once

#include "core/puzzle.hpp"
#include "present/settings.hpp"

namespace session {

// What is kept between runs: the records, the sound setting, the other
// settings, and whether How to play was ever opened (until it is, the menu
// offers it).
struct Saved {
    core::Records records;
    bool muted = false;
    bool helpSeen = false;
    present::Settings settings;
    bool operator==(const Saved&) const = default;
};

}  // namespace session
