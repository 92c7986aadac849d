/*
 * Exercises reading text values from a JSON information file and the error that each kind of bad
 * input gives. A test writes a file, builds a configuration on its path and asks for a key; the
 * outcome is the text, or MissingKey, InvalidValue or UnreadableFile. MissingKey and InvalidValue
 * carry the key and the path for describe(), while readableMessage() shows just the type. The last
 * test covers the default path, which an environment variable can set.
 */
#include "core/config/BuildConfiguration.h"

#include "core/utility/Utility.h"
#include "tests/config/InfoFile.h"

#include <gtest/gtest.h>

namespace tallyvane::config {
namespace {

TEST(BuildConfigurationTest, ReturnsTextValues) {
    InfoFile file(R"({"ENV": "prod", "POSTHOG_KEY": ""})");
    BuildConfiguration configuration(file.path());
    EXPECT_EQ(configuration.value("ENV"), "prod");
    // A key with empty text counts as present: it gives "" and no MissingKey.
    EXPECT_EQ(configuration.value("POSTHOG_KEY"), "");
}

TEST(BuildConfigurationTest, MissingKeyNamesTheKeyAndTheFileButHasNoMessage) {
    InfoFile file(R"({"ENV": "prod"})");
    BuildConfiguration configuration(file.path());
    try {
        configuration.value("USER_SENTRY_DSN");
        // Reached when value() returns normally. Without it such a call would pass, since the
        // checks sit in the handler.
        FAIL() << "no error";
    } catch (const BuildConfiguration::MissingKey& error) {
        EXPECT_EQ(error.key(), "USER_SENTRY_DSN");
        EXPECT_EQ(error.file(), file.path());
        EXPECT_EQ(error.describe(), "the key \"USER_SENTRY_DSN\" is missing from " + file.path().string());
        EXPECT_EQ(utility::readableMessage(error), "An error occurred of type MissingKey");
    }
}

struct NonTextCase {
    const char* name;
    const char* json;
};

class BuildConfigurationNonTextTest : public ::testing::TestWithParam<NonTextCase> {};

TEST_P(BuildConfigurationNonTextTest, NonTextValueIsInvalid) {
    // The parameter goes in without added quotes, so "3" makes {"ENV": 3}, a JSON number and not
    // the text "3".
    InfoFile file(std::string(R"({"ENV": )") + GetParam().json + "}");
    BuildConfiguration configuration(file.path());
    try {
        configuration.value("ENV");
        FAIL() << "no error";
    } catch (const BuildConfiguration::InvalidValue& error) {
        EXPECT_EQ(error.key(), "ENV");
        EXPECT_EQ(error.describe(), "the value of \"ENV\" in " + file.path().string() + " is not text");
        EXPECT_EQ(utility::readableMessage(error), "An error occurred of type InvalidValue");
    }
    // The value that makes value() throw gives nothing here, so a caller can fall back to a
    // default.
    EXPECT_EQ(configuration.textOrNothing("ENV"), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BuildConfigurationNonTextTest,
                         ::testing::Values(NonTextCase{"Number", "3"}, NonTextCase{"Boolean", "true"},
                                           NonTextCase{"List", R"(["prod"])"},
                                           NonTextCase{"Object", R"({"a": "b"})"},
                                           NonTextCase{"Null", "null"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BuildConfigurationTest, MissingOrBrokenFileIsUnreadable) {
    // Building on an absent path must not throw: this statement stands outside EXPECT_THROW, so
    // the error has to come from value().
    BuildConfiguration absent("/nonexistent/tallyvane-info.json");
    EXPECT_THROW(absent.value("ENV"), BuildConfiguration::UnreadableFile);

    // The closing brace is left out, so the file exists but does not parse.
    InfoFile broken(R"({"ENV": "prod")");
    BuildConfiguration configuration(broken.path());
    try {
        configuration.value("ENV");
        FAIL() << "no error";
    } catch (const BuildConfiguration::UnreadableFile& error) {
        EXPECT_NE(std::string(error.what()).find(broken.path().string()), std::string::npos) << error.what();
    }
    // Still unreadable on the next read, not silently empty.
    EXPECT_THROW(configuration.value("ENV"), BuildConfiguration::UnreadableFile);
}

TEST(BuildConfigurationTest, DefaultFileFollowsTheSetting) {
    ::setenv("TALLYVANE_INFO_FILE", "/etc/tallyvane/info.json", 1);
    EXPECT_EQ(BuildConfiguration::defaultFile(), "/etc/tallyvane/info.json");
    ::unsetenv("TALLYVANE_INFO_FILE");
    // With the variable removed, just the file name is checked and the folder is left open.
    EXPECT_EQ(BuildConfiguration::defaultFile().filename(), "tallyvane-info.json");
}

}  // namespace
}  // namespace tallyvane::config
