#pragma once

#include "core/puzzle.hpp"

namespace session {

// What is kept between runs: the records and the sound setting.
struct Saved {
    core::Records records;
    bool muted = false;
    bool operator==(const Saved&) const = default;
};

}  // namespace session
