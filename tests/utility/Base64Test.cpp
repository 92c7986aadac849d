/*
 * Checks Base64 encoding and decoding for both std::string and raw byte vectors. One table pairs
 * bytes with their text and is run in both directions, while the other lists malformed texts that
 * have to decode to nullopt. Both string and byte functions face the same rows, so they must
 * agree.
 */
#include "core/utility/Base64.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tallyvane::utility {
namespace {

struct KnownCase {
    const char* name;
    // A std::string can carry the zero byte inside the HighBytes row; that row passes its length
    // of 4 because a plain literal would be cut at the zero.
    std::string bytes;
    std::string text;
};

class Base64KnownTest : public ::testing::TestWithParam<KnownCase> {};

TEST_P(Base64KnownTest, EncodesAndDecodesBothWays) {
    EXPECT_EQ(encodeBase64(GetParam().bytes), GetParam().text);
    // Empty text is valid input: the Empty row expects a present, empty string and not nullopt.
    EXPECT_EQ(decodeBase64(GetParam().text), GetParam().bytes);
    const std::vector<unsigned char> raw(GetParam().bytes.begin(), GetParam().bytes.end());
    EXPECT_EQ(encodeBase64(std::span<const unsigned char>(raw)), GetParam().text);
    EXPECT_EQ(decodeBase64Bytes(GetParam().text), raw);
}

// RFC 4648's vectors, and bytes of every high value.
INSTANTIATE_TEST_SUITE_P(
    Vectors, Base64KnownTest,
    ::testing::Values(KnownCase{"Empty", "", ""}, KnownCase{"OneByte", "f", "Zg=="},
                      KnownCase{"TwoBytes", "fo", "Zm8="}, KnownCase{"ThreeBytes", "foo", "Zm9v"},
                      KnownCase{"SixBytes", "foobar", "Zm9vYmFy"},
                      KnownCase{"HighBytes", std::string("\xff\xfe\x00\x80", 4), "//4AgA=="},
                      KnownCase{"Credentials", "SK1:secret", "U0wyLnNtG0CytO=="}),
    [](const auto& info) { return std::string(info.param.name); });

class Base64RejectTest : public ::testing::TestWithParam<const char*> {};

TEST_P(Base64RejectTest, MalformedTextDecodesToNothing) {
    EXPECT_EQ(decodeBase64(GetParam()), std::nullopt);
    EXPECT_EQ(decodeBase64Bytes(GetParam()), std::nullopt);
}

// The rows cover missing or misplaced padding, text after padding, whitespace, and the URL-safe
// characters '-' and '_', which the standard alphabet lacks.
INSTANTIATE_TEST_SUITE_P(Texts, Base64RejectTest,
                         ::testing::Values("Zg", "Zg=", "Z===", "====", "Zg==Zm9v", "Zm9v\n", "Zm 9v", "Zm9-",
                                           "Zm9_", "Zm=v"),
                         [](const auto& info) { return "Row" + std::to_string(info.index); });

}  // namespace
}  // namespace tallyvane::utility
