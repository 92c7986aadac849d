/*
 * Runs the real host program as a child process and checks its exit status and printed text. A
 * test writes an information file, passes its path through an environment variable and reads back
 * what the program reports: status 0 with the configuration, or status 2 with a configuration
 * error. The data folder cases also change the child's environment, leaving that of the test
 * process as it is.
 */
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
// the output. `environment` goes before the program, as `env` arguments.
Run runHost(const std::string& infoFile, const std::string& environment = "") {
    // The shell takes this line apart, so `infoFile` sits in single quotes and must not contain
    // one. In `environment`, `-u` options have to come before assignments, because `env` stops
    // reading options at the first assignment.
    const std::string command = "env " + environment + " TALLYVANE_INFO_FILE='" + infoFile +
                                "' '" TALLYVANE_HOST_PROGRAM "' --print-configuration 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    std::array<char, 512> buffer{};
    // A read of 0 bytes means the child has closed its output and ends the loop. The count is
    // passed to append because the buffer has no terminator.
    while (std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe))
        output.append(buffer.data(), read);
    // Comes after the reading is done, as pclose closes the pipe and then waits for the child.
    const int status = pclose(pipe);
    // The raw wait status has to be decoded before it can be compared with 0 or 2. An abnormal end
    // becomes -1, which matches neither.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(HostStartupTest, ReportsTheConfigurationOfAGoodFile) {
    InfoFile file(completeInfo("prod", R"("CFBundleShortVersionString": "2.0.1", "CFBundleVersion": "9")"));
    const auto run = runHost(file.path().string());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Tallyvane 2.0.1 (9)"), std::string::npos) << run.output;
    // The match stops at the dash, so the test passes whichever build type the host reports.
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
    // Puts the path of this run's temporary file into the message. Each message must contain FILE,
    // since replace() throws when find() gives npos; 4 is the length of that word.
    expected.replace(expected.find("FILE"), 4, file.path().string());
    EXPECT_EQ(run.status, 2);
    // Compares the whole output, so an extra line on either stream fails the test.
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

struct DataFolderCase {
    // GoogleTest finds this through the argument's type and shows the row's name where it would
    // otherwise print the struct's raw bytes.
    friend void PrintTo(const DataFolderCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    const char* environment;
    int status;
    const char* line;  // a whole line of the output
};

class HostDataFolderTest : public ::testing::TestWithParam<DataFolderCase> {};

TEST_P(HostDataFolderTest, ReportsTheDataFolderOrRefusesToGuessIt) {
    // The file is complete, so a refusal must come from the data folder and not from a missing
    // key.
    InfoFile file(completeInfo("dev", ""));
    const auto run = runHost(file.path().string(), GetParam().environment);
    EXPECT_EQ(run.status, GetParam().status) << run.output;
    // The added newline lets the first line match too. Asking for a newline on both sides rules
    // out partial matches: "data folder: /x/data" would not pass for "data folder:
    // /x/data/tallyvane".
    EXPECT_NE(("\n" + run.output).find("\n" + std::string(GetParam().line) + "\n"), std::string::npos)
        << run.output;
}

// The rows fix the order of the sources: the override is used as it stands, XDG_DATA_HOME gets
// "/tallyvane" added, and HOME gets "/.local/share/tallyvane". Empty variables count as unset, as
// EmptyHome shows. `-u` drops what the child would inherit, so the results do not depend on the
// machine running the tests.
INSTANTIATE_TEST_SUITE_P(
    Environments, HostDataFolderTest,
    ::testing::Values(
        DataFolderCase{"Override", "XDG_DATA_HOME=/x/data TALLYVANE_DATA_DIR=/srv/tallyvane", 0,
                       "data folder: /srv/tallyvane"},
        DataFolderCase{"XdgDataHome", "-u TALLYVANE_DATA_DIR XDG_DATA_HOME=/x/data HOME=/home/u", 0,
                       "data folder: /x/data/tallyvane"},
        DataFolderCase{"HomeOnly", "-u TALLYVANE_DATA_DIR -u XDG_DATA_HOME HOME=/home/u", 0,
                       "data folder: /home/u/.local/share/tallyvane"},
        DataFolderCase{"NothingKnown", "-u TALLYVANE_DATA_DIR -u XDG_DATA_HOME -u HOME", 2,
                       "Configuration error: Neither TALLYVANE_DATA_DIR, XDG_DATA_HOME nor HOME is set"},
        DataFolderCase{"EmptyHome", "-u TALLYVANE_DATA_DIR XDG_DATA_HOME= HOME=", 2,
                       "Configuration error: Neither TALLYVANE_DATA_DIR, XDG_DATA_HOME nor HOME is set"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallyvane::config
