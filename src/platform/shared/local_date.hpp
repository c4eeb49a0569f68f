#pragma once

#include "core/date.hpp"

namespace platform {

// The device's local date now: the day the day's puzzles are drawn from.
core::Date localDate();

}  // namespace platform
