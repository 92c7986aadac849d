#include "core/printing_text/TimeText.h"

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <string_view>

namespace tallyvane::printing_text {

const date::time_zone& currentTimeZone() {
    if (const char* tz = std::getenv("TZ"); tz && *tz) {
        std::string_view name = tz;
        if (name.front() == ':') name.remove_prefix(1);
        try {
            return *date::locate_zone(name);
        } catch (const std::exception&) {
            // Not a zone name (a POSIX rule or a file path); fall back to the system's zone.
        }
    }
    try {
        return *date::current_zone();
    } catch (const std::exception&) {
        return *date::locate_zone("UTC");
    }
}

namespace {

// `value` in decimal with at least `width` digits, as printf's "%0*d" writes it (the values are never
// negative: an instant's year lies between 1678 and 2262).
void appendPadded(std::string& text, int value, int width) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    for (auto length = end - digits; length < width; ++length) text += '0';
    text.append(digits, end);
}

}  // namespace

// Written digit by digit: a list formats a time for every row, and printf-style formatting was most of it.
std::string humanReadableTimeOnly(utility::Instant instant, bool timeOnly, models::TimeFormat format,
                                  const date::time_zone& zone) {
    auto local =
        date::floor<std::chrono::minutes>(zone.to_local(std::chrono::floor<std::chrono::minutes>(instant)));
    auto day = date::floor<date::days>(local);
    date::hh_mm_ss<std::chrono::minutes> clock{local - day};
    int hour = static_cast<int>(clock.hours().count());
    int minute = static_cast<int>(clock.minutes().count());

    std::string text;
    text.reserve(24);
    if (format == models::TimeFormat::TWENTY_FOUR_HOUR) {
        appendPadded(text, hour, 2);
        text += ':';
        appendPadded(text, minute, 2);
    } else {
        appendPadded(text, hour % 12 == 0 ? 12 : hour % 12, 1);
        text += ':';
        appendPadded(text, minute, 2);
        text += hour < 12 ? " AM" : " PM";
    }
    if (!timeOnly) {
        date::year_month_day ymd{day};
        text += ", ";
        appendPadded(text, static_cast<int>(ymd.year()), 4);
        text += '-';
        appendPadded(text, static_cast<int>(static_cast<unsigned>(ymd.month())), 2);
        text += '-';
        appendPadded(text, static_cast<int>(static_cast<unsigned>(ymd.day())), 2);
    }
    return text;
}

std::string humanReadableTimeOnly(utility::Instant instant, bool timeOnly, models::TimeFormat format) {
    return humanReadableTimeOnly(instant, timeOnly, format, currentTimeZone());
}

}  // namespace tallyvane::printing_text
