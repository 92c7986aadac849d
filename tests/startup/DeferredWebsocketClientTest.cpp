/*
 * Checks a websocket client wrapper that builds its real client at the first connect. Until then
 * the wrapper keeps the listeners itself and answers queries as a client that is not connected;
 * the build hands the listeners over, and later calls go to the client. The recording client
 * stands in for the real one and sends "hello" to the message listeners it holds, so a test can
 * see which of them were passed on.
 */
#include "core/di/DeferredWebsocketClient.h"
#include "tests/support/RunToEnd.h"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace tallyvane::di {
namespace {

using robotlink::IWebsocketClient;

// A connected client that records the listeners it holds and replays a message to them.
class RecordingClient final : public IWebsocketClient {
public:
    void addErrorListener(ErrorListener listener) override { errorListeners.push_back(std::move(listener)); }
    void addMessageListener(MessageListener listener) override {
        messageListeners.push_back(std::move(listener));
    }
    utility::Awaitable<void> connect(models::RobotServerConnectionConfig) override {
        connected = true;
        co_return;
    }
    utility::Awaitable<void> disconnect() override {
        connected = false;
        co_return;
    }
    std::string getClientId() const override { return "client-1"; }
    std::optional<std::string> getCurrentlyConnectedIp() const override { return "10.0.0.9"; }
    bool isClientConnected() const override { return connected; }
    utility::Awaitable<void> listenForMessages() override {
        // A listener is a shared pointer to a function, hence the dereference before the call.
        for (const auto& listener : messageListeners) (*listener)("hello");
        co_return;
    }
    utility::Awaitable<void> publishMessage(std::string message) override {
        published.push_back(std::move(message));
        co_return;
    }
    // Shared pointers compare by address, so a listener is removed only through the pointer that
    // was added. A second one made from the same function would match nothing.
    void removeErrorListener(const ErrorListener& listener) override { std::erase(errorListeners, listener); }
    void removeMessageListener(const MessageListener& listener) override {
        std::erase(messageListeners, listener);
    }

    bool connected = false;
    std::vector<ErrorListener> errorListeners;
    std::vector<MessageListener> messageListeners;
    std::vector<std::string> published;
};

class DeferredWebsocketClientTest : public ::testing::Test {
protected:
    void run(utility::Awaitable<void> work) { ::tallyvane::testing::runToEnd(io, std::move(work)); }

    // The listener writes to `into` by reference, so that vector must live for as long as messages
    // can still arrive.
    IWebsocketClient::MessageListener messages(std::vector<std::string>& into) {
        return std::make_shared<const std::function<void(const std::string&)>>(
            [&into](const std::string& message) { into.push_back(message); });
    }

    boost::asio::io_context io;
    // Null until the factory runs; afterwards it points at the object the wrapper was given.
    RecordingClient* made = nullptr;
    int builds = 0;
    // Declared last, so the members its factory writes through `this` are set up before it and
    // destroyed after it.
    DeferredWebsocketClient client{[this] {
        ++builds;
        auto real = std::make_unique<RecordingClient>();
        made = real.get();
        return real;
    }};
};

TEST_F(DeferredWebsocketClientTest, BeforeTheFirstConnectNothingIsBuiltAndNothingIsConnected) {
    client.addErrorListener(std::make_shared<const std::function<void(const std::exception_ptr&)>>(
        [](const std::exception_ptr&) {}));
    // With no client there is nothing to disconnect, so this must finish without running the
    // factory.
    run(client.disconnect());

    EXPECT_EQ(builds, 0);
    EXPECT_FALSE(client.isClientConnected());
    // The wrapper answers by itself here; the recording client would have said "client-1".
    EXPECT_EQ(client.getClientId(), "");
    EXPECT_EQ(client.getCurrentlyConnectedIp(), std::nullopt);
}

TEST_F(DeferredWebsocketClientTest, ListenersKeptBeforeTheBuildReachTheClientOnceAndInOrder) {
    std::vector<std::string> first, second, removed;
    auto kept = messages(first);
    auto dropped = messages(removed);
    client.addMessageListener(kept);
    client.addMessageListener(dropped);
    client.addMessageListener(messages(second));
    // Removed while the wrapper still holds the listeners, so the client must never get to see it.
    client.removeMessageListener(dropped);

    run(client.connect({}));
    ASSERT_EQ(builds, 1);
    // Three added less one removed gives 2. The count would be higher if the build handed a
    // listener over twice.
    EXPECT_EQ(made->messageListeners.size(), 2u);
    EXPECT_TRUE(client.isClientConnected());
    EXPECT_EQ(client.getClientId(), "client-1");

    // After the build, listeners go to the client itself.
    client.removeMessageListener(kept);
    // The client now holds only the listener that fills `second`, so `first` and `removed` must
    // stay empty.
    run(client.listenForMessages());
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, std::vector<std::string>{"hello"});
    EXPECT_TRUE(removed.empty());

    run(client.publishMessage("ping"));
    // A second connect reuses the client. A rebuild would raise `builds` to 2 and leave "ping"
    // behind in the old object.
    run(client.connect({}));
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(made->published, std::vector<std::string>{"ping"});
}

TEST_F(DeferredWebsocketClientTest, AFailedBuildFailsTheConnectKeepsTheListenersAndIsTriedAgain) {
    bool fail = true;
    DeferredWebsocketClient failing([&]() -> std::unique_ptr<IWebsocketClient> {
        if (fail) throw std::runtime_error("module tallyvane_websocket: cannot open");
        auto real = std::make_unique<RecordingClient>();
        made = real.get();
        return real;
    });
    std::vector<std::string> received;
    // Added once, before the connect that fails, and not again. The message received at the end
    // therefore proves that the failed build did not lose it.
    failing.addMessageListener(messages(received));

    EXPECT_THROW(run(failing.connect({})), std::runtime_error);
    // After a failed build the wrapper still answers as one without a client.
    EXPECT_FALSE(failing.isClientConnected());

    fail = false;
    run(failing.connect({}));
    run(failing.listenForMessages());
    EXPECT_EQ(received, std::vector<std::string>{"hello"});
}

}  // namespace
}  // namespace tallyvane::di
