#include "core/robotlink/FrameMask.h"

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
