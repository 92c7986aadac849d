#include "core/views/print_preview/RecordingFetch.h"
#include "core/views/print_preview/RecordingSection.h"

#include "core/printing_text/TimeText.h"
#include "tests/fixtures/HttpsTestServer.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/models/TestStringTable.h"
#include "tests/support/RecordingLogSink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/thread_pool.hpp>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tallyvane::views::print_preview {
namespace {

using namespace std::chrono_literals;
using fixtures::HttpsTestServer;
using fixtures::TestReply;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::RecordingLogSink;
using utility::LogLevel;

const http::HttpHeaders kAuthorization{{"Authorization", "Basic a2V5LWlkOnNlY3JldA=="}};

// The fetch against a server on loopback, with the texts as their keys and a Downloads folder of its own.
class RecordingFetchTest : public ::testing::Test {
protected:
    explicit RecordingFetchTest(std::chrono::milliseconds totalTimeout = 10s)
        : m_totalTimeout(totalTimeout) {}

    RecordingFetch fetchFor(const HttpsTestServer& server) {
        http =
            std::make_unique<http::Http>(http::HttpOptions{.connectTimeout = 5s,
                                                           .totalTimeout = m_totalTimeout,
                                                           .trustedCertificates = server.certificateFile()});
        return RecordingFetch(*http, saver, strings, "Tallyvane",
                              []() -> const date::time_zone& { return *date::locate_zone("Europe/Berlin"); },
                              {.playbackFolder = folder.path() / "cache" / "recordings"});
    }

    std::chrono::milliseconds m_totalTimeout;
    fixtures::TempFolder folder;
    platform::FileSaver saver{folder.path()};
    testing::TestStringTable strings;
    RecordingLogSink log;
    std::unique_ptr<http::Http> http;
    models::CustomerRequest request{.createdAt = *utility::parseIso8601("2025-01-05T06:08:09Z")};
};

struct ProbeCase {
    std::string name;
    unsigned status;
    bool available;
    friend void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.name; }
};

class RecordingProbeTest : public RecordingFetchTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(RecordingProbeTest, AskesForTwoBytesWithTheCredential) {
    HttpsTestServer server([](const std::string&) { return TestReply{GetParam().status, "ab"}; });
    RecordingFetch fetch = fetchFor(server);
    EXPECT_EQ(fetch.canLoadAudioRecording(server.baseUrl() + "/recordings/r1", kAuthorization),
              GetParam().available);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].headers.at("authorization"), "Basic a2V5LWlkOnNlY3JldA==");
    EXPECT_EQ(server.requests()[0].headers.at("range"), "bytes=0-1");
    EXPECT_TRUE(log.messages(LogLevel::ERROR).empty()) << "a status is an answer, not a failure";
}

INSTANTIATE_TEST_SUITE_P(Statuses, RecordingProbeTest,
                         ::testing::Values(ProbeCase{"Ok", 200, true}, ProbeCase{"Partial", 206, true},
                                           ProbeCase{"Unauthorized", 401, false},
                                           ProbeCase{"ServerError", 500, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(RecordingFetchTest, ARefusedProbeIsUnavailableWithItsLogLine) {
    std::string url;
    {
        HttpsTestServer gone([](const std::string&) { return TestReply{}; });
        url = gone.baseUrl() + "/recordings/r1";
    }
    HttpsTestServer trusted([](const std::string&) { return TestReply{}; });
    RecordingFetch fetch = fetchFor(trusted);
    EXPECT_FALSE(fetch.canLoadAudioRecording(url, kAuthorization));
    ASSERT_EQ(log.messages(LogLevel::ERROR).size(), 1u);
    EXPECT_THAT(log.messages(LogLevel::ERROR)[0], ::testing::StartsWith("Error checking audio recording: "));
    for (const auto& line : log.messages()) EXPECT_THAT(line, ::testing::Not(HasSubstr("a2V5LWlk")));
}

TEST_F(RecordingFetchTest, ARedirectToAnotherHostDoesNotCarryTheCredential) {
    HttpsTestServer elsewhere([](const std::string&) { return TestReply{200, "ab"}; });
    const std::string target =
        "https://localhost:" + elsewhere.baseUrl().substr(elsewhere.baseUrl().rfind(':') + 1);
    HttpsTestServer first([&target](const std::string&) {
        return TestReply{.status = 302, .headers = {{"Location", target + "/moved"}}};
    });
    // The client trusts both servers' certificates.
    const auto bundle = folder.path() / "both.pem";
    {
        std::ofstream out(bundle);
        for (const auto* server : {&first, &elsewhere})
            out << std::ifstream(server->certificateFile()).rdbuf();
    }
    http = std::make_unique<http::Http>(
        http::HttpOptions{.connectTimeout = 5s, .totalTimeout = 10s, .trustedCertificates = bundle});
    RecordingFetch fetch(*http, saver, strings, "Tallyvane", printing_text::currentTimeZone, {});
    EXPECT_TRUE(fetch.canLoadAudioRecording(first.baseUrl() + "/recordings/r1", kAuthorization));
    ASSERT_EQ(elsewhere.requests().size(), 1u);
    EXPECT_EQ(elsewhere.requests()[0].target, "/moved");
    EXPECT_EQ(elsewhere.requests()[0].headers.count("authorization"), 0u);
    EXPECT_EQ(first.requests()[0].headers.at("authorization"), "Basic a2V5LWlkOnNlY3JldA==");
}

struct DownloadCase {
    std::string name;
    TestReply reply;
    // Empty: nothing saved.
    std::string savedName;
    std::vector<std::string> toasts;
    std::string errorLine;
    friend void PrintTo(const DownloadCase& c, std::ostream* os) { *os << c.name; }
};

class RecordingDownloadTest : public RecordingFetchTest,
                              public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(RecordingDownloadTest, SavesUnderTheGeneratedNameOrReportsTheFailure) {
    const DownloadCase& c = GetParam();
    HttpsTestServer server([&c](const std::string&) { return c.reply; });
    RecordingFetch fetch = fetchFor(server);
    std::vector<std::string> toasts;
    const bool savedIt =
        fetch.downloadAudioFile(server.baseUrl() + "/recordings/r1", kAuthorization, request,
                                [&toasts](std::string text) { toasts.push_back(std::move(text)); });
    EXPECT_EQ(savedIt, !c.savedName.empty());
    EXPECT_EQ(toasts, c.toasts);
    EXPECT_EQ(server.requests().at(0).headers.at("authorization"), "Basic a2V5LWlkOnNlY3JldA==");
    EXPECT_EQ(server.requests().at(0).headers.count("range"), 0u);
    std::vector<std::string> saved;
    if (std::filesystem::exists(saver.downloadsFolder()))
        for (const auto& entry : std::filesystem::directory_iterator(saver.downloadsFolder()))
            saved.push_back(entry.path().filename().string());
    if (c.savedName.empty()) {
        EXPECT_TRUE(saved.empty());
        ASSERT_FALSE(log.messages(LogLevel::ERROR).empty());
        EXPECT_EQ(log.messages(LogLevel::ERROR).back(), c.errorLine);
    } else {
        EXPECT_THAT(saved, ElementsAre(c.savedName));
        std::ifstream file(saver.downloadsFolder() / c.savedName);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), c.reply.body);
        EXPECT_TRUE(log.messages(LogLevel::ERROR).empty());
    }
}

const std::string kStarting = "<download_starting>";
const std::string kFailed = "<download_failed>";

INSTANTIATE_TEST_SUITE_P(
    Replies, RecordingDownloadTest,
    ::testing::Values(
        DownloadCase{"Wav",
                     {.status = 200, .body = "RIFF....WAVE", .headers = {{"Content-Type", "audio/x-wav"}}},
                     "Tallyvane_2025-01-05-07-08-09.wav",
                     {kStarting, "<download_success_with_filename:Tallyvane_2025-01-05-07-08-09.wav>"},
                     ""},
        DownloadCase{"NoContentType",
                     {.status = 200, .body = "ID3", .headers = {{"Content-Type", ""}}},
                     "Tallyvane_2025-01-05-07-08-09.mpeg",
                     {kStarting, "<download_success_with_filename:Tallyvane_2025-01-05-07-08-09.mpeg>"},
                     ""},
        DownloadCase{"NotFound",
                     {.status = 404, .body = "no"},
                     "",
                     {kStarting, kFailed},
                     "Download failed with status: 404 Not Found"},
        DownloadCase{"ExtensionLeavingTheFolder",
                     {.status = 200, .body = "x", .headers = {{"Content-Type", "audio/../../escaped"}}},
                     "",
                     {kStarting, kFailed},
                     "Failed to save file"}),
    [](const auto& info) { return info.param.name; });

class StalledRecordingTest : public RecordingFetchTest {
protected:
    StalledRecordingTest() : RecordingFetchTest(300ms) {}
};

TEST_F(StalledRecordingTest, AStalledDownloadEndsAtTheTotalTimeOut) {
    HttpsTestServer server([](const std::string&) { return TestReply{.stall = true}; });
    RecordingFetch fetch = fetchFor(server);
    std::vector<std::string> toasts;
    EXPECT_FALSE(fetch.downloadAudioFile(server.baseUrl() + "/r", kAuthorization, request,
                                         [&toasts](std::string text) { toasts.push_back(std::move(text)); }));
    EXPECT_THAT(toasts, ElementsAre(kStarting, kFailed));
    EXPECT_THAT(log.messages(LogLevel::ERROR),
                ElementsAre(::testing::StartsWith("Error downloading file: ")));
}

// The section on a test-driven main context, its requests on a worker.
class RecordingSectionTest : public RecordingFetchTest {
protected:
    void settleUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            io.restart();
            io.run_for(5ms);
        }
    }

    boost::asio::io_context io;
    boost::asio::thread_pool pool{2};
};

TEST_F(RecordingSectionTest, KeepsAPrivatePlayerCopyAndDeletesItWhenTheSectionGoes) {
    HttpsTestServer server([](const std::string&) {
        return TestReply{.status = 200, .body = "RIFF", .headers = {{"Content-Type", "audio/x-wav"}}};
    });
    RecordingFetch fetch = fetchFor(server);
    std::string copy;
    {
        RecordingSection section(fetch, pool.get_executor(), io.get_executor());
        section.setRecording(server.baseUrl() + "/r1", kAuthorization);
        settleUntil([&] { return section.state().value().playbackFile.has_value(); });
        ASSERT_TRUE(section.state().value().playbackFile);
        copy = *section.state().value().playbackFile;
        struct stat info {};
        ASSERT_EQ(::stat(copy.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_THAT(copy, ::testing::EndsWith(".wav"));
        EXPECT_FALSE(section.state().value().recordingUnavailable);

        section.setRecording(std::nullopt, {});
        EXPECT_FALSE(std::filesystem::exists(copy)) << "a new recording drops the old copy";
        section.setRecording(server.baseUrl() + "/r2", kAuthorization);
        settleUntil([&] { return section.state().value().playbackFile.has_value(); });
        copy = section.state().value().playbackFile.value_or("");
    }
    EXPECT_FALSE(copy.empty());
    EXPECT_FALSE(std::filesystem::exists(copy));
}

TEST_F(RecordingSectionTest, AnUnreachableRecordingIsMarkedAndHasNoCopy) {
    HttpsTestServer server([](const std::string&) { return TestReply{401, ""}; });
    RecordingFetch fetch = fetchFor(server);
    RecordingSection section(fetch, pool.get_executor(), io.get_executor());
    section.setRecording(server.baseUrl() + "/r1", kAuthorization);
    settleUntil([&] { return section.state().value().recordingUnavailable; });
    EXPECT_EQ(section.state().value(), (RecordingSectionState{.recordingUnavailable = true}));
}

TEST_F(RecordingSectionTest, TwoQuickPressesStartOneDownload) {
    std::atomic<int> downloads = 0;
    HttpsTestServer server([&downloads](const std::string& target) {
        if (target == "/download") ++downloads;
        return TestReply{.status = 200, .body = "RIFF", .headers = {{"Content-Type", "audio/x-wav"}}};
    });
    RecordingFetch fetch = fetchFor(server);
    RecordingSection section(fetch, pool.get_executor(), io.get_executor());
    section.setRecording(server.baseUrl() + "/download", kAuthorization);
    settleUntil([&] { return section.state().value().playbackFile.has_value(); });
    const int beforePresses = downloads.load();
    section.download(request);
    section.download(request);
    EXPECT_TRUE(section.state().value().downloading);
    settleUntil([&] { return !section.state().value().downloading; });
    EXPECT_FALSE(section.state().value().downloading) << "the button is enabled again";
    EXPECT_EQ(downloads.load() - beforePresses, 1);
}

}  // namespace
}  // namespace tallyvane::views::print_preview
