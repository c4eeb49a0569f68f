/*
 * Breaks the system clock's time down into the local calendar date, or the UTC day when that
 * fails.
 */
#include "platform/shared/local_date.hpp"

#include <ctime>

namespace platform {

core::Date localDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return core::dateOfDay(long(now / 86400));
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace platform
