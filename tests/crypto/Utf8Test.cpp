/*
 * Checks how repairUtf8 turns arbitrary bytes into well-formed UTF-8: valid text passes unchanged,
 * and each ill-formed part becomes one replacement character. Each case pairs an input with its
 * exact expected bytes, and a single parameterised test compares them.
 */
#include "core/crypto/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace tallyvane::crypto {
namespace {

struct Utf8Case {
    std::string name;
    std::string input;
    std::string expected;
    friend void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }
};

class RepairUtf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(RepairUtf8Test, ReplacesEachIllFormedSubpart) {
    EXPECT_EQ(repairUtf8(GetParam().input), GetParam().expected);
}

// U+FFFD in UTF-8, the character written for each ill-formed part.
const std::string kR = "\xEF\xBF\xBD";

// A cut-off but so far valid start counts once: E4 BD gives one replacement. After ED the byte A0
// is not allowed, so ED A0 80 gives three. "a\x80" stands apart from "b" because the escape would
// otherwise swallow the b as another hex digit.
INSTANTIATE_TEST_SUITE_P(Texts, RepairUtf8Test,
                         ::testing::Values(Utf8Case{"Ascii", "plain", "plain"}, Utf8Case{"Empty", "", ""},
                                           Utf8Case{"TwoThreeAndFourByteForms",
                                                    "\xC3\xA9\xE4\xBD\xA0\xF0\x9F\x98\x80",
                                                    "\xC3\xA9\xE4\xBD\xA0\xF0\x9F\x98\x80"},
                                           Utf8Case{"LoneContinuation",
                                                    "a\x80"
                                                    "b",
                                                    "a" + kR + "b"},
                                           Utf8Case{"InvalidLead", "\xFF\xC0\xC1", kR + kR + kR},
                                           Utf8Case{"TruncatedAtEnd", "a\xE4\xBD", "a" + kR},
                                           Utf8Case{"TruncatedBeforeAscii", "\xF0\x9F\x98z", kR + "z"},
                                           Utf8Case{"Surrogate", "\xED\xA0\x80", kR + kR + kR},
                                           Utf8Case{"OverlongThreeByte", "\xE0\x80\x80", kR + kR + kR},
                                           Utf8Case{"BeyondUnicode", "\xF4\x90\x80\x80", kR + kR + kR + kR}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tallyvane::crypto
