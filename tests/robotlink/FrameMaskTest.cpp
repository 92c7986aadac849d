#include "core/robotlink/FrameMask.h"

#include "core/utility/Utility.h"

#include <gtest/gtest.h>

namespace tallyvane::robotlink {
namespace {

struct MaskCase {
    friend void PrintTo(const MaskCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    const char* frame;
    const char* logged;
};

class FrameMaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(FrameMaskTest, MasksCredentialsAtEveryDepth) {
    EXPECT_EQ(maskedFrameText(GetParam().frame), GetParam().logged);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FrameMaskTest,
    ::testing::Values(
        MaskCase{"NothingSecret", R"({"id":"a","n":[1,true,null,{"x":"y"}]})",
                 R"({"id":"a","n":[1,true,null,{"x":"y"}]})"},
        MaskCase{"RecordingCredentials",
                 R"({"prints":{"auth":{"twAccountSid":"AC","twKeySid":"SK","twKeySecret":"S"}}})",
                 R"({"prints":{"auth":{"twAccountSid":"****","twKeySid":"****","twKeySecret":"****"}}})"},
        MaskCase{"InsideArrays", R"([{"a":[{"password":"p"}]}])", R"([{"a":[{"password":"****"}]}])"},
        MaskCase{"PushToken", R"({"firebaseMobileRequest":{"firebasePushNotificationToken":"tok"}})",
                 R"({"firebaseMobileRequest":{"firebasePushNotificationToken":"****"}})"},
        MaskCase{"SecretObjectValue", R"({"twKeySecret":{"nested":"x"}})", R"({"twKeySecret":"****"})"},
        MaskCase{"NullSecretStaysNull", R"({"accessCode":null})", R"({"accessCode":null})"},
        MaskCase{"LenientInputUnquotedSecret", R"({twKeySecret:abc, id : 1})",
                 R"({"twKeySecret":"****","id":1})"},
        MaskCase{"EscapesKept", R"({"t":"a\"b\n"})", R"({"t":"a\"b\n"})"},
        MaskCase{"NotJsonByLengthOnly", R"({"twKeySecret":"abc")", "(a frame of 20 bytes that is not JSON)"},
        MaskCase{"PlainText", "hello", "hello"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallyvane::robotlink

namespace tallyvane::robotlink {
namespace {

// A key written with escapes is read through the reader's scratch space, which the value's own escapes reuse.
TEST(FrameMaskEscapedKeyTest, AnEscapedSecretKeyIsStillMasked) {
    EXPECT_EQ(maskedFrameText(R"({"pass\u0077ord":"a\nb","n\u0061me":"x\ty"})"),
              R"({"password":"****","name":"x\ty"})");
}

// The last frame's text is kept for the second log line of the same frame; a frame of the same length with
// other content gets its own text.
TEST(FrameMaskEscapedKeyTest, ARepeatedFrameGivesItsOwnText) {
    EXPECT_EQ(maskedFrameText(R"({"password":"a"})"), R"({"password":"****"})");
    EXPECT_EQ(maskedFrameText(R"({"password":"a"})"), R"({"password":"****"})");
    EXPECT_EQ(maskedFrameText(R"({"passwore":"a"})"), R"({"passwore":"a"})");
    EXPECT_EQ(maskedFrameText(R"({"password":"a"})"), R"({"password":"****"})");
}

}  // namespace
}  // namespace tallyvane::robotlink

namespace tallyvane::robotlink {
namespace {

// A long frame logs as its masked text cut by utility::cutText: the same first characters, and the length of
// the whole masked text, escapes and characters of several bytes counted as they are written.
struct LongFrameCase {
    friend void PrintTo(const LongFrameCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    std::string frame;
    std::string masked;  // before the cut
};

LongFrameCase entries(const char* name, int count) {
    std::string frame = "[";
    std::string masked = "[";
    for (int i = 0; i < count; ++i) {
        const char* separator = i == 0 ? "" : ",";
        const std::string entry = R"({"name":"\u00e9\"x\n\u0001)" + std::to_string(i) + R"(",)";
        frame += separator + entry + R"("password":"s"})";
        masked += separator + std::string(R"({"name":"é\"x\n\u0001)") + std::to_string(i) +
                  R"(","password":"****"})";
    }
    return {name, frame + "]", masked + "]"};
}

// One string of `characters` characters in all, its quotes counted.
LongFrameCase text(const char* name, std::size_t characters) {
    std::string value = "\"";
    for (std::size_t i = 2; i < characters; ++i) value += "é";
    value += "\"";
    return {name, value, value};
}

class FrameMaskLongFrameTest : public ::testing::TestWithParam<LongFrameCase> {};

TEST_P(FrameMaskLongFrameTest, IsCutLikeAnyLongText) {
    EXPECT_EQ(maskedFrameText(GetParam().frame), utility::cutText(GetParam().masked, kFrameLogLimit));
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameMaskLongFrameTest,
                         ::testing::Values(entries("OneEntry", 1), entries("JustShort", 40),
                                           entries("JustLong", 70), entries("ManyEntries", 3000),
                                           text("TextAtTheLimit", kFrameLogLimit),
                                           text("TextOneOverTheLimit", kFrameLogLimit + 1),
                                           text("TextFarOverTheLimit", 5 * kFrameLogLimit)),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallyvane::robotlink
