/*
 * Runs two tables of cases against the code that names a saved recording. The first gives
 * recordingExtension a content type and compares the extension; the second gives recordingFileName
 * an application name, one fixed instant and a time zone, and compares the whole name. The two
 * meet only in the pattern name, underscore, local time, dot, extension, since the second table
 * passes "wav" directly.
 */
#include "core/views/print_preview/RecordingFileName.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tallyvane::views::print_preview {
namespace {

struct ExtensionCase {
    std::string name;
    std::optional<std::string> contentType;
    std::string extension;
    // GoogleTest finds this friend by argument-dependent lookup, so a failure prints the case name
    // instead of the raw bytes of the struct.
    friend void PrintTo(const ExtensionCase& c, std::ostream* os) { *os << c.name; }
};

class RecordingExtensionTest : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(RecordingExtensionTest, FollowsTheContentType) {
    EXPECT_EQ(recordingExtension(GetParam().contentType), GetParam().extension);
}

// Matching is case-sensitive: "audio/wav; codecs=1" keeps all that follows the slash, while
// "Audio/wav" falls through to "bin". A bare "audio/" has nothing after the slash and becomes
// "mp3", yet a missing type becomes "mpeg".
INSTANTIATE_TEST_SUITE_P(ContentTypes, RecordingExtensionTest,
                         ::testing::Values(ExtensionCase{"Missing", std::nullopt, "mpeg"},
                                           ExtensionCase{"XWav", "audio/x-wav", "wav"},
                                           ExtensionCase{"BareAudio", "audio/", "mp3"},
                                           ExtensionCase{"Mpeg", "audio/mpeg", "mpeg"},
                                           ExtensionCase{"Mp4Audio", "audio/mp4", "mp4"},
                                           ExtensionCase{"BareVideo", "video/", "mp4"},
                                           ExtensionCase{"Quicktime", "video/quicktime", "quicktime"},
                                           ExtensionCase{"OctetStream", "application/octet-stream", "bin"},
                                           ExtensionCase{"UpperCasePrefix", "Audio/wav", "bin"},
                                           ExtensionCase{"ParametersKept", "audio/wav; codecs=1",
                                                         "wav; codecs=1"}),
                         [](const auto& info) { return info.param.name; });

struct NameCase {
    std::string name;
    std::string appName;
    std::string zone;
    std::string expected;
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }
};

class RecordingFileNameTest : public ::testing::TestWithParam<NameCase> {};

// 2025-01-05T12:08:09Z: 07:08:09 in New York, 21:08:09 in Tokyo.
TEST_P(RecordingFileNameTest, UsesTheCreationTimeInTheDevicesZone) {
    const NameCase& c = GetParam();
    // The extra 750 milliseconds must be cut off, not rounded: the expected names end in 09, not
    // 10.
    const utility::Instant createdAt = *utility::parseIso8601("2025-01-05T12:08:09.750Z");
    EXPECT_EQ(recordingFileName(c.appName, createdAt, "wav", *date::locate_zone(c.zone)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Zones, RecordingFileNameTest,
    ::testing::Values(NameCase{"NewYork", "Tallyvane", "America/New_York",
                               "Tallyvane_2025-01-05-07-08-09.wav"},
                      NameCase{"Tokyo", "Tallyvane", "Asia/Tokyo", "Tallyvane_2025-01-05-21-08-09.wav"},
                      NameCase{"Development", "Tallyvane Dev", "UTC", "TallyvaneDev_2025-01-05-12-08-09.wav"},
                      NameCase{"DashesGo", "Tally-vane Dev", "UTC", "TallyvaneDev_2025-01-05-12-08-09.wav"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tallyvane::views::print_preview
