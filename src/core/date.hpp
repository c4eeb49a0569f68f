#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// A day of the (Gregorian) calendar: what the day's puzzles are drawn from.
struct Date {
    int year = 1970, month = 1, day = 1;
    auto operator<=>(const Date&) const = default;
};

// The years a date may have: four digits, and no year 0.
inline constexpr int kFirstYear = 1, kLastYear = 9999;

// Days from 1970-01-01 (negative before it), and back.
long dayNumber(const Date& d);
Date dateOfDay(long days);
// The day after (n = 1) or before (n = -1) `d`, or n days on.
inline Date addDays(const Date& d, long n) { return dateOfDay(dayNumber(d) + n); }

// "2027-01-03".
std::string dateText(const Date& d);
// Reads exactly "YYYY-MM-DD": four digits, a dash, two, a dash, two, and a
// day the calendar has. None when it is not one, and `why` (when given)
// says what is wrong: "'2027-02-29' is not a day of the calendar (February
// 2027 has 28 days)".
std::optional<Date> parseDate(std::string_view text, std::string* why = nullptr);

}  // namespace core
