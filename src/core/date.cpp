/*
 * Converts dates to day numbers and to text, and reads them back with a reason on failure. Both
 * calendar conversions go through std::chrono, so leap years and month lengths come from the
 * library. parseDate checks form, year, month and day in that order, and each later check relies
 * on the earlier ones having passed.
 */
#include "core/date.hpp"

#include <array>
#include <chrono>

namespace core {

namespace {

std::chrono::year_month_day calendar(const Date& d) {
    return {std::chrono::year{d.year}, std::chrono::month{unsigned(d.month)}, std::chrono::day{unsigned(d.day)}};
}

// Outside text in a message, quoted and cut short.
std::string quote(std::string_view text) {
    // Bytes outside printable ASCII become '?', one per byte, so a cut through a multibyte
    // character leaves no broken text.
    std::string s(text.substr(0, 40));
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
    return "'" + s + (text.size() > 40 ? "...'" : "'");
}

// No sign or space passes, and empty text fails. There is no overflow check: callers pass at most
// four characters.
bool digits(std::string_view s, int& out) {
    out = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return !s.empty();
}

constexpr std::array<const char*, 12> kMonths{"January", "February", "March",     "April",   "May",      "June",
                                              "July",    "August",   "September", "October", "November", "December"};

}  // namespace

long dayNumber(const Date& d) { return long(std::chrono::sys_days(calendar(d)).time_since_epoch().count()); }

Date dateOfDay(long days) {
    const std::chrono::year_month_day c{std::chrono::sys_days(std::chrono::days(days))};
    return {int(c.year()), int(unsigned(c.month())), int(unsigned(c.day()))};
}

std::string dateText(const Date& d) {
    std::string s = std::to_string(d.year);
    // The size test keeps the unsigned subtraction from wrapping for longer years; year 33 gains
    // two zeros and gives "0033".
    s.insert(0, s.size() < 4 ? 4 - s.size() : 0, '0');
    const auto two = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
    return s + "-" + two(d.month) + "-" + two(d.day);
}

std::optional<Date> parseDate(std::string_view text, std::string* why) {
    const auto fail = [&](const std::string& what) -> std::optional<Date> {
        if (why) *why = what;
        return std::nullopt;
    };
    Date d;
    // The length test must come first: it makes the fixed indexes and substr positions valid.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !digits(text.substr(0, 4), d.year) ||
        !digits(text.substr(5, 2), d.month) || !digits(text.substr(8, 2), d.day))
        return fail(quote(text) + " is not a date of the form YYYY-MM-DD");
    if (d.year < kFirstYear) return fail(quote(text) + " has no year: the years start at 0001");
    if (d.month < 1 || d.month > 12) return fail(quote(text) + " has no month " + std::to_string(d.month) + " (01 to 12)");
    // Catches day 00 as well as days past the month's end. The month is already known to be 1 to
    // 12, so the kMonths index below is in range.
    if (!calendar(d).ok()) {
        const unsigned last =
            unsigned((std::chrono::year_month_day_last(std::chrono::year{d.year},
                                                       std::chrono::month_day_last(std::chrono::month{unsigned(d.month)})))
                         .day());
        return fail(quote(text) + " is not a day of the calendar (" + kMonths[std::size_t(d.month - 1)] + " " +
                    std::to_string(d.year) + " has " + std::to_string(last) + " days)");
    }
    return d;
}

}  // namespace core
