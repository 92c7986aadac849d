/*
 * Runs the update check end to end against a local HTTPS server and pins down its answer, its
 * exceptions, the requests it sends and the lines it logs. A test starts the server first, because
 * its base URL and certificate file go into the client and the checker, then makes one call and
 * compares what the server and the log sink recorded. Error texts come from a string table that
 * echoes keys, so the expectations don't depend on wording. The version comparison and the text
 * form of a parsed response are tested directly, without a server.
 */
#include "core/update/AppStoreUpdateChecker.h"

#include "core/update/AppStoreResponse.h"
#include "core/update/VersionOrder.h"
#include "tests/fixtures/HttpsTestServer.h"
#include "tests/support/RecordingLogSink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace tallyvane::update {
namespace {

using namespace std::chrono_literals;
using fixtures::HttpsTestServer;
using fixtures::TestReply;
using testing::RecordingLogSink;
using utility::LogLevel;

// Texts as "key|argument|argument", so a test sees which resource was used and with what.
class KeyEchoStrings : public resources::IStringTable {
public:
    // Appends each argument after a bar: the key an_error_occurred_with_response_code_body with
    // 404 and "no such app" becomes "an_error_occurred_with_response_code_body|404|no such app".
    // With no arguments the bare key comes back.
    std::string getString(const resources::StringResource& resource,
                          const std::vector<std::string>& arguments) const override {
        std::string text(resource.key);
        for (const auto& argument : arguments) text += "|" + argument;
        return text;
    }
};

// Holds just letters and dots, which percent-encoding leaves alone, so expected URLs can be built
// by plain concatenation. Characters that do need encoding have a test of their own.
constexpr const char* kBundle = "com.velmora.tallyvane";

// One server reply and what the checker must make of it. Cases with an expected answer leave
// errorText and errorLines empty, and the test then demands that no ERROR line was logged.
struct ReplyCase {
    std::string name;
    std::string installed;
    unsigned status;
    std::string body;
    std::optional<bool> expected;  // empty: the call fails
    std::string errorText;
    std::vector<std::string> errorLines;  // each a prefix of one ERROR line, in order
    // GoogleTest finds this by argument-dependent lookup and prints the case name in failure
    // output instead of dumping the bytes of the struct.
    friend void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }
};

class AppStoreUpdateCheckerReplyTest : public ::testing::TestWithParam<ReplyCase> {
protected:
    KeyEchoStrings strings;
    // GoogleTest builds a new fixture object for each case, so the exact line counts below concern
    // a single reply.
    RecordingLogSink log;
};

TEST_P(AppStoreUpdateCheckerReplyTest, AnswersOrFailsWithTheRightText) {
    const ReplyCase& c = GetParam();
    // The handler ignores the requested target and would answer a wrong path just as well, which
    // is why the target is checked separately below.
    HttpsTestServer server([&](const std::string&) { return TestReply{c.status, c.body}; });
    // The client is given the test server's own certificate file, so that the lookup can go over
    // real HTTPS without a public authority having signed it.
    http::Http http(
        {.connectTimeout = 5s, .totalTimeout = 10s, .trustedCertificates = server.certificateFile()});
    AppStoreUpdateChecker checker(
        http, strings,
        {.lookupBaseUrl = server.baseUrl(), .bundleId = kBundle, .currentVersionNumber = c.installed});
    const std::string url = server.baseUrl() + "/lookup?bundleId=" + kBundle;

    // Tests whether an answer is expected, not what it is: a case that expects false still takes
    // this branch, and the value is compared inside it.
    if (c.expected) {
        EXPECT_EQ(checker.isNewVersionAvailable(), *c.expected);
    } else {
        try {
            checker.isNewVersionAvailable();
            // FAIL() records the failure and returns from the test body. It doesn't throw, so the
            // catch below can't swallow it, and the log checks are skipped.
            FAIL() << "no error";
        } catch (const UpdateCheckException& error) {
            // The expected text is a std::string, so the characters are compared and not pointers.
            // An exception of an unrelated type would pass this handler and fail the test.
            EXPECT_EQ(error.what(), c.errorText);
        }
    }

    // Exactly one request in every case, so a 404 or a 500 must not lead to a retry.
    EXPECT_EQ(server.targets(), std::vector<std::string>{std::string("/lookup?bundleId=") + kBundle});
    // The list is exact and ordered. Status and body are logged for error replies and unreadable
    // bodies too, before the checker decides whether the reply is usable.
    EXPECT_THAT(log.messages(LogLevel::INFO),
                ::testing::ElementsAre("Sending GET request to: " + url,
                                       "Status code: " + std::to_string(c.status), "Response: " + c.body));
    for (const auto& line : log.lines()) {
        if (line.level == LogLevel::INFO) {
            EXPECT_EQ(line.tag, "GET " + url);
        }
    }
    // Stops here on a different count, because the loop below uses the same index for both lists
    // and would otherwise read past the end of the shorter one.
    auto errors = log.messages(LogLevel::ERROR);
    ASSERT_EQ(errors.size(), c.errorLines.size()) << ::testing::PrintToString(errors);
    // Comparing prefixes leaves room for details that follow, such as the parser's own explanation
    // after "Error occurred: ".
    for (std::size_t i = 0; i < errors.size(); ++i)
        EXPECT_THAT(errors[i], ::testing::StartsWith(c.errorLines[i]));
}

const std::string kOneEntry = R"({"resultCount":1,"results":[{"version":"2.0.0"}]})";
// The argument after the bar is the name of the type the body could not be read as. A body that
// isn't JSON and one that lacks a required field give this same text.
const std::string kParseError = "failed_to_parse_input_data_to_type_please_try_again|AppStoreResponse";

INSTANTIATE_TEST_SUITE_P(
    Replies, AppStoreUpdateCheckerReplyTest,
    ::testing::Values(
        ReplyCase{"OlderInstalled", "1.9.9", 200, kOneEntry, true},
        ReplyCase{"SameInstalled", "2.0.0", 200, kOneEntry, false},
        ReplyCase{"NewerInstalled", "2.1.0", 200, kOneEntry, false},
        ReplyCase{"NumericSegments", "1.9.0", 200, R"({"resultCount":1,"results":[{"version":"1.10.0"}]})",
                  true},
        ReplyCase{"OnlyTheFirstEntryCounts", "1.5", 200,
                  R"({"resultCount":2,"results":[{"version":"1.5"},{"version":"9.0"}]})", false},
        ReplyCase{"ExtraKeysAtBothLevels", "1.0", 200,
                  R"({"resultCount":1,"kind":"software","results":[{"trackName":"Tallyvane","version":"1.1",)"
                  R"("price":0.0,"genres":["Business"]}]})",
                  true},
        ReplyCase{"NoEntries",
                  "1.0",
                  200,
                  R"({"resultCount":0,"results":[]})",
                  std::nullopt,
                  "error_unable_to_lookup_version",
                  {"Error checking for app update"}},
        ReplyCase{"NotFound",
                  "1.0",
                  404,
                  "no such app",
                  std::nullopt,
                  "an_error_occurred_with_response_code_body|404|no such app",
                  {"an_error_occurred_with_response_code_body|404|no such app",
                   "Error occurred: an_error_occurred_with_response_code_body|404|no such app",
                   "Error checking for app update"}},
        ReplyCase{"ServerErrorWithJsonBody",
                  "1.0",
                  500,
                  kOneEntry,
                  std::nullopt,
                  "an_error_occurred_with_response_code_body|500|" + kOneEntry,
                  {"an_error_occurred_with_response_code_body|500|",
                   "Error occurred: an_error_occurred_with_response_code_body|500|",
                   "Error checking for app update"}},
        ReplyCase{"NotJson",
                  "1.0",
                  200,
                  "<html>maintenance</html>",
                  std::nullopt,
                  kParseError,
                  {"Error occurred: ", "Error occurred: " + kParseError, "Error checking for app update"}},
        ReplyCase{"NoResultCount",
                  "1.0",
                  200,
                  R"({"results":[{"version":"2.0"}]})",
                  std::nullopt,
                  kParseError,
                  {"Error occurred: Field 'resultCount' is required", "Error occurred: " + kParseError,
                   "Error checking for app update"}},
        ReplyCase{"EntryWithoutVersion",
                  "1.0",
                  200,
                  R"({"resultCount":1,"results":[{"trackName":"x"}]})",
                  std::nullopt,
                  kParseError,
                  {"Error occurred: Field 'version' is required", "Error occurred: " + kParseError,
                   "Error checking for app update"}}),
    [](const auto& info) { return info.param.name; });

// Settings with one value missing. An absent optional and an empty string are both listed, since
// the checker must treat them alike.
struct MissingCase {
    std::string name;
    std::optional<std::string> bundleId;
    std::optional<std::string> installed;
    friend void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }
};

class AppStoreUpdateCheckerMissingTest : public ::testing::TestWithParam<MissingCase> {};

TEST_P(AppStoreUpdateCheckerMissingTest, FailsWithoutARequest) {
    RecordingLogSink log;
    KeyEchoStrings strings;
    // The server stands ready with a valid reply, so a checker that went ahead anyway would be
    // caught by its success or by the recorded target.
    HttpsTestServer server([](const std::string&) { return TestReply{200, kOneEntry}; });
    http::Http http({.trustedCertificates = server.certificateFile()});
    AppStoreUpdateChecker checker(http, strings,
                                  {.lookupBaseUrl = server.baseUrl(),
                                   .bundleId = GetParam().bundleId,
                                   .currentVersionNumber = GetParam().installed});
    try {
        checker.isNewVersionAvailable();
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        // Both sides are C strings here, so EXPECT_STREQ is needed to compare the characters;
        // EXPECT_EQ would compare addresses.
        EXPECT_STREQ(error.what(), "bundleID or currentVersionNumber is null");
    }
    // Proves that the settings are checked before anything goes over the network.
    EXPECT_TRUE(server.targets().empty());
    // This is the one ERROR line: unlike the failures after a request, it isn't followed by "Error
    // checking for app update".
    EXPECT_THAT(log.messages(LogLevel::ERROR),
                ::testing::ElementsAre("bundleID or currentVersionNumber is null"));
}

INSTANTIATE_TEST_SUITE_P(Settings, AppStoreUpdateCheckerMissingTest,
                         ::testing::Values(MissingCase{"NoBundleId", std::nullopt, "1.0"},
                                           MissingCase{"EmptyBundleId", "", "1.0"},
                                           MissingCase{"NoInstalledVersion", kBundle, std::nullopt},
                                           MissingCase{"EmptyInstalledVersion", kBundle, ""}),
                         [](const auto& info) { return info.param.name; });

TEST(AppStoreUpdateCheckerTest, AStalledLookupRunsIntoTheTimeOutAndPassesTheClientErrorOn) {
    RecordingLogSink log;
    KeyEchoStrings strings;
    HttpsTestServer server([](const std::string&) { return TestReply{.stall = true}; });
    // The total limit of 300 ms lies far below the connect limit of 5 s, so it is the one that
    // ends the stalled call, and the test stays short.
    http::Http http(
        {.connectTimeout = 5s, .totalTimeout = 300ms, .trustedCertificates = server.certificateFile()});
    AppStoreUpdateChecker checker(
        http, strings,
        {.lookupBaseUrl = server.baseUrl(), .bundleId = kBundle, .currentVersionNumber = "1.0"});
    // The client's exception type must reach the caller, so that a timeout can be told apart from
    // a reply that was bad.
    EXPECT_THROW(checker.isNewVersionAvailable(), http::HttpTimeoutException);
    auto errors = log.messages(LogLevel::ERROR);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_THAT(errors[0], ::testing::StartsWith("Error occurred: "));
    EXPECT_EQ(errors[1], "Error checking for app update");
    // Without a reply there is no status and no body to log, so the line announcing the request
    // stands alone.
    EXPECT_THAT(log.messages(LogLevel::INFO),
                ::testing::ElementsAre(::testing::StartsWith("Sending GET request to: ")));
}

TEST(AppStoreUpdateCheckerTest, TheBundleIdIsEncodedIntoTheQuery) {
    KeyEchoStrings strings;
    HttpsTestServer server([](const std::string&) { return TestReply{200, kOneEntry}; });
    http::Http http({.trustedCertificates = server.certificateFile()});
    // The bundle id contains a space, an ampersand and an equals sign. Left as it is, the
    // ampersand would end the parameter and "c=d" would be read as a second one.
    AppStoreUpdateChecker checker(
        http, strings,
        {.lookupBaseUrl = server.baseUrl(), .bundleId = "a b&c=d", .currentVersionNumber = "1.0"});
    EXPECT_TRUE(checker.isNewVersionAvailable());
    // The space becomes %20, the ampersand %26 and the equals sign %3D, while the equals sign
    // after the parameter name stays.
    EXPECT_EQ(server.targets(), std::vector<std::string>{"/lookup?bundleId=a%20b%26c%3Dd"});
}

// The expected value is the sign for installed against store: -1 means the store has the newer
// version, 0 that they are equal, 1 that the installed one is newer.
struct VersionCase {
    std::string installed;
    std::string store;
    int expected;
    friend void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.installed << " vs " << c.store; }
};

class VersionOrderTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionOrderTest, ComparesSegmentsAsNumbers) {
    EXPECT_EQ(compareVersions(GetParam().installed, GetParam().store), GetParam().expected);
    // Swapping the arguments must flip the sign, so each case also covers the opposite direction,
    // and equal versions must give 0 both ways.
    EXPECT_EQ(compareVersions(GetParam().store, GetParam().installed), -GetParam().expected);
}

// Missing segments count as zero: 1.2 equals 1.2.0 but is below 1.2.1. Leading zeros don't matter,
// so 1.02 equals 1.2. The segment 99999999999999999999 doesn't fit into 64 bits, yet must still
// sort below 100000000000000000000. A segment with a suffix ranks above the plain number, giving
// 1.0 < 1.0-beta < 1.0-rc, and an empty version is below 1.0.
INSTANTIATE_TEST_SUITE_P(
    Versions, VersionOrderTest,
    ::testing::Values(VersionCase{"1.9.9", "2.0.0", -1}, VersionCase{"2.0.0", "2.0.0", 0},
                      VersionCase{"2.1.0", "2.0.0", 1}, VersionCase{"1.9.0", "1.10.0", -1},
                      VersionCase{"1.2", "1.2.1", -1}, VersionCase{"2.0", "10.0", -1},
                      VersionCase{"1.2", "1.2.0", 0}, VersionCase{"1.02", "1.2", 0},
                      VersionCase{"1.0.0", "1.0.0.1", -1},
                      VersionCase{"99999999999999999999.0", "100000000000000000000.0", -1},
                      VersionCase{"1.0-beta", "1.0-rc", -1}, VersionCase{"1.0", "1.0-beta", -1},
                      VersionCase{"", "1.0", -1}),
    [](const auto& info) {
        // GoogleTest accepts just letters, digits and underscores in a case name, so 1.9.9 against
        // 2.0.0 becomes v1_9_9_vs_2_0_0. The cast keeps std::isalnum defined for negative char
        // values.
        std::string name = info.param.installed + "_vs_" + info.param.store;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return "v" + name;
    });

TEST(AppStoreResponseTest, HasItsTextForm) {
    // The count is 1 although two results are given: the text shows the stored count and doesn't
    // derive it from the list.
    AppStoreResponse response{1, {{"2.0.0"}, {"1.0"}}};
    EXPECT_EQ(toString(response),
              "AppStoreResponse(resultCount=1, results=[AppStoreResult(version=2.0.0), "
              "AppStoreResult(version=1.0)])");
}

}  // namespace
}  // namespace tallyvane::update
