/*
 * Drives the relay between the robot server client and the app state through fakes. A test emits a
 * message, an error, a link status or a network change, lets the pending work run with settle(),
 * and then reads the app state, the notifications, the error texts or the print refreshes that
 * came of it. The print service runs alongside, because it has to react to each connect the relay
 * reports. Starting twice and stopping are covered too.
 */
#include "core/upkeep/LinkEventRelay.h"

#include "tests/upkeep/UpkeepFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tallyvane::upkeep {
namespace {

using models::RobotServerConnectionConfig;
using models::ZorvClientConnectionStatusEnum;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using utility::LogLevel;
using namespace testing;  // NOLINT: the fixture's helpers
using namespace std::chrono_literals;

// The relay from the start, with the print service keeper that refreshes the prints on each connect.
class RelayFixture : public UpkeepFixture {
public:
    // The print service starts before the relay, so it is already there when the first status is
    // reported. Tests call this before they emit anything.
    void create() {
        printService().start();
        linkEvents().start();
        settle();
    }
};

class LinkEventRelayTest : public ::testing::Test, public RelayFixture {};

// The two counts are what one message leaves behind, starting from an empty state.
struct MessageCase {
    std::string name;
    robotlink::ZorvServerMessage message;
    std::size_t pendingTasks;
    std::size_t notifications;
};

// Fills in the payload that belongs to the type. For a type other than ContactHelp and Message,
// withPayload has no effect and the message carries nothing but its type.
robotlink::ZorvServerMessage serverMessage(robotlink::ZorvServerMessageType type, bool withPayload) {
    robotlink::ZorvServerMessage message;
    message.type = type;
    if (withPayload && type == robotlink::ZorvServerMessageType::ContactHelp)
        message.contactHelp = robotlink::ContactHelp{models::PendingTask{.id = "task-1"}};
    if (withPayload && type == robotlink::ZorvServerMessageType::Message)
        message.message = robotlink::Message{"Kitchen", "Table 4 is waiting"};
    return message;
}

class ServerMessageTest : public ::testing::TestWithParam<MessageCase>, public RelayFixture {};

TEST_P(ServerMessageTest, HandlesOnlyMessagesWithTheirPayload) {
    create();
    client.emitServerMessage(GetParam().message);
    settle();
    EXPECT_EQ(appState.pendingTasks.value().size(), GetParam().pendingTasks);
    // The lambda returns a copy made under the lock, so the checks below work on a list that can't
    // change meanwhile.
    auto notifications = utilityService.locked([&] { return utilityService.notifications; });
    EXPECT_EQ(notifications.size(), GetParam().notifications);
    // Most cases expect an empty list, on which front() would be undefined.
    if (!notifications.empty()) {
        EXPECT_EQ(notifications.front(),
                  (std::pair<std::string, std::string>{"Kitchen", "Table 4 is waiting"}));
    }
}

// A message type announces a payload but doesn't guarantee it. ContactHelp with its task adds one
// pending task, without it none; Message with its text shows one notification, without it none.
INSTANTIATE_TEST_SUITE_P(
    Messages, ServerMessageTest,
    ::testing::Values(
        MessageCase{"ContactHelp", serverMessage(robotlink::ZorvServerMessageType::ContactHelp, true), 1, 0},
        MessageCase{"ContactHelpWithoutPayload",
                    serverMessage(robotlink::ZorvServerMessageType::ContactHelp, false), 0, 0},
        MessageCase{"Message", serverMessage(robotlink::ZorvServerMessageType::Message, true), 0, 1},
        MessageCase{"MessageWithoutPayload", serverMessage(robotlink::ZorvServerMessageType::Message, false),
                    0, 0},
        MessageCase{"OtherType", serverMessage(robotlink::ZorvServerMessageType::Robots, true), 0, 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(LinkEventRelayTest, ClientErrorsArePassedOnAsReadableTexts) {
    create();
    std::vector<std::string> texts;
    // The collector must be running before the first error is emitted, hence the settle() below.
    // It writes into texts by reference, so texts has to live as long as the collector can run.
    asio::co_spawn(io,
                   linkEvents().clientErrors().collect([&texts](std::string text) { texts.push_back(text); }),
                   asio::detached);
    settle();
    client.emitError(std::make_exception_ptr(std::runtime_error("Socket closed")));
    // An error without a text still has to tell staff something, so the type's name without its
    // namespace takes the place of the empty message.
    client.emitError(std::make_exception_ptr(std::runtime_error("")));
    settle();
    EXPECT_EQ(texts, (std::vector<std::string>{"Socket closed", "An error occurred of type runtime_error"}));
}

TEST_F(LinkEventRelayTest, LinkStatusAndReachabilityAreMirroredAndEachConnectRefreshesPrints) {
    create();
    client.emitStatus(ZorvClientConnectionStatusEnum::CONNECTING);
    // Read before settle(): the link status has to be in the app state as soon as the client has
    // reported it, not after a later turn of the event loop.
    EXPECT_EQ(appState.serverConnectionState.value(), ZorvClientConnectionStatusEnum::CONNECTING);
    settle();
    client.emitStatus(ZorvClientConnectionStatusEnum::CONNECTED);
    settle();
    client.emitStatus(ZorvClientConnectionStatusEnum::DISCONNECTED);
    settle();
    client.emitStatus(ZorvClientConnectionStatusEnum::CONNECTED);
    settle();
    // Two connects gave two refreshes; CONNECTING and DISCONNECTED added none.
    EXPECT_EQ(printer.refreshCount, 2);
    // A refresh that throws must be logged without ending the print service, which has to refresh
    // again on the next connect.
    printer.failRefresh = true;
    client.emitStatus(ZorvClientConnectionStatusEnum::DISCONNECTED);
    settle();
    client.emitStatus(ZorvClientConnectionStatusEnum::CONNECTED);
    settle();
    EXPECT_THAT(log.messages(LogLevel::ERROR), Contains("refresh failed"));
    printer.failRefresh = false;
    client.emitStatus(ZorvClientConnectionStatusEnum::DISCONNECTED);
    settle();
    client.emitStatus(ZorvClientConnectionStatusEnum::CONNECTED);
    settle();
    // The failed attempt counts as well: two before it, the failed one and the one after it make
    // four.
    EXPECT_EQ(printer.refreshCount, 4);

    // Network changes are followed by settle() before the state is read, so no immediate update is
    // required here, unlike for the link status.
    networkMonitor.current.setValue(tallyvane::app::NetworkConnection::NONE);
    settle();
    EXPECT_EQ(appState.networkConnection.value(), tallyvane::app::NetworkConnection::NONE);
    networkMonitor.current.setValue(tallyvane::app::NetworkConnection::CELLULAR);
    settle();
    EXPECT_EQ(appState.networkConnection.value(), tallyvane::app::NetworkConnection::CELLULAR);
}

TEST_F(LinkEventRelayTest, AStartAfterAStartRegistersOnceAndAStopLeavesTheClient) {
    create();
    linkEvents().start();
    settle();
    // The count stays at three after the second start. Listeners registered twice would handle
    // each message twice.
    EXPECT_EQ(client.listenerCount(), 3U);
    linkEvents().stop();
    settle();
    EXPECT_EQ(client.listenerCount(), 0U);
    // Reports after the stop change nothing.
    client.emitServerMessage(serverMessage(robotlink::ZorvServerMessageType::ContactHelp, true));
    networkMonitor.current.setValue(tallyvane::app::NetworkConnection::NONE);
    settle();
    EXPECT_TRUE(appState.pendingTasks.value().empty());
    // WIFI is what the state held before the stop; the change to NONE must not get through any
    // more.
    EXPECT_EQ(appState.networkConnection.value(), tallyvane::app::NetworkConnection::WIFI);
}

}  // namespace
}  // namespace tallyvane::upkeep
