#include "core/printing_text/TimeText.h"

#include <chrono>
#include <cstdio>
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

std::string humanReadableTimeOnly(utility::Instant instant, bool timeOnly, models::TimeFormat format,
                                  const date::time_zone& zone) {
    auto local =
        date::floor<std::chrono::minutes>(zone.to_local(std::chrono::floor<std::chrono::minutes>(instant)));
    auto day = date::floor<date::days>(local);
    date::hh_mm_ss<std::chrono::minutes> clock{local - day};
    int hour = static_cast<int>(clock.hours().count());
    int minute = static_cast<int>(clock.minutes().count());

    char buffer[32];
    if (format == models::TimeFormat::TWENTY_FOUR_HOUR) {
        std::snprintf(buffer, sizeof buffer, "%02d:%02d", hour, minute);
    } else {
        int shown = hour % 12 == 0 ? 12 : hour % 12;
        std::snprintf(buffer, sizeof buffer, "%d:%02d %s", shown, minute, hour < 12 ? "AM" : "PM");
    }
    std::string text = buffer;
    if (!timeOnly) {
        date::year_month_day ymd{day};
        std::snprintf(buffer, sizeof buffer, ", %04d-%02u-%02u", static_cast<int>(ymd.year()),
                      static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
        text += buffer;
    }
    return text;
}

std::string humanReadableTimeOnly(utility::Instant instant, bool timeOnly, models::TimeFormat format) {
    return humanReadableTimeOnly(instant, timeOnly, format, currentTimeZone());
}

}  // namespace tallyvane::printing_text
