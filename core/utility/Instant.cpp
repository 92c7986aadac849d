/*
 * Converts between Instant and ISO-8601 text. Formatting splits the instant into a UTC day and the
 * time within it, then fills a buffer from left to right. Parsing moves one position through the
 * text, gathers the fields, and checks their ranges and the total before it builds the nanosecond
 * value; a mismatch at any step gives nullopt.
 */
#include "core/utility/Instant.h"

#include <charconv>
#include <limits>

namespace tallyvane::utility {

namespace {

using namespace std::chrono;

// Needs exactly `count` digits at `pos`; on failure neither `pos` nor `out` changes.
bool readDigits(std::string_view text, std::size_t& pos, std::size_t count, int& out) {
    if (pos + count > text.size()) return false;
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    pos += count;
    out = value;
    return true;
}

bool expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

std::string formatIso8601(Instant instant) {
    char buffer[kIso8601MaxLength];
    return std::string(buffer, writeIso8601(buffer, instant));
}

std::size_t writeIso8601(char* buffer, Instant instant) {
    // Rounding down rather than toward zero keeps the time of day non-negative before 1970: one
    // second before the epoch is 1969-12-31 plus 23:59:59.
    auto day = floor<days>(instant);
    year_month_day date{day};
    hh_mm_ss<nanoseconds> time{instant - day};
    const int year = static_cast<int>(date.year());
    // Written digit by digit: a print history stores several times per row, and a formatted print per time
    // cost more than the rest of the row's encoding.
    char* at = buffer;
    // Fills from the last place backwards, so leading zeros appear by themselves: 7 with a count
    // of 2 gives "07".
    auto digits = [&at](long long value, int count) {
        for (int i = count - 1; i >= 0; --i, value /= 10) at[i] = static_cast<char>('0' + value % 10);
        at += count;
    };
    // Nanoseconds since the epoch in 64 bits reach from 1677 to 2262: the year always has four digits.
    digits(year, 4);
    *at++ = '-';
    digits(static_cast<unsigned>(date.month()), 2);
    *at++ = '-';
    digits(static_cast<unsigned>(date.day()), 2);
    *at++ = 'T';
    digits(time.hours().count(), 2);
    *at++ = ':';
    digits(time.minutes().count(), 2);
    *at++ = ':';
    digits(time.seconds().count(), 2);
    const long long nanos = time.subseconds().count();
    if (nanos != 0) {
        *at++ = '.';
        // Picks the shortest group that loses nothing: 789,000,000 ns is written as .789 and
        // 789,500,000 ns as .789500.
        if (nanos % 1'000'000 == 0)
            digits(nanos / 1'000'000, 3);
        else if (nanos % 1'000 == 0)
            digits(nanos / 1'000, 6);
        else
            digits(nanos, 9);
    }
    *at++ = 'Z';
    return static_cast<std::size_t>(at - buffer);
}

std::optional<Instant> parseIso8601(std::string_view text) {
    std::size_t pos = 0;
    int sign = 1;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        sign = text[0] == '-' ? -1 : 1;
        pos = 1;
    }
    std::size_t yearStart = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
    std::size_t yearDigits = pos - yearStart;
    // The upper bound of six digits also keeps the number within int, so the from_chars result
    // needs no check.
    if (yearDigits < 4 || yearDigits > 6) return std::nullopt;
    int yearValue = 0;
    std::from_chars(text.data() + yearStart, text.data() + pos, yearValue);
    int monthValue, dayValue, hourValue, minuteValue, secondValue;
    if (!expect(text, pos, '-') || !readDigits(text, pos, 2, monthValue) || !expect(text, pos, '-') ||
        !readDigits(text, pos, 2, dayValue))
        return std::nullopt;
    if (pos >= text.size() || (text[pos] != 'T' && text[pos] != 't')) return std::nullopt;
    ++pos;
    if (!readDigits(text, pos, 2, hourValue) || !expect(text, pos, ':') ||
        !readDigits(text, pos, 2, minuteValue))
        return std::nullopt;
    // Seconds may be left out, as in 12:34Z, and then count as zero.
    secondValue = 0;
    if (pos < text.size() && text[pos] == ':') {
        ++pos;
        if (!readDigits(text, pos, 2, secondValue)) return std::nullopt;
    }
    long long nanos = 0;
    if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
        ++pos;
        int digits = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            // Digits past the ninth are consumed but dropped, so finer fractions are cut off, not
            // rounded.
            if (digits < 9) {
                nanos = nanos * 10 + (text[pos] - '0');
                ++digits;
            }
            ++pos;
        }
        if (digits == 0) return std::nullopt;
        // Scales a short fraction to nanoseconds: .5 is read as 5, and eight more multiplications
        // make it 500,000,000.
        for (; digits < 9; ++digits) nanos *= 10;
    }
    int offsetSeconds = 0;
    if (pos < text.size() && (text[pos] == 'Z' || text[pos] == 'z')) {
        ++pos;
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        int offsetSign = text[pos] == '-' ? -1 : 1;
        ++pos;
        int offsetHours = 0, offsetMinutes = 0;
        if (!readDigits(text, pos, 2, offsetHours)) return std::nullopt;
        if (pos < text.size() && text[pos] == ':') ++pos;
        if (pos < text.size() && !readDigits(text, pos, 2, offsetMinutes)) return std::nullopt;
        if (offsetHours > 18 || offsetMinutes > 59) return std::nullopt;
        // The sign covers hours and minutes alike: -05:30 gives -19,800. The offset is subtracted
        // below, so 12:00+02:00 becomes 10:00Z.
        offsetSeconds = offsetSign * (offsetHours * 3600 + offsetMinutes * 60);
    } else {
        return std::nullopt;
    }
    if (pos != text.size()) return std::nullopt;
    // Hour 24 and the leap second 60 are refused, not carried into the next day or minute.
    if (hourValue > 23 || minuteValue > 59 || secondValue > 59) return std::nullopt;
    year_month_day date{year{sign * yearValue}, month{static_cast<unsigned>(monthValue)},
                        day{static_cast<unsigned>(dayValue)}};
    // Catches what two digits still allow, such as month 13 or 30 February.
    if (!date.ok()) return std::nullopt;
    // Checked in whole seconds first: an Instant counts nanoseconds in 64 bits.
    sys_seconds wholeSeconds = sys_days{date} + hours{hourValue} + minutes{minuteValue} +
                               seconds{secondValue} - seconds{offsetSeconds};
    // The quotient is 9,223,372,036 seconds; taking one off leaves room for the fraction added at
    // the end.
    constexpr long long kLimit = std::numeric_limits<long long>::max() / 1'000'000'000 - 1;
    if (wholeSeconds.time_since_epoch().count() > kLimit || wholeSeconds.time_since_epoch().count() < -kLimit)
        return std::nullopt;
    // The fraction moves forward in time before 1970 too: 23:59:59.5 on 1969-12-31 is -1 s plus
    // 0.5 s.
    return Instant{wholeSeconds} + nanoseconds{nanos};
}

}  // namespace tallyvane::utility
