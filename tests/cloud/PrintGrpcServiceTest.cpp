/*
 * Runs the print fetch against a fake cloud server, with the preference file, key store and
 * database kept in a temporary folder. A test scripts the server's replies, runs getPrints on the
 * worker pool, then checks the returned tasks, the recorded history, the stored page cursor, the
 * requests that arrived and the log lines. The connection selected in the settings supplies the
 * organization and access code, so a test that needs others selects them before it fetches. Cursor
 * and history outlive a fetch, so what a second fetch returns depends on what the first one
 * stored.
 */
#include "core/cloud/PrintGrpcService.h"

#include "core/crypto/KeyStore.h"
#include "core/storage/OldPrintTaskRepository.h"
#include "core/storage/PreferenceFile.h"
#include "core/storage/RoomDB.h"
#include "core/utility/IoPool.h"
#include "core/utility/Json.h"
#include "core/utility/SystemClock.h"
#include "core/utility/UnauthenticatedException.h"
#include "tests/cloud/CloudTestSupport.h"
#include "tests/fakes/FakeUtilityService.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/support/RecordingLogSink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <google/protobuf/unknown_field_set.h>

#include <algorithm>
#include <atomic>

namespace tallyvane::cloud {
namespace {

using namespace std::chrono_literals;
using fixtures::FakeCloudServer;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::messageOf;
using ::testing::Not;
using testing::runOn;
using ::testing::SizeIs;
using testing::Started;
using utility::LogLevel;

using PrintsReply = FakeCloudServer::Reply<print::GetPrintsResponse>;

constexpr const char* kCreatedAt = "2024-05-01T12:00:00Z";

print::PrintItem item(const std::string& id, const std::string& organizationId = "org-1",
                      const std::string& createdAt = kCreatedAt) {
    models::CustomerRequest request;
    request.createdAt = *utility::parseIso8601(createdAt.empty() ? kCreatedAt : createdAt);
    // The fixed "Table " prefix lets tests recognise the request's content, both in a returned
    // task and in log lines, where it must not appear.
    request.summary.translateToEnglish = "Table " + id;
    print::PrintItem printItem;
    printItem.set_id(id);
    printItem.set_created_at(createdAt);
    printItem.set_customer_request(utility::jsonConfig.encode(request));
    printItem.set_organization_id(organizationId);
    return printItem;
}

// Leaving nextStartId out keeps the field unset, which the service treats differently from an
// empty text: an unset cursor leaves the stored one alone and ends the chain, while an empty one
// clears it and still leads to another page.
PrintsReply page(std::vector<print::PrintItem> items, std::optional<std::string> nextStartId = std::nullopt) {
    PrintsReply reply;
    for (auto& printItem : items) *reply.response.add_printslist() = std::move(printItem);
    if (nextStartId) reply.response.set_next_start_id(*nextStartId);
    return reply;
}

std::vector<std::string> remoteIdsOf(const std::vector<models::PrintTask>& tasks) {
    std::vector<std::string> ids;
    // A task without a remote id shows up as "-" instead of being dropped, so positions in the
    // list stay comparable.
    for (const auto& task : tasks) ids.push_back(task.remotePrintId.value_or("-"));
    return ids;
}

std::vector<std::int32_t> numbersOf(const std::vector<models::PrintTask>& tasks) {
    std::vector<std::int32_t> numbers;
    for (const auto& task : tasks) numbers.push_back(task.requestNumber);
    return numbers;
}

// Passing nullopt for the organization gives a connection under which no cursor can be kept;
// passing it for the access code gives one whose fetch fails before anything is sent.
models::RobotServerConnectionConfig connection(std::optional<std::string> organizationId = "org-1",
                                               std::optional<std::string> accessCode = "AC-77") {
    return {.serviceName = "Zorv-1",
            .password = "pw",
            .accessCode = std::move(accessCode),
            .name = "Harbour",
            .organizationId = std::move(organizationId)};
}

// Wires the service to its collaborators and offers readers for what a fetch leaves behind.
// Members are built in the order they are declared and destroyed in reverse, so a member that
// refers to another has to stand below it.
class PrintGrpcServiceTest : public ::testing::Test {
protected:
    FakeCloudServer server;
    fixtures::TempFolder folder;
    // Two workers let two fetches overlap, which the test of concurrent fetches needs.
    utility::IoPool pool{2};
    app::AppState appState;
    testing::RecordingAnalytics analytics;
    testing::KeyEchoStrings strings;
    fakes::FakeUtilityService utilityService;
    ::tallyvane::testing::RecordingLogSink log;
    std::filesystem::path preferencePath = folder / "settings.preferences_pb";
    storage::PreferenceFile preferences{[this] { return preferencePath; }};
    crypto::KeyStore keyStore{folder / "keys" / "secret_encryption_key"};
    storage::DataStoreRepository dataStore{preferences, keyStore, pool.executor()};
    storage::RoomDB database{folder / "DB.db"};
    storage::OldPrintTaskRepository history{database.oldPrintTaskDAO(), pool.executor()};
    storage::AppStateUtilityService appStateUtilityService{history};
    // Declared last because make passes references to the members above, which must exist by then.
    std::unique_ptr<PrintGrpcService> service = make(testing::optionsFor(server));

    void SetUp() override { select(connection()); }
    // Stopping the pool here, before the members are destroyed, keeps workers from running code
    // that still uses them.
    void TearDown() override { pool.stop(); }

    // Kept apart from the initializer so that a test can swap in a service with other options,
    // such as a short deadline, while history, settings and cursor stay the same.
    std::unique_ptr<PrintGrpcService> make(GrpcClientFrame::Options options) {
        return std::make_unique<PrintGrpcService>(utilityService, history, appStateUtilityService, dataStore,
                                                  appState, analytics, strings, pool.executor(),
                                                  utility::SystemClock::instance(), std::move(options));
    }

    // The stored settings and the state store's copy both hold `current` as the current connection.
    void select(const models::RobotServerConnectionConfig& current) {
        models::UserSettings settings;
        settings.robotServerConnectionConfigs = {current};
        settings.currentRobotServerConnectionConfig = current;
        // Written under the fake's lock because service code on the pool threads may use the
        // settings at the same time.
        utilityService.locked([&] { return utilityService.settings = settings; });
        appState.setUserSettings(settings);
    }

    std::vector<models::PrintTask> getPrints() { return runOn(pool.executor(), service->getPrints()); }

    // The cursor as a fresh reader of the preference file sees it.
    std::optional<std::string> storedCursor(const std::string& organizationId) {
        // A second file object and repository over the same path make the value come from what was
        // written to disk, not from something the service's own repository might still hold in
        // memory. The key store is shared.
        storage::PreferenceFile file([this] { return preferencePath; });
        storage::DataStoreRepository reader(file, keyStore, pool.executor());
        return runOn(pool.executor(), reader.getNextRemotePrintStartId(organizationId)).value();
    }

    std::vector<models::PrintTask> recorded(std::optional<std::string> organizationId = "org-1") {
        return runOn(pool.executor(), history.getAll(std::move(organizationId), "Zorv-1"));
    }

    // Parses the raw bytes the server received, in order of arrival. An unset start id becomes
    // nullopt and an empty one stays "", so expectations of "" also prove that the field was sent.
    std::vector<std::optional<std::string>> requestedStartIds() {
        std::vector<std::optional<std::string>> ids;
        for (const auto& call : server.calls()) {
            print::GetPrintsRequest request;
            EXPECT_TRUE(request.ParseFromString(call.request));
            ids.push_back(request.has_start_id() ? std::optional(request.start_id()) : std::nullopt);
        }
        return ids;
    }

    std::int32_t lastRequestNumber() {
        return utilityService.locked([&] { return utilityService.lastRequestNumber; });
    }
};

TEST_F(PrintGrpcServiceTest, NewPrintsAreNumberedRecordedAndComeBackInReverse) {
    server.onGetPrints([](const FakeCloudServer::Call&, const print::GetPrintsRequest&) {
        return page({item("A"), item("B"), item("C")});
    });
    std::vector<models::PrintTask> tasks = getPrints();

    EXPECT_THAT(remoteIdsOf(tasks), ElementsAre("C", "B", "A"));
    // Numbers are handed out in page order, A 1, B 2 and C 3, and the list is reversed afterwards.
    EXPECT_THAT(numbersOf(tasks), ElementsAre(3, 2, 1));
    for (const auto& task : tasks) {
        EXPECT_EQ(task.organizationId, "org-1");
        EXPECT_EQ(task.robotServiceName, "Zorv-1");
        EXPECT_EQ(task.lastPrintedAt, std::nullopt);
        EXPECT_EQ(task.createdAt, *utility::parseIso8601(kCreatedAt));
        EXPECT_EQ(task.customerRequest.summary.translateToEnglish, "Table " + *task.remotePrintId);
    }
    std::vector<models::PrintTask> stored = recorded();
    // Sorting by descending number gives the history the order of the returned list, so the
    // comparison does not depend on the order getAll uses.
    std::sort(stored.begin(), stored.end(),
              [](const auto& a, const auto& b) { return a.requestNumber > b.requestNumber; });
    EXPECT_EQ(stored, tasks);

    ASSERT_EQ(server.calls().size(), 1u);
    EXPECT_EQ(server.calls()[0].accessCode, "AC-77");
    // Without a cursor the request still carries an empty one.
    EXPECT_EQ(server.calls()[0].request, std::string("\x0A\x00", 2));
    EXPECT_THAT(analytics.events(), ElementsAre(testing::grpcResponse("printGrpc.getPrints", "OK", true)));
    EXPECT_EQ(storedCursor("org-1"), std::nullopt);
    EXPECT_THAT(log.messages(LogLevel::INFO), Contains("Received 3 prints from gRPC"));
    // The bracket holds the position on the page counted from zero: C is the third print, so it
    // has index 2 and number 3.
    EXPECT_THAT(log.messages(LogLevel::INFO), Contains("[2] - Next number: 3 for print task C"));
}

TEST_F(PrintGrpcServiceTest, KnownPrintsComeBackAsTheStoredTasksWithoutNewNumbers) {
    server.onGetPrints([](const FakeCloudServer::Call&, const print::GetPrintsRequest&) {
        return page({item("A"), item("B")});
    });
    std::vector<models::PrintTask> first = getPrints();
    std::vector<models::PrintTask> second = getPrints();
    EXPECT_EQ(second, first);
    // Two prints fetched twice still end at number 2; numbering them again would have led to 4.
    EXPECT_EQ(lastRequestNumber(), 2);
    EXPECT_THAT(recorded(), SizeIs(2));
}

TEST_F(PrintGrpcServiceTest, ARemoteIdIsKnownOnlyUnderItsOwnOrganization) {
    std::atomic<int> calls = 0;
    server.onGetPrints([&](const FakeCloudServer::Call&, const print::GetPrintsRequest&) {
        // The second page lists org-2 before org-1, and the result is reversed. The known org-1
        // task therefore comes first with its old number 1, and the new org-2 task follows with
        // number 2.
        return ++calls == 1 ? page({item("P", "org-1")}) : page({item("P", "org-2"), item("P", "org-1")});
    });
    std::vector<models::PrintTask> first = getPrints();
    std::vector<models::PrintTask> second = getPrints();
    ASSERT_THAT(second, SizeIs(2));
    EXPECT_EQ(second[0], first[0]);
    EXPECT_EQ(second[1].organizationId, "org-2");
    EXPECT_EQ(second[1].requestNumber, 2);
}

TEST_F(PrintGrpcServiceTest, AnUnreadablePrintIsLoggedAndSkipped) {
    print::PrintItem badJson = item("J");
    badJson.set_customer_request("{not json");
    server.onGetPrints([&](const FakeCloudServer::Call&, const print::GetPrintsRequest&) {
        return page({item("A"), item("T", "org-1", "yesterday"), badJson, item("D")});
    });
    std::vector<models::PrintTask> tasks = getPrints();
    EXPECT_THAT(remoteIdsOf(tasks), ElementsAre("D", "A"));
    // The skipped prints use up no number: A gets 1, T and J get none, and D gets 2.
    EXPECT_THAT(numbersOf(tasks), ElementsAre(2, 1));
    std::vector<std::string> errors = log.messages(LogLevel::ERROR);
    ASSERT_THAT(errors, SizeIs(2));
    EXPECT_THAT(
        errors[0],
        HasSubstr("Failed to parse RemotePrint from gRPC response: PrintItem{id=T, created_at=yesterday"));
    EXPECT_THAT(errors[1], HasSubstr("Failed to parse RemotePrint from gRPC response: PrintItem{id=J"));
    // The guests' requests (here their summaries, "Table A" and on) stay out of every line.
    for (const auto& line : log.lines()) EXPECT_THAT(line.message, Not(HasSubstr("Table "))) << line.message;
}

// Each page starts at the cursor the previous one stored; one fetch reads three pages, the next goes on.
TEST_F(PrintGrpcServiceTest, ThreePagesChainedByTheirCursorAndTheNextFetchGoesOn) {
    server.onGetPrints([](const FakeCloudServer::Call&, const print::GetPrintsRequest& request) {
        if (request.start_id() == "") return page({item("p1")}, "c1");
        if (request.start_id() == "c1") return page({item("p2")}, "c2");
        if (request.start_id() == "c2") return page({item("p3")}, "c3");
        return page({item("p4")});
    });
    EXPECT_THAT(remoteIdsOf(getPrints()), ElementsAre("p1"));
    // The fetch mutex passed to the follow-up pages, so this fetch starts after them.
    EXPECT_THAT(remoteIdsOf(getPrints()), ElementsAre("p4"));

    // The first fetch asks with "", "c1" and "c2" but returns only the first page; p2 and p3 go to
    // the history alone. The second fetch continues at "c3" and returns p4.
    EXPECT_THAT(requestedStartIds(), ElementsAre("", "c1", "c2", "c3"));
    // The page with p4 brings no cursor, so "c3" stays stored.
    EXPECT_EQ(storedCursor("org-1"), "c3");
    EXPECT_THAT(recorded(), SizeIs(4));
    EXPECT_EQ(lastRequestNumber(), 4);
}

TEST_F(PrintGrpcServiceTest, WithoutAnOrganizationNoCursorIsKeptAndNoFollowUpRuns) {
    select(connection(std::nullopt));
    server.onGetPrints([](const FakeCloudServer::Call&, const print::GetPrintsRequest&) {
        return page({item("p1")}, "c1");
    });
    getPrints();
    std::vector<models::PrintTask> again = getPrints();
    // Each reply offers "c1", yet both requests start empty and there are just two of them: the
    // cursor was neither stored nor followed.
    EXPECT_THAT(requestedStartIds(), ElementsAre("", ""));
    EXPECT_EQ(storedCursor("org-1"), std::nullopt);
    // Looked up by the service name alone, the print is known the second time.
    ASSERT_THAT(again, SizeIs(1));
    EXPECT_EQ(again[0].requestNumber, 1);
}

TEST_F(PrintGrpcServiceTest, AnEmptyCursorClearsTheStoredOneAndStillLeadsToTheNextPage) {
    // Seeds the cursor the first request must carry. The rest of the test means nothing without
    // it, hence the assertion.
    ASSERT_TRUE(runOn(pool.executor(), dataStore.setNextRemotePrintStartId("org-1", "c0")));
    server.onGetPrints([](const FakeCloudServer::Call&, const print::GetPrintsRequest& request) {
        return request.start_id() == "c0" ? page({}, "") : page({});
    });
    EXPECT_THAT(getPrints(), IsEmpty());
    getPrints();
    // The first fetch sends "c0", is told "" and so clears the stored cursor, then asks for the
    // next page with "". That page has no cursor, which ends the chain, and the second fetch
    // starts with "" again.
    EXPECT_THAT(requestedStartIds(), ElementsAre("c0", "", ""));
    EXPECT_EQ(storedCursor("org-1"), std::nullopt);
}

TEST_F(PrintGrpcServiceTest, AnEmptyPageStillStoresItsCursor) {
    std::atomic<int> calls = 0;
    server.onGetPrints([&](const FakeCloudServer::Call&, const print::GetPrintsRequest&) {
        return ++calls == 1 ? page({}, "c5") : page({});
    });
    EXPECT_THAT(getPrints(), IsEmpty());
    getPrints();
    // The first fetch sends "" and stores "c5", and its follow-up page is asked for with "c5".
    // That reply sets no cursor, so "c5" is kept and the second fetch sends it once more.
    EXPECT_THAT(requestedStartIds(), ElementsAre("", "c5", "c5"));
    EXPECT_EQ(storedCursor("org-1"), "c5");
    EXPECT_THAT(recorded(), IsEmpty());
}

// The second `auth` travels as a repeated field 2 after the first one; it must replace it, not merge into it.
TEST_F(PrintGrpcServiceTest, RecordingCredentialsComeFromTheLastAuthAndStayWhenAPageHasNone) {
    std::atomic<int> calls = 0;
    server.onGetPrints([&](const FakeCloudServer::Call&, const print::GetPrintsRequest&) {
        PrintsReply reply = page({item("A")});
        if (++calls == 1) {
            reply.response.mutable_auth()->set_tw_account_sid("AC-first");
            reply.response.mutable_auth()->set_tw_key_sid("SK-first");
            reply.response.mutable_auth()->set_tw_key_secret("first-secret");
            // The generated class holds a single auth, so the second one is serialized by hand and
            // attached as an unknown field with the same number. Unknown fields are written after
            // the known ones, which puts it last on the wire. It leaves the account sid unset on
            // purpose.
            print::RecordingAuth second;
            second.set_tw_key_sid("SK-second");
            second.set_tw_key_secret("second-secret");
            reply.response.GetReflection()
                ->MutableUnknownFields(&reply.response)
                ->AddLengthDelimited(2, second.SerializeAsString());
        }
        return reply;
    });
    getPrints();
    // The empty account sid is the proof of replacement, since a merge would have kept "AC-first".
    EXPECT_EQ(appState.twAuth(), (models::TwAuth{"", "SK-second", "second-secret"}));
    getPrints();
    EXPECT_EQ(appState.twAuth(), (models::TwAuth{"", "SK-second", "second-secret"}));
    for (const auto& line : log.lines()) {
        EXPECT_THAT(line.message, Not(HasSubstr("secret"))) << line.message;
    }
    // Shows that the response really was logged; otherwise the search for secrets above could pass
    // on a log that never mentions it.
    EXPECT_THAT(log.messages(LogLevel::INFO),
                Contains(HasSubstr("gRPC getPrints response: GetPrintsResponse{")));
}

TEST_F(PrintGrpcServiceTest, AStalledServerRunsIntoTheDeadlineAndFreesTheFetchMutex) {
    server.onGetPrints([&](const FakeCloudServer::Call&, const print::GetPrintsRequest&) {
        // The reply carries a print and a cursor, so the checks below show that a call which
        // misses its deadline stores neither.
        PrintsReply reply = page({item("A")}, "c1");
        reply.stall = true;
        return reply;
    });
    auto options = testing::optionsFor(server);
    options.deadline = 200ms;
    service = make(options);
    std::exception_ptr failure = Started(pool.executor(), service->getPrints()).failure();
    EXPECT_EQ(messageOf(failure), "gRPC printGrpc.getPrints: DEADLINE_EXCEEDED");
    EXPECT_EQ(storedCursor("org-1"), std::nullopt);
    EXPECT_THAT(recorded(), IsEmpty());

    // The next fetch takes the mutex and gets as far as its own failure, without the network.
    select(connection("org-1", std::nullopt));
    // If the timed-out fetch still held the mutex, this one would wait for it and never reach the
    // access code error.
    EXPECT_EQ(messageOf(Started(pool.executor(), service->getPrints()).failure()),
              "Access code is not set in RobotServerConnectionConfig");
}

TEST_F(PrintGrpcServiceTest, UnauthenticatedAsksOnceToSignOutAndIsNotRetried) {
    server.onGetPrints([](const FakeCloudServer::Call&, const print::GetPrintsRequest&) {
        PrintsReply reply;
        reply.status = grpc::Status(grpc::StatusCode::UNAUTHENTICATED, "revoked");
        return reply;
    });
    testing::SignOutCollector signOuts(appState);
    std::exception_ptr failure = Started(pool.executor(), service->getPrints()).failure();
    EXPECT_TRUE(testing::holds<utility::UnauthenticatedException>(failure));
    EXPECT_EQ(messageOf(failure), "gRPC printGrpc.getPrints: UNAUTHENTICATED");
    // A single recorded call shows that the refusal was not retried.
    EXPECT_EQ(server.calls().size(), 1u);
    // The request names the connection that was refused, equal to the one SetUp selected, and
    // there is exactly one.
    EXPECT_THAT(signOuts.taken(), ElementsAre(models::SignOutRequest{
                                      connection(), models::SignOutRequest::Reason::CLOUD_REFUSED}));
}

TEST_F(PrintGrpcServiceTest, TwoOverlappingFetchesRecordANewPrintOnce) {
    std::atomic<int> inFlight = 0;
    std::atomic<int> mostInFlight = 0;
    server.onGetPrints([&](const FakeCloudServer::Call&, const print::GetPrintsRequest&) {
        int now = ++inFlight;
        mostInFlight = std::max(mostInFlight.load(), now);
        --inFlight;
        return page({item("P")});
    });
    // Both fetches are started before either result is awaited. Looking up and recording P must
    // happen under one lock: otherwise both could find it unknown and give it numbers 1 and 2.
    // Serialized, the later fetch finds the recorded task, so both lists are equal.
    Started first(pool.executor(), service->getPrints());
    Started second(pool.executor(), service->getPrints());
    std::vector<models::PrintTask> a = first.get();
    std::vector<models::PrintTask> b = second.get();
    EXPECT_EQ(a, b);
    EXPECT_EQ(lastRequestNumber(), 1);
    EXPECT_THAT(recorded(), SizeIs(1));
    EXPECT_EQ(mostInFlight, 1);
}

TEST_F(PrintGrpcServiceTest, WithoutAStoredAccessCodeNothingIsSentAndTheMutexIsFreed) {
    select(connection("org-1", std::nullopt));
    std::exception_ptr failure = Started(pool.executor(), service->getPrints()).failure();
    EXPECT_THROW(std::rethrow_exception(failure), std::logic_error);
    EXPECT_EQ(messageOf(failure), "Access code is not set in RobotServerConnectionConfig");
    EXPECT_THAT(server.calls(), IsEmpty());

    select(connection());
    EXPECT_THAT(getPrints(), IsEmpty());
    // One call in total: the failed fetch sent nothing, and the second got through, which it could
    // not have done with the mutex still held.
    EXPECT_EQ(server.calls().size(), 1u);
}

TEST_F(PrintGrpcServiceTest, WithoutANetworkNothingIsReadOrSent) {
    appState.networkConnection.setValue(app::NetworkConnection::NONE);
    std::exception_ptr failure = Started(pool.executor(), service->getPrints()).failure();
    EXPECT_EQ(messageOf(failure), "network_unavailable");
    EXPECT_THAT(server.calls(), IsEmpty());
    // Even the log stays empty, so the network check has to come before the first line a fetch
    // writes.
    EXPECT_THAT(log.lines(), IsEmpty());
}

// An absent cursor prints as null and an empty one as nothing after the equals sign. The two must
// stay distinguishable in text because the service acts differently on them.
TEST(RemotePrintsResponseTest, TextFormNamesBothFields) {
    EXPECT_EQ(toText(PrintGrpcService::RemotePrintsResponse{}),
              "RemotePrintsResponse(printTasks=[], nextStartId=null)");
    EXPECT_EQ(toText(PrintGrpcService::RemotePrintsResponse{{}, ""}),
              "RemotePrintsResponse(printTasks=[], nextStartId=)");
}

}  // namespace
}  // namespace tallyvane::cloud
