/*
 * Drives the print service keeper through the connection state in the state store and judges it by
 * the counts kept in the printer fake. Each test starts the keeper, moves the link state and lets
 * the queued work run with settle() before it reads a count. Together the tests pin that refreshes
 * follow the link coming up, and that stop() and tearDown() both end them while tearDown() alone
 * destroys the print service.
 */
#include "core/upkeep/PrintServiceKeeper.h"

#include "tests/upkeep/UpkeepFixture.h"

#include <gtest/gtest.h>

namespace tallyvane::upkeep {
namespace {

using models::ZorvClientConnectionStatusEnum;
using namespace testing;  // NOLINT: the fixture's helpers

class PrintServiceKeeperTest : public ::testing::Test, public UpkeepFixture {
protected:
    // The link goes down and comes up again, as the state store tells it.
    void reconnect() {
        appState.serverConnectionState.setValue(ZorvClientConnectionStatusEnum::DISCONNECTED);
        settle();
        appState.serverConnectionState.setValue(ZorvClientConnectionStatusEnum::CONNECTED);
        settle();
    }
};

TEST_F(PrintServiceKeeperTest, TearingDownStopsTheRefreshesAndTakesThePrintServiceDownOnce) {
    printService().start();
    settle();
    EXPECT_EQ(printer.startCount, 1);
    reconnect();
    EXPECT_EQ(printer.refreshCount, 1);

    printService().tearDown();
    settle();
    EXPECT_EQ(printer.destroyCount, 1);
    // A full down-and-up cycle after the teardown would raise the count to 2 if the keeper still
    // listened to the link.
    reconnect();
    EXPECT_EQ(printer.refreshCount, 1);
}

TEST_F(PrintServiceKeeperTest, StoppingEndsTheRefreshesButLeavesThePrintServiceUp) {
    printService().start();
    settle();
    printService().stop();
    settle();
    reconnect();
    EXPECT_EQ(printer.refreshCount, 0);
    EXPECT_EQ(printer.destroyCount, 0);
}

TEST_F(PrintServiceKeeperTest, ALinkAlreadyUpAtTheStartRefreshesAtOnce) {
    // Set before start(), so no change of state follows: the keeper has to act on the value it
    // finds.
    appState.serverConnectionState.setValue(ZorvClientConnectionStatusEnum::CONNECTED);
    printService().start();
    settle();
    EXPECT_EQ(printer.refreshCount, 1);
}

}  // namespace
}  // namespace tallyvane::upkeep
