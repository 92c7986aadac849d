#include "core/views/robots/RobotsViewModel.h"

#include "core/views/robots/RobotCardRows.h"
#include "tests/robots/RobotScreenFixture.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

namespace tallyvane::views::robots {
namespace {

using ::testing::IsEmpty;
using utility::LogLevel;
using namespace std::chrono_literals;
using namespace views::testing;

class RobotsViewModelTest : public RobotScreenFixture {
protected:
    ~RobotsViewModelTest() override {
        m_pool.stop();
        viewModel.reset();
    }

    RobotsViewModel& create() {
        viewModel = std::make_unique<RobotsViewModel>(client(), appState, m_strings, contexts, m_vmClock);
        return *viewModel;
    }

    void answerRobots(std::vector<models::Robot> robots) {
        answer(ClientType::GetRobots, [robots](const ClientMessage& asked) {
            return ServerMessage{.id = asked.id,
                                 .type = ServerType::Robots,
                                 .robotsResponse = robotlink::RobotsResponse{robots}};
        });
    }

    // The snackbar texts that came before a fetch whose reply is sure to fail with "probe".
    std::vector<std::string> textsBeforeProbe(const Collected& snackbar) {
        answerFailed(ClientType::GetRobots, "probe");
        if (client().getClientConnectionStatus() != Status::CONNECTED) connect();
        runOn(m_pool.executor(), viewModel->getRobots());
        return snackbar.before("probe");
    }

    const models::Robot m_known = robot("r0", "Known");
    const std::vector<models::Robot> m_two{robot("r1", "Ada"), robot("r2", "Bo")};
    std::unique_ptr<RobotsViewModel> viewModel;
};

struct FetchCase {
    const char* name;
    // The server's answer to GetRobots; none: it answers nothing.
    std::function<std::optional<robotlink::ZorvServerMessage>(const robotlink::ZorvClientMessage&)> reply;
    // The server ends the link once the request is in.
    bool serverCloses;
    // The robots the store and the state hold afterwards; none: those held before.
    std::optional<std::vector<models::Robot>> robots;
    // The snackbar text (its start); none: no text.
    std::optional<std::string> snackbar;
    // The ERROR line the failure leaves (its start); none: no failure.
    std::optional<std::string> error;
};

void PrintTo(const FetchCase& c, std::ostream* out) {
    *out << c.name;
}

robotlink::ZorvServerMessage reply(const robotlink::ZorvClientMessage& asked,
                                   robotlink::ZorvServerMessageType type,
                                   std::optional<std::string> failedResponse = std::nullopt) {
    return {.id = asked.id, .type = type, .failedResponse = std::move(failedResponse)};
}

std::vector<models::Robot> twoRobots() {
    models::Robot a;
    a.id = "r1";
    a.name = "Ada";
    models::Robot b;
    b.id = "r2";
    b.name = "Bo";
    b.battery = 40;
    return {a, b};
}

class RobotsFetchTest : public RobotsViewModelTest, public ::testing::WithParamInterface<FetchCase> {};

TEST_P(RobotsFetchTest, OneFetchUpdatesTheStoreOrReportsItsFailure) {
    const FetchCase& c = GetParam();
    appState.setRobots({m_known}, "test");
    auto& vm = create();
    Collected snackbar(m_pool.executor(), vm.snackbarError());
    m_server.onText([&c](const std::string& frame) -> std::vector<std::string> {
        auto asked = robotlink::testing::decodeRequest(frame);
        if (asked.type != robotlink::ZorvClientMessageType::GetRobots || !c.reply) return {};
        auto answer = c.reply(asked);
        return answer ? std::vector<std::string>{answer->toJson()} : std::vector<std::string>{};
    });
    connect();

    auto fetching = start(vm.getRobots());
    ASSERT_TRUE(m_server.waitUntil([&] { return receivedOfType(ClientType::GetRobots) == 1; }));
    if (c.serverCloses) m_server.closeWith(1000);
    fetching.get();

    const auto expected = c.robots.value_or(std::vector<models::Robot>{m_known});
    EXPECT_EQ(appState.getRobots(), expected);
    const RobotsState state = vm.state().value();
    EXPECT_EQ(state.robots, expected);
    EXPECT_EQ(state.numRobots, static_cast<std::int32_t>(expected.size()));
    EXPECT_EQ(state.cards.size(), expected.size());
    EXPECT_FALSE(state.refreshingData);
    const auto sent = receivedRequests().at(0);
    EXPECT_FALSE(sent.id.empty());
    EXPECT_EQ(sent.robotId, std::nullopt);

    const auto texts = textsBeforeProbe(snackbar);
    if (c.snackbar) {
        ASSERT_EQ(texts.size(), 1U);
        EXPECT_THAT(texts[0], ::testing::StartsWith(*c.snackbar));
    } else {
        EXPECT_THAT(texts, IsEmpty());
    }
    if (c.error) {
        const auto errors = m_log.messages(LogLevel::ERROR);
        EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const std::string& line) {
            return line.starts_with(*c.error);
        })) << *c.error;
    }
    if (c.robots) {
        EXPECT_TRUE(
            m_log.has(LogLevel::INFO, "Robots from RobotsViewModel: " + std::to_string(c.robots->size())));
        EXPECT_TRUE(m_log.has(LogLevel::INFO, "[RobotsViewModel.getRobots()] - Setting robots: " +
                                                  std::to_string(c.robots->size()) + " robots"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, RobotsFetchTest,
    ::testing::Values(
        FetchCase{"NoRobots",
                  [](const auto& asked) {
                      auto r = reply(asked, robotlink::ZorvServerMessageType::Robots);
                      r.robotsResponse = robotlink::RobotsResponse{};
                      return std::optional(r);
                  },
                  false, std::vector<models::Robot>{}, std::nullopt, std::nullopt},
        FetchCase{"TwoRobots",
                  [](const auto& asked) {
                      auto r = reply(asked, robotlink::ZorvServerMessageType::Robots);
                      r.robotsResponse = robotlink::RobotsResponse{twoRobots()};
                      return std::optional(r);
                  },
                  false, twoRobots(), std::nullopt, std::nullopt},
        FetchCase{"FailedWithReason",
                  [](const auto& asked) {
                      return std::optional(
                          reply(asked, robotlink::ZorvServerMessageType::Failed, "Server busy"));
                  },
                  false, std::nullopt, "Server busy", "Server busy"},
        FetchCase{"FailedWithoutReason",
                  [](const auto& asked) {
                      return std::optional(reply(asked, robotlink::ZorvServerMessageType::Failed));
                  },
                  false, std::nullopt, "<server_returned_failed_response_type_with_no_message>",
                  "<server_returned_failed_response_type_with_no_message>"},
        FetchCase{"RobotReply",
                  [](const auto& asked) {
                      return std::optional(reply(asked, robotlink::ZorvServerMessageType::Robot));
                  },
                  false, std::nullopt, "<unexpected_response_type:Robot>",
                  "<unexpected_response_type:Robot>"},
        FetchCase{"RobotsWithoutPayload",
                  [](const auto& asked) {
                      return std::optional(reply(asked, robotlink::ZorvServerMessageType::Robots));
                  },
                  false, std::nullopt, "<response_is_null>", "<response_is_null>"},
        FetchCase{"NoReply", nullptr, false, std::nullopt, "<no_reply_from_robot_server>",
                  "<no_reply_from_robot_server>"},
        FetchCase{"ServerCloses", nullptr, true, std::nullopt, std::nullopt,
                  "Client is not connected to server"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RobotsViewModelTest, NoReplyDisconnectsTheClient) {
    auto& vm = create();
    connect();
    runOn(m_pool.executor(), vm.getRobots());
    EXPECT_NE(client().getClientConnectionStatus(), Status::CONNECTED);
}

TEST_F(RobotsViewModelTest, RefreshingDataIsSetOnlyWhileAFetchIsInFlight) {
    auto& vm = create();
    connect();
    auto fetching = start(vm.getRobots());
    ASSERT_TRUE(m_server.waitUntil([&] { return receivedOfType(ClientType::GetRobots) == 1; }));
    EXPECT_TRUE(vm.state().value().refreshingData);
    m_server.closeWith(1000);
    fetching.get();
    EXPECT_FALSE(vm.state().value().refreshingData);
}

TEST_F(RobotsViewModelTest, StartsWithTheRobotsTheStoreHolds) {
    appState.setRobots(m_two, "test");
    auto& vm = create();
    const RobotsState state = vm.state().value();
    EXPECT_EQ(state.numRobots, 2);
    EXPECT_EQ(state.robots, m_two);
    ASSERT_EQ(state.cards.size(), 2U);
    EXPECT_EQ(state.cards[1].robotId, "r2");
    EXPECT_FALSE(state.refreshingData);
    EXPECT_EQ(utility::toText(RobotsState{}), "RobotsState(numRobots=0, robots=[], refreshingData=false)");
    EXPECT_TRUE(m_log.has(LogLevel::INFO, "RobotsViewModel: onCreate"));
}

// When the venue's data is forgotten (the current connection became another venue), its robots go from the
// cards at once: the screen may stay shown, and the new venue's server may never answer a poll.
TEST_F(RobotsViewModelTest, TheRobotsOfAVenueLeftBehindGoFromTheCardsAtOnce) {
    appState.setRobots(m_two, "test");
    auto& vm = create();
    vm.onResume();
    pollMain();
    ASSERT_EQ(vm.state().value().numRobots, 2);

    boost::asio::co_spawn(m_main, appState.forgetVenueData(), boost::asio::detached);
    pollMain();
    EXPECT_EQ(vm.state().value().numRobots, 0);
    EXPECT_THAT(vm.state().value().cards, IsEmpty());
}

// A reply asked for before the venue's data was forgotten belongs to the venue left behind: it is dropped.
TEST_F(RobotsViewModelTest, AReplyForTheVenueLeftBehindIsDropped) {
    auto& vm = create();
    answer(ClientType::GetRobots, [this](const ClientMessage& asked) {
        appState.venueDataGeneration.update([](std::uint64_t generation) { return generation + 1; });
        return ServerMessage{
            .id = asked.id, .type = ServerType::Robots, .robotsResponse = robotlink::RobotsResponse{m_two}};
    });
    connect();
    runOn(m_pool.executor(), vm.getRobots());
    pollMain();
    EXPECT_THAT(appState.getRobots(), IsEmpty());
    EXPECT_EQ(vm.state().value().numRobots, 0);

    answerRobots(m_two);
    runOn(m_pool.executor(), vm.getRobots());
    EXPECT_EQ(appState.getRobots(), m_two);
}

// The test table's texts behind a language tag ("en" or "es") the test switches; it counts its lookups.
class SwitchableStringTable : public resources::IStringTable {
public:
    using resources::IStringTable::getString;
    std::string getString(const resources::StringResource& resource,
                          const std::vector<std::string>& args) const override {
        ++lookups;
        return (spanish ? "es" : "en") + texts.getString(resource, args);
    }
    std::atomic<bool> spanish = false;
    mutable std::atomic<int> lookups = 0;
    tallyvane::testing::TestStringTable texts;
};

// A reply works out again only the cards of the robots it changed; a change of language redraws the others
// with the next reply all the same.
TEST_F(RobotsViewModelTest, AReplyRedrawsTheChangedRobotsCardAndEveryCardAfterALanguageChange) {
    SwitchableStringTable strings;
    std::vector<models::Robot> robots = m_two;
    answer(ClientType::GetRobots, [&robots](const ClientMessage& asked) {
        return ServerMessage{
            .id = asked.id, .type = ServerType::Robots, .robotsResponse = robotlink::RobotsResponse{robots}};
    });
    connect();
    viewModel = std::make_unique<RobotsViewModel>(client(), appState, strings, contexts, m_vmClock);
    auto argumentOf = [&](std::size_t card, std::string_view key) {
        const RobotsState state = viewModel->state().value();
        for (const RobotCardRow& row : state.cards.at(card).rows)
            if (row.key == key) return row.argument;
        return std::string("no row");
    };
    runOn(m_pool.executor(), viewModel->getRobots());
    EXPECT_EQ(argumentOf(0, "last_known_location"), "en<unknown>");
    const RobotCard ada = viewModel->state().value().cards.at(0);

    robots[1].battery = 41;
    SwitchableStringTable counted;
    robotCard(robots[1], "", counted);
    strings.lookups = 0;
    runOn(m_pool.executor(), viewModel->getRobots());
    EXPECT_EQ(viewModel->state().value().cards.at(0), ada);
    EXPECT_EQ(argumentOf(1, "battery"), "41");
    // Bo's card, and one text that tells whether the language changed.
    EXPECT_EQ(strings.lookups, counted.lookups + 1);

    strings.spanish = true;
    runOn(m_pool.executor(), viewModel->getRobots());
    EXPECT_EQ(argumentOf(0, "last_known_location"), "es<unknown>");
    EXPECT_EQ(argumentOf(1, "last_known_location"), "es<unknown>");
    EXPECT_EQ(viewModel->state().value().cards.at(1).rows, robotCard(robots[1], "", strings).rows);
    // Gone before the table it reads.
    m_pool.stop();
    viewModel.reset();
}

TEST_F(RobotsViewModelTest, DisconnectedSendsNothingAndARefreshCompletesAfterTenMillisecondsThoughPaused) {
    appState.setRobots(m_two, "test");
    auto& vm = create();
    vm.onResume();
    ASSERT_TRUE(waitForSleepers(1));  // the loop, after a pass that sent nothing
    bool completed = false;
    vm.onRefresh([&] { completed = true; });
    ASSERT_TRUE(waitForSleepers(2));
    // A pause ends the loop, not the refresh.
    vm.onPause();
    ASSERT_TRUE(waitForSleepers(1));
    m_vmClock.advance(9ms);
    pollMain();
    EXPECT_FALSE(completed);
    m_vmClock.advance(1ms);
    EXPECT_TRUE(runMainUntil([&] { return completed; }));

    EXPECT_THAT(m_server.receivedTexts(), IsEmpty());
    EXPECT_EQ(vm.state().value().robots, m_two);
    EXPECT_FALSE(vm.state().value().refreshingData);
    EXPECT_THAT(m_log.messages(LogLevel::ERROR), IsEmpty());
}

TEST_F(RobotsViewModelTest, PollingFetchesAtOnceThenOneIntervalAfterEachFetchUntilPaused) {
    answerRobots(m_two);
    connect();
    auto& vm = create();
    vm.onResume();
    ASSERT_TRUE(m_server.waitUntil([&] { return receivedOfType(ClientType::GetRobots) == 1; }));
    ASSERT_TRUE(waitForSleepers(1));
    EXPECT_EQ(vm.state().value().robots, m_two);

    m_vmClock.advance(999ms);
    EXPECT_EQ(m_vmClock.sleeperCount(), 1U);
    m_vmClock.advance(1ms);
    ASSERT_TRUE(m_server.waitUntil([&] { return receivedOfType(ClientType::GetRobots) == 2; }));
    ASSERT_TRUE(waitForSleepers(1));

    vm.onPause();
    ASSERT_TRUE(waitForSleepers(0));
    m_vmClock.advance(10s);
    // The loop has ended, so a fetch of our own is the only request that follows.
    runOn(m_pool.executor(), vm.getRobots());
    EXPECT_EQ(receivedOfType(ClientType::GetRobots), 3U);
}

TEST_F(RobotsViewModelTest, APauseAndResumeStormLeavesOneLoop) {
    answerRobots(m_two);
    auto& vm = create();
    // While the link is down no fetch sends, so a fetch cut short by the storm cannot send late either.
    for (int i = 0; i < 20; ++i) {
        vm.onResume();
        if (i % 3 == 0) vm.onPause();
    }
    vm.onResume();
    connect();
    ASSERT_TRUE(waitForSleepers(1));
    ASSERT_TRUE(waitForValue(vm.state(), [](const RobotsState& s) { return !s.refreshingData; }));
    const std::size_t before = receivedOfType(ClientType::GetRobots);
    for (std::size_t period = 1; period <= 5; ++period) {
        m_vmClock.advance(1s);
        ASSERT_TRUE(
            m_server.waitUntil([&] { return receivedOfType(ClientType::GetRobots) >= before + period; }));
        ASSERT_TRUE(waitForSleepers(1));
    }
    EXPECT_EQ(receivedOfType(ClientType::GetRobots), before + 5);
    vm.onPause();
}

// The wait-location line is worked out only while an open card follows it, then every second of its
// countdown; it stays while one of two cards that follow it closes, and goes with the last.
TEST_F(RobotsViewModelTest, AFollowedWaitLocationCountsDownEverySecondUntilTheLastCardCloses) {
    models::Robot r = robot("r1", "Ada");
    r.defaultLocation = models::Location{.name = "Dock"};
    r.temporaryDefaultLocation =
        models::TemporaryDefaultLocation{.location = models::Location{.name = "Bar"},
                                         .actionIntent = models::ActionIntent::DEFAULT_LOCATION,
                                         .expiresAt = m_vmClock.now() + 3725s};
    appState.setRobots({r, robot("r2", "Bo")}, "test");
    auto& vm = create();
    vm.onResume();
    ASSERT_TRUE(waitForSleepers(1));  // the loop
    auto waitLine = [&](std::size_t card) { return waitLocationOf(vm.state().value().cards.at(card)); };
    EXPECT_EQ(waitLine(0), "");
    // The rows an open card adds are made for every card, so a card opens on texts that are ready.
    EXPECT_EQ(vm.state().value().cards.at(0).moreRows, robotCardMoreRows(r, "", m_strings));

    vm.watchWaitLocation("r1", true);
    const std::string intent = "<current_wait_location:Dock>. Action intent: DEFAULT_LOCATION";
    EXPECT_EQ(waitLine(0), intent + "<temporary_wait_location_will_expire_in:1h 2m 5s>");
    EXPECT_EQ(waitLine(1), "");
    pollMain();
    ASSERT_TRUE(waitForSleepers(2));  // and the ticker
    m_vmClock.advance(1s);
    ASSERT_TRUE(runMainUntil(
        [&] { return waitLine(0) == intent + "<temporary_wait_location_will_expire_in:1h 2m 4s>"; }));

    // A second card of the same robot comes and the first goes: the line follows on.
    vm.watchWaitLocation("r1", true);
    vm.watchWaitLocation("r1", false);
    m_vmClock.advance(1s);
    ASSERT_TRUE(runMainUntil(
        [&] { return waitLine(0) == intent + "<temporary_wait_location_will_expire_in:1h 2m 3s>"; }));

    vm.watchWaitLocation("r1", false);
    EXPECT_EQ(waitLine(0), "");
    pollMain();
    EXPECT_TRUE(waitForSleepers(1));
    // A closed card nobody follows keeps its empty line across a fetch of the same robots.
    vm.updateStateFromAppState();
    EXPECT_EQ(waitLine(0), "");
    vm.onPause();
}

// The cards' version tells a reader whether the cards changed: a fetch that raises and clears the flag
// around an equal list leaves it; a new battery and a followed wait-location line count it up once each, a
// tap does not.
TEST_F(RobotsViewModelTest, TheCardsVersionCountsUpOnlyWhenTheCardsChange) {
    std::vector<models::Robot> robots = m_two;
    answerRobots(robots);
    auto& vm = create();
    connect();
    runOn(m_pool.executor(), vm.getRobots());
    const RobotsState first = vm.state().value();
    ASSERT_EQ(first.cards.size(), 2U);

    runOn(m_pool.executor(), vm.getRobots());
    EXPECT_EQ(vm.state().value().cardsVersion, first.cardsVersion);

    robots[1].battery = 7;
    answerRobots(robots);
    runOn(m_pool.executor(), vm.getRobots());
    EXPECT_EQ(vm.state().value().cardsVersion, first.cardsVersion + 1);

    vm.watchWaitLocation("r1", true);
    EXPECT_EQ(vm.state().value().cardsVersion, first.cardsVersion + 2);
    vm.onRobotClicked("r2");
    EXPECT_EQ(vm.state().value().cardsVersion, first.cardsVersion + 2);
}

// Each card's version moves only when that card changes at its place, to the cards' version of that change:
// a reader that kept the versions finds the changed cards without comparing any.
TEST_F(RobotsViewModelTest, EachCardsVersionMovesOnlyWithThatCard) {
    std::vector<models::Robot> robots{robot("r1", "Ada"), robot("r2", "Bo"), robot("r3", "Cy")};
    answerRobots(robots);
    auto& vm = create();
    connect();
    runOn(m_pool.executor(), vm.getRobots());
    const RobotsState first = vm.state().value();
    ASSERT_EQ(first.cardVersions.size(), 3U);
    const std::uint64_t v = first.cardsVersion;
    EXPECT_EQ(first.cardVersions, (std::vector<std::uint64_t>{v, v, v}));

    runOn(m_pool.executor(), vm.getRobots());
    EXPECT_EQ(vm.state().value().cardVersions, first.cardVersions);

    robots[1].battery = 7;
    answerRobots(robots);
    runOn(m_pool.executor(), vm.getRobots());
    EXPECT_EQ(vm.state().value().cardVersions, (std::vector<std::uint64_t>{v, v + 1, v}));

    vm.watchWaitLocation("r3", true);
    EXPECT_EQ(vm.state().value().cardVersions, (std::vector<std::uint64_t>{v, v + 1, v + 2}));

    robots.push_back(robot("r4", "Di"));
    answerRobots(robots);
    runOn(m_pool.executor(), vm.getRobots());
    EXPECT_EQ(vm.state().value().cardVersions, (std::vector<std::uint64_t>{v, v + 1, v + 2, v + 3}));

    robots.erase(robots.begin());
    answerRobots(robots);
    runOn(m_pool.executor(), vm.getRobots());
    const RobotsState shifted = vm.state().value();
    EXPECT_EQ(shifted.cardsVersion, v + 4);
    EXPECT_EQ(shifted.cardVersions, (std::vector<std::uint64_t>{v + 4, v + 4, v + 4}));
}

TEST_F(RobotsViewModelTest, ATappedCardAsksForItsTaskQueueUntilTheScreenTakesIt) {
    appState.setRobots(m_two, "test");
    auto& vm = create();
    vm.onRobotClicked("r2");
    EXPECT_EQ(vm.state().value().navigateTo, RobotTasksView{"r2"});
    EXPECT_EQ(routeText(*vm.state().value().navigateTo), "RobotTasksView(robotId=r2)");
    vm.onNavigationTaken();
    EXPECT_EQ(vm.state().value().navigateTo, std::nullopt);
}

}  // namespace
}  // namespace tallyvane::views::robots
