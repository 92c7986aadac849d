#pragma once
// The robot-server client as the app builds it (real WebSocket transport, real preference store) against the
// fake robot server on loopback, with listeners that record what they hear. A name lookup that can hold a
// chosen call until the test lets it go, and a push-token source with a fixed answer.

#include "core/crypto/KeyStore.h"
#include "core/remote/IPushTokenProvider.h"
#include "core/robotlink/MultiRobotComsClient.h"
#include "core/robotlink/WebsocketClient.h"
#include "core/storage/DataStoreRepository.h"
#include "core/storage/PreferenceFile.h"
#include "core/utility/AsyncMutex.h"
#include "core/utility/IoPool.h"
#include "core/utility/Json.h"
#include "core/utility/SystemClock.h"
#include "tests/fixtures/FakeRobotServer.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/models/TestStringTable.h"
#include "tests/robotlink/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tallyvane::robotlink::testing {

class StaticPushTokens : public remote::IPushTokenProvider {
public:
    explicit StaticPushTokens(std::optional<std::string> token = std::nullopt) : m_token(std::move(token)) {}
    std::optional<std::string> currentToken() override {
        std::lock_guard lock(m_mutex);
        return m_token;
    }
    void set(std::optional<std::string> token) {
        std::lock_guard lock(m_mutex);
        m_token = std::move(token);
    }

private:
    std::mutex m_mutex;
    std::optional<std::string> m_token;
};

inline ZorvClientMessage decodeRequest(const std::string& frame) {
    return utility::jsonConfig.decode<ZorvClientMessage>(frame);
}

inline std::string textOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

// Runs the coroutine to its end on the pool and hands back its failure, if any.
template <typename T>
std::exception_ptr failureOf(utility::Executor executor, utility::Awaitable<T> work) {
    try {
        runOn(std::move(executor), std::move(work));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

class RobotClientFixture : public ::testing::Test {
protected:
    using Status = ZorvClientConnectionStatusEnum;

    RobotClientFixture() {
        m_server.certificate().writeDer(m_pinPath);
        m_mdns.answer(kServiceName, m_server.address());
    }
    ~RobotClientFixture() override {
        // Background tasks end with the pool; nothing they touch is destroyed while a thread still runs.
        m_client.reset();
        m_pool.stop();
    }

    static constexpr const char* kServiceName = "Venue Server";

    // Short enough that no test waits long, long enough that a reply on loopback is never late.
    static MultiRobotComsClient::Options quickOptions() {
        MultiRobotComsClient::Options o;
        o.nameCheckRetryDelay = std::chrono::milliseconds(1);
        o.pushTokenRetryDelay = std::chrono::milliseconds(1);
        return o;
    }

    WebsocketClient::Options transportOptions() const {
        WebsocketClient::Options o;
        o.port = m_server.port();
        o.pinnedCertificatePath = m_pinPath;
        o.deviceName = [] { return "Front Desk"; };
        return o;
    }

    // Built on first use, so a test may change the options first.
    MultiRobotComsClient& client() {
        if (!m_client) {
            m_client = std::make_unique<MultiRobotComsClient>(
                m_dataStore, m_mdns, m_transport, m_tokens, m_strings, m_pool.executor(), m_clock, m_options);
            m_client->addClientConnectionStatusListener(m_statusListener);
            m_client->addClientErrorListener(m_errorListener);
            m_client->addServerMessageListener(m_messageListener);
        }
        return *m_client;
    }

    models::RobotServerConnectionConfig config() const {
        return {.serviceName = kServiceName, .password = "s3cret", .name = "Venue"};
    }

    // Returns once the server, too, holds the new connection, so that frames it pushes reach this one.
    void connect() {
        runOn(m_pool.executor(), client().connectToServer(config()));
        ASSERT_TRUE(m_server.waitUntil([&] {
            return m_server.openSessionCount() == 1 &&
                   m_server.finishedConnectionCount() + 1 == m_server.upgrades().size();
        }));
    }
    void disconnect() { runOn(m_pool.executor(), client().disconnectFromServer()); }

    std::optional<ZorvServerMessage> send(ZorvClientMessage message, bool waitForResponse = true) {
        return runOn(m_pool.executor(), client().sendMessageToServer(std::move(message), waitForResponse));
    }
    std::exception_ptr sendFailure(ZorvClientMessage message) {
        return failureOf(m_pool.executor(), client().sendMessageToServer(std::move(message), true));
    }

    static ZorvClientMessage request(ZorvClientMessageType type,
                                     std::string id = utility::generateRandomId()) {
        return {.id = std::move(id), .type = type};
    }

    // The server answers every request of `type` with what `reply` makes of it; other requests get nothing.
    void answer(ZorvClientMessageType type,
                std::function<ZorvServerMessage(const ZorvClientMessage&)> reply) {
        m_server.onText([type, reply](const std::string& frame) -> std::vector<std::string> {
            ZorvClientMessage asked = decodeRequest(frame);
            if (asked.type != type) return {};
            return {reply(asked).toJson()};
        });
    }

    std::vector<ZorvClientMessage> receivedRequests() const {
        std::vector<ZorvClientMessage> all;
        for (const auto& frame : m_server.receivedTexts()) all.push_back(decodeRequest(frame));
        return all;
    }
    std::size_t receivedOfType(ZorvClientMessageType type) const {
        auto all = receivedRequests();
        return static_cast<std::size_t>(
            std::count_if(all.begin(), all.end(), [&](const auto& m) { return m.type == type; }));
    }

    // Every error the listeners have heard, checked through one that is sure to reach them: a Failed reply
    // to a probe request, delivered after whatever was handed on before it.
    std::vector<std::string> errorsHeardBeforeProbe() {
        answer(ZorvClientMessageType::GetRoutes, [](const ZorvClientMessage& asked) {
            return ZorvServerMessage{
                .id = asked.id, .type = ZorvServerMessageType::Failed, .failedResponse = "probe"};
        });
        if (client().getClientConnectionStatus() != Status::CONNECTED) connect();
        EXPECT_TRUE(sendFailure(request(ZorvClientMessageType::GetRoutes)));
        EXPECT_TRUE(m_errors.waitFor([](const std::string& text) { return text == "probe"; }));
        std::vector<std::string> before = m_errors.values();
        before.erase(std::find(before.begin(), before.end(), "probe"), before.end());
        return before;
    }

    RecordingLogSink m_log;
    utility::IoPool m_pool{2};
    fixtures::TempFolder m_folder;
    std::filesystem::path m_pinPath = m_folder.path() / "key.cer";
    fixtures::FakeRobotServer m_server;
    FakeMdnsService m_mdns;
    WebsocketClient::SignOutRequests m_signOut;
    WebsocketClient m_transport{m_mdns, m_signOut, transportOptions()};
    crypto::KeyStore m_keyStore{m_folder.path() / "keys" / "secret_encryption_key"};
    std::filesystem::path m_preferencePath = m_folder.path() / "settings.preferences_pb";
    storage::PreferenceFile m_preferences{[this] { return m_preferencePath; }};
    storage::DataStoreRepository m_dataStore{m_preferences, m_keyStore, m_pool.executor()};
    StaticPushTokens m_tokens;
    tallyvane::testing::TestStringTable m_strings;
    utility::SystemClock m_clock;
    MultiRobotComsClient::Options m_options = quickOptions();

    struct Heard {
        // Waits until some value satisfies `condition`.
        template <typename T, typename Condition>
        static bool waitFor(const Inbox<T>& inbox, Condition condition) {
            for (;;) {
                auto all = inbox.values();
                if (std::any_of(all.begin(), all.end(), condition)) return true;
                if (!inbox.waitForCount(all.size() + 1)) return false;
            }
        }
    };
    template <typename T>
    struct Recorded : Inbox<T> {
        template <typename Condition>
        bool waitFor(Condition condition) const {
            return Heard::waitFor(*this, condition);
        }
    };

    Recorded<Status> m_statuses;
    Recorded<std::string> m_errors;
    Recorded<ZorvServerMessage> m_messages;
    IMultiRobotComsClient::ConnectionStatusListener m_statusListener =
        std::make_shared<const std::function<void(Status)>>([this](Status s) { m_statuses.push(s); });
    IMultiRobotComsClient::ClientErrorListener m_errorListener =
        std::make_shared<const std::function<void(const std::exception_ptr&)>>(
            [this](const std::exception_ptr& e) { m_errors.push(textOf(e)); });
    IMultiRobotComsClient::ServerMessageListener m_messageListener =
        std::make_shared<const std::function<void(const ZorvServerMessage&)>>(
            [this](const ZorvServerMessage& m) { m_messages.push(m); });
    std::unique_ptr<MultiRobotComsClient> m_client;
};

}  // namespace tallyvane::robotlink::testing
