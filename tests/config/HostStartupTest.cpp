#include "tests/config/InfoFile.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <string>

namespace tallyvane::config {
namespace {

struct Run {
    int status;
    std::string output;
};

// Runs the program with the given information file, reporting only (no window), standard error folded into
// the output.
Run runHost(const std::string& infoFile) {
    const std::string command =
        "TALLYVANE_INFO_FILE='" + infoFile + "' '" TALLYVANE_HOST_PROGRAM "' --print-configuration 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    std::array<char, 512> buffer{};
    while (std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe))
        output.append(buffer.data(), read);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(HostStartupTest, ReportsTheConfigurationOfAGoodFile) {
    InfoFile file(completeInfo("prod", R"("CFBundleShortVersionString": "2.0.1", "CFBundleVersion": "9")"));
    const auto run = runHost(file.path().string());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Tallyvane 2.0.1 (9)"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("environment: PROD-"), std::string::npos) << run.output;
}

struct BrokenCase {
    const char* name;
    const char* content;
    const char* message;  // with FILE for the file's path
};

class HostStartupErrorTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(HostStartupErrorTest, StopsWithAClearMessage) {
    InfoFile file(GetParam().content);
    const auto run = runHost(file.path().string());
    std::string expected = GetParam().message;
    expected.replace(expected.find("FILE"), 4, file.path().string());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, expected + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostStartupErrorTest,
    ::testing::Values(BrokenCase{"MissingEnv", R"({"USER_SENTRY_DSN": "", "POSTHOG_KEY": ""})",
                                 "Configuration error: the key \"ENV\" is missing from FILE"},
                      BrokenCase{"NumericPosthogKey",
                                 R"({"ENV": "dev", "USER_SENTRY_DSN": "", "POSTHOG_KEY": 5})",
                                 "Configuration error: the value of \"POSTHOG_KEY\" in FILE is not text"},
                      BrokenCase{"NotJson", "ENV=dev",
                                 "Configuration error: cannot read the app's information file FILE: "
                                 "Unexpected JSON token at offset 0: "
                                 "expected an object at path: $"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallyvane::config
