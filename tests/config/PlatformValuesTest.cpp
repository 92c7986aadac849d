/*
 * Checks the values derived from the information file, the build type and the platform. Most tests
 * write a file with completeInfo(), compute PlatformValues from it and compare a field or a text
 * built from the result, such as the app name or the version. Tables of cases cover the
 * conversions and their fallbacks. The last tests cover the deployment values, which depend on the
 * environment passed in, and the constants, one of which is a link that can be changed while the
 * program runs.
 */
#include "core/config/PlatformValues.h"

#include "core/config/AppVersion.h"
#include "core/config/BuildConstants.h"
#include "tests/config/InfoFile.h"

#include <gtest/gtest.h>

namespace tallyvane::config {
namespace {

// Fixes the platform to Linux and the system version to "12", for tests where neither matters.
PlatformValues computeFrom(const InfoFile& file, BuildType buildType = BuildType::DEBUG) {
    return PlatformValues::compute(BuildConfiguration(file.path()), buildType, Platform::Linux, "12");
}

struct EnvCase {
    const char* name;
    const char* env;
    Environment expected;
};

class EnvironmentTest : public ::testing::TestWithParam<EnvCase> {};

TEST_P(EnvironmentTest, OnlyExactlyProdIsProd) {
    // Checks the conversion by itself first, then the same text after its way through the file, so
    // a failure shows which of the two went wrong.
    EXPECT_EQ(fromValue<Environment>(GetParam().env), GetParam().expected);
    InfoFile file(completeInfo(GetParam().env, ""));
    EXPECT_EQ(computeFrom(file).environment, GetParam().expected);
}

// The comparison is exact and case-sensitive. Whatever is not "prod", the empty text included,
// falls back to DEV and raises no error.
INSTANTIATE_TEST_SUITE_P(Values, EnvironmentTest,
                         ::testing::Values(EnvCase{"Prod", "prod", Environment::PROD},
                                           EnvCase{"Capitalised", "Prod", Environment::DEV},
                                           EnvCase{"Upper", "PROD", Environment::DEV},
                                           EnvCase{"Production", "production", Environment::DEV},
                                           EnvCase{"Dev", "dev", Environment::DEV},
                                           EnvCase{"Empty", "", Environment::DEV}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BuildTypeTest, OnlyExactlyReleaseIsRelease) {
    EXPECT_EQ(fromValue<BuildType>("release"), BuildType::RELEASE);
    EXPECT_EQ(fromValue<BuildType>("Release"), BuildType::DEBUG);
    EXPECT_EQ(toString(BuildType::RELEASE), "RELEASE");
    // Two texts exist for an enumerator: toString() gives its name in capitals, value() the
    // lower-case form used in the file.
    EXPECT_EQ(value(Environment::PROD), "prod");
}

struct VersionCase {
    const char* name;
    // Pasted into the JSON object as raw text; empty leaves both version keys out.
    const char* keys;
    const char* version;
};

class VersionTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionTest, ReadsNameAndCodeWithDefaults) {
    InfoFile file(completeInfo("dev", GetParam().keys));
    EXPECT_EQ(getVersion(computeFrom(file)), GetParam().version);
}

// In NotText the values are JSON numbers, not strings. They are treated like absent keys and give
// the defaults "0.0.0" and "0".
INSTANTIATE_TEST_SUITE_P(
    Versions, VersionTest,
    ::testing::Values(VersionCase{"Both", R"("CFBundleShortVersionString": "1.4.0", "CFBundleVersion": "57")",
                                  "1.4.0 (57)"},
                      VersionCase{"Neither", "", "0.0.0 (0)"},
                      VersionCase{"NotText", R"("CFBundleShortVersionString": 1.4, "CFBundleVersion": 57)",
                                  "0.0.0 (0)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Text that is present but not a whole number is an error, unlike a value of the wrong JSON type,
// which falls back to 0. The "a" after 57 is enough to reject it.
TEST(VersionTest, BuildNumberThatIsNoNumberIsAnInvalidValue) {
    InfoFile file(completeInfo("dev", R"("CFBundleVersion": "57a")"));
    EXPECT_THROW(computeFrom(file), BuildConfiguration::InvalidValue);
}

// ENV has no default, unlike the version keys: without it no PlatformValues are made.
TEST(PlatformValuesTest, MissingEnvFailsTheComputation) {
    InfoFile file(R"({"CFBundleVersion": "3"})");
    EXPECT_THROW(computeFrom(file), BuildConfiguration::MissingKey);
}

struct OsVersionCase {
    const char* name;
    const char* version;
    bool atLeast18;
};

class IsVersion18OrLaterTest : public ::testing::TestWithParam<OsVersionCase> {};

TEST_P(IsVersion18OrLaterTest, ReadsTheMajorNumber) {
    EXPECT_EQ(isVersion18OrLater(GetParam().version), GetParam().atLeast18);
}

// The part before the first dot decides: "17.6" gives 17 and false, "26.2" gives 26 and true. A
// version without a dot is read whole, and one with no leading number gives false.
INSTANTIATE_TEST_SUITE_P(
    Versions, IsVersion18OrLaterTest,
    ::testing::Values(OsVersionCase{"Seventeen", "17.6", false}, OsVersionCase{"Eighteen", "18.0", true},
                      OsVersionCase{"TwentySix", "26.2", true}, OsVersionCase{"NoDot", "18", true},
                      OsVersionCase{"NotANumber", "x.1", false}, OsVersionCase{"Empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlatformValuesTest, LinuxIsNeverIos18) {
    InfoFile file(completeInfo("dev", ""));
    // By its number alone 26.1 would pass the check for 18, so the flag can be false here just
    // because of the platform.
    auto values =
        PlatformValues::compute(BuildConfiguration(file.path()), BuildType::DEBUG, Platform::Linux, "26.1");
    EXPECT_EQ(values.platform, Platform::Linux);
    EXPECT_FALSE(values.isiOS18OrLater);
    // Same file and build type as above; with iOS as the platform, "18.1.1" sets the flag.
    auto ios =
        PlatformValues::compute(BuildConfiguration(file.path()), BuildType::DEBUG, Platform::iOS, "18.1.1");
    EXPECT_TRUE(ios.isiOS18OrLater);
}

struct NameCase {
    const char* name;
    const char* env;
    BuildType buildType;
    const char* appName;
    const char* environment;
    const char* appVersion;
};

class AppNamesTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(AppNamesTest, NameEnvironmentAndVersionTexts) {
    InfoFile file(
        completeInfo(GetParam().env, R"("CFBundleShortVersionString": "1.4.0", "CFBundleVersion": "57")"));
    const auto values = computeFrom(file, GetParam().buildType);
    EXPECT_EQ(getAppName(values), GetParam().appName);
    EXPECT_EQ(getEnvironment(values), GetParam().environment);
    EXPECT_EQ(getAppVersion(values), GetParam().appVersion);
}

// The four rows cover both environments with both build types. The app name depends on the
// environment alone, and the environment text joins both names with a dash. The version text adds
// DEV and DEBUG where they apply, so a production release shows the bare "1.4.0 (57)".
INSTANTIATE_TEST_SUITE_P(
    Builds, AppNamesTest,
    ::testing::Values(
        NameCase{"DevDebug", "dev", BuildType::DEBUG, "Tallyvane Dev", "DEV-DEBUG", "1.4.0 (57) DEV DEBUG"},
        NameCase{"ProdRelease", "prod", BuildType::RELEASE, "Tallyvane", "PROD-RELEASE", "1.4.0 (57)"},
        NameCase{"ProdDebug", "prod", BuildType::DEBUG, "Tallyvane", "PROD-DEBUG", "1.4.0 (57) DEBUG"},
        NameCase{"DevRelease", "dev", BuildType::RELEASE, "Tallyvane Dev", "DEV-RELEASE", "1.4.0 (57) DEV"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeploymentValuesTest, HostAndLinkFollowTheEnvironment) {
    InfoFile file(completeInfo("prod", ""));
    BuildConfiguration configuration(file.path());
    const auto prod = DeploymentValues::compute(configuration, Environment::PROD);
    EXPECT_EQ(prod.GRPC_HOST, "prod.invalid:443");
    EXPECT_EQ(prod.AI_PHONE_LINK, "https://prod.invalid/");
    EXPECT_EQ(prod.POSTHOG_KEY_REF, "phc_test");
    EXPECT_EQ(prod.USER_SENTRY_DSN, "https://sentry.invalid/1");
    // The file still says "prod" in ENV, yet the development host comes back: the argument chooses
    // the host, not the file.
    EXPECT_EQ(DeploymentValues::compute(configuration, Environment::DEV).GRPC_HOST, "dev.invalid:443");
}

TEST(DeploymentValuesTest, MissingPosthogKeyFails) {
    InfoFile file(R"({"ENV": "dev", "USER_SENTRY_DSN": ""})");
    EXPECT_THROW(DeploymentValues::compute(BuildConfiguration(file.path()), Environment::DEV),
                 BuildConfiguration::MissingKey);
}

TEST(BuildConstantsTest, RemoteConfigurationDefaultsCarryTheCurrentLink) {
    // Relies on the link being empty at this point, which holds as long as whoever sets it also
    // clears it.
    EXPECT_EQ(DEFAULT_RC_VALUES(),
              (std::vector<std::pair<std::string, std::string>>{{"BUY_PRINTER_LINK", ""}}));
    // The link is shared by the whole process, and the list is made anew at each call, so the next
    // call carries the new link.
    setBUY_PRINTER_LINK("https://shop.invalid/printer");
    EXPECT_EQ(DEFAULT_RC_VALUES(), (std::vector<std::pair<std::string, std::string>>{
                                       {"BUY_PRINTER_LINK", "https://shop.invalid/printer"}}));
    // Puts the shared link back, so that a repeated run in the same process meets the empty value
    // the first check expects.
    setBUY_PRINTER_LINK("");
    EXPECT_EQ(POLLING_INTERVAL, 1000);
    EXPECT_EQ(NUMBER_OF_TRAYS, 3);
    EXPECT_EQ(GRPC_DEADLINE, std::chrono::seconds(15));
    EXPECT_EQ(VELMORA_DB, "DB");
}

}  // namespace
}  // namespace tallyvane::config
