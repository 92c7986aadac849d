// The robot link's TLS client as the program gets it: made by its module, running on the caller's pool.
// This test program holds no copy of the client's code, so the module's own is what runs.

#include "core/robotlink/WebsocketCalls.h"
#include "core/robotlink/WebsocketClient.h"
#include "core/utility/IoPool.h"
#include "core/utility/ProgramModule.h"
#include "tests/fixtures/FakeRobotServer.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/robotlink/TestSupport.h"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include <future>

namespace tallyvane::robotlink {
namespace {

TEST(WebsocketModuleTest, TheModulesClientConnectsPublishesAndHearsTheServerOnTheCallersPool) {
    fixtures::FakeRobotServer server;
    fixtures::TempFolder folder;
    const std::filesystem::path pin = folder.path() / "pin.der";
    // The client is given the certificate as a file to pin, so the file has to be written before
    // connect.
    server.certificate().writeDer(pin);
    testing::FakeMdnsService mdns;
    // Gives the address for the service name that connect asks for below; the port comes from the
    // options.
    mdns.answer("Venue Server", server.address());
    utility::EventStream<models::RobotServerConnectionConfig> signOut;
    const WebsocketClientOptions options{.port = server.port(),
                                         .pinnedCertificatePath = pin,
                                         .deviceName = [] { return std::string("Front Desk"); }};
    utility::IoPool pool;
    auto client = utility::programModuleEntry<WebsocketCalls>().makeWebsocketClient(mdns, signOut, &options);

    std::promise<std::string> heard;
    // A promise takes one value and throws at a second set_value, so call_once lets just the first
    // frame through. The flag sits behind a shared_ptr because std::function needs a copyable
    // callable and once_flag cannot be copied.
    client->addMessageListener(std::make_shared<const std::function<void(const std::string&)>>(
        [&heard, once = std::make_shared<std::once_flag>()](const std::string& frame) {
            std::call_once(*once, [&] { heard.set_value(frame); });
        }));
    testing::runOn(pool.executor(), client->connect({.serviceName = "Venue Server", .password = "s3cret"}));
    EXPECT_TRUE(client->isClientConnected());
    // Started detached, since listening has to go on while the test publishes and waits.
    boost::asio::co_spawn(pool.executor(), client->listenForMessages(), boost::asio::detached);

    testing::runOn(pool.executor(), client->publishMessage("{\"ping\":1}"));
    // The end of publishMessage does not tell that the server has read the frame, so the test
    // waits for it.
    ASSERT_TRUE(server.waitUntil([&] { return server.receivedTexts().size() == 1; }));
    EXPECT_EQ(server.receivedTexts().front(), "{\"ping\":1}");
    server.sendText("{\"pong\":1}");
    auto reply = heard.get_future();
    // A lost reply fails after 15 seconds; without this check get() would block for good.
    ASSERT_EQ(reply.wait_for(std::chrono::seconds(15)), std::future_status::ready);
    EXPECT_EQ(reply.get(), "{\"pong\":1}");

    testing::runOn(pool.executor(), client->disconnect());
    EXPECT_FALSE(client->isClientConnected());
    // The listener refers to `heard`, which is destroyed before the client and the pool, so the
    // pool is stopped while it still exists.
    pool.stop();
}

}  // namespace
}  // namespace tallyvane::robotlink
