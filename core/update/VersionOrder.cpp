/*
 * Walks two version texts in step, cutting one segment off the front of each per round, and stops
 * at the first pair that differs. The side that runs out first keeps yielding "0" until the other
 * is used up, so 1.10 equals 1.10.0.
 */
#include "core/update/VersionOrder.h"

#include <algorithm>

namespace tallyvane::update {

namespace {

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Compares digit strings of any length without converting them (no overflow for long segments).
int compareNumbers(std::string_view left, std::string_view right) {
    // In a segment of only zeros the search finds nothing and the minimum falls back to the full
    // length, so 0 and 000 both become empty and compare equal.
    left.remove_prefix(std::min(left.find_first_not_of('0'), left.size()));
    right.remove_prefix(std::min(right.find_first_not_of('0'), right.size()));
    // With leading zeros gone, the longer number is the larger: 10 sorts after 9 on length alone.
    if (left.size() != right.size()) return left.size() < right.size() ? -1 : 1;
    return left.compare(right);
}

std::string_view nextSegment(std::string_view& rest, bool& exhausted) {
    if (exhausted) return "0";
    auto dot = rest.find('.');
    std::string_view segment = rest.substr(0, dot);
    if (dot == std::string_view::npos)
        exhausted = true;
    else
        rest.remove_prefix(dot + 1);
    return segment;
}

}  // namespace

int compareVersions(std::string_view left, std::string_view right) {
    bool leftDone = false, rightDone = false;
    while (!leftDone || !rightDone) {
        std::string_view a = nextSegment(left, leftDone);
        std::string_view b = nextSegment(right, rightDone);
        int order = allDigits(a) && allDigits(b) ? compareNumbers(a, b) : a.compare(b);
        if (order != 0) return order < 0 ? -1 : 1;
    }
    return 0;
}

}  // namespace tallyvane::update
