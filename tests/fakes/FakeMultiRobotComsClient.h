/*
 * Walks through the connection states without a network: connecting passes CONNECTING, runs
 * onConnect and ends in CONNECTED or DISCONNECTED, with changes announced through emitStatus(). A
 * test plays the server with emitServerMessage() and emitError(). One mutex guards the status, the
 * listener lists and the records, and it is released before a listener or hook runs, so these may
 * call back into the client. The hooks are read without it, so set them before calls begin.
 */
#pragma once
// A scriptable robot-server client for tests of the services above it: listeners are called at once, on the
// thread that emits, and every request is recorded. Set `onSend` to answer requests; by default a request
// gets no reply. Connect and disconnect announce their status like the real client.

#include "core/robotlink/IMultiRobotComsClient.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace tallyvane::fakes {

class FakeMultiRobotComsClient : public robotlink::IMultiRobotComsClient {
public:
    using Status = models::ZorvClientConnectionStatusEnum;
    using SendHook = std::function<utility::Awaitable<std::optional<robotlink::ZorvServerMessage>>(
        robotlink::ZorvClientMessage, bool)>;
    using ConnectHook = std::function<utility::Awaitable<void>(models::RobotServerConnectionConfig)>;

    // Gets the message and whether the caller waits for a response. Its result is returned even
    // when waitForResponse is false, so a hook that should respect the flag must test it itself.
    SendHook onSend;
    ConnectHook onConnect;  // runs between CONNECTING and CONNECTED; a throw ends in DISCONNECTED

    void addClientConnectionStatusListener(ConnectionStatusListener listener) override {
        add(statusListeners_, std::move(listener));
    }
    void addClientErrorListener(ClientErrorListener listener) override {
        add(errorListeners_, std::move(listener));
    }
    void addServerMessageListener(ServerMessageListener listener) override {
        add(messageListeners_, std::move(listener));
    }
    // Listeners are compared as handles, so the caller has to pass the same handle it added; an
    // equal-looking new one is not found.
    void removeClientConnectionStatusListener(const ConnectionStatusListener& listener) override {
        remove(statusListeners_, listener);
    }
    void removeClientErrorListener(const ClientErrorListener& listener) override {
        remove(errorListeners_, listener);
    }
    void removeServerMessageListener(const ServerMessageListener& listener) override {
        remove(messageListeners_, listener);
    }

    utility::Awaitable<void> connectToServer(models::RobotServerConnectionConfig config) override {
        {
            std::lock_guard lock(mutex_);
            // Recorded before anything can fail, so connectedConfigs() lists attempts and not only
            // successful connections.
            connectedConfigs_.push_back(config);
        }
        emitStatus(Status::CONNECTING);
        try {
            if (onConnect) co_await onConnect(config);
        } catch (...) {
            // Announced before the exception goes on, so the listeners have heard of the failure
            // by the time the caller catches it.
            emitStatus(Status::DISCONNECTED);
            throw;
        }
        emitStatus(Status::CONNECTED);
    }

    utility::Awaitable<void> disconnectFromServer() override {
        {
            std::lock_guard lock(mutex_);
            ++disconnectCount_;
        }
        // Disconnecting twice raises the count twice but announces DISCONNECTED only once, because
        // emitStatus() drops a repeated status.
        emitStatus(Status::DISCONNECTED);
        co_return;
    }

    Status getClientConnectionStatus() const override {
        std::lock_guard lock(mutex_);
        return status_;
    }

    std::optional<std::string> getCurrentlyConnectedIp() const override {
        std::lock_guard lock(mutex_);
        // Set by the test alone: connecting and disconnecting leave it as it is, so it can
        // disagree with the status.
        return connectedIp;
    }

    utility::Awaitable<std::optional<robotlink::ZorvServerMessage>> sendMessageToServer(
        robotlink::ZorvClientMessage message, bool waitForResponse, robotlink::Qos) override {
        {
            std::lock_guard lock(mutex_);
            // The message is recorded before the hook runs, so onSend already finds it in
            // sentMessages(), and it stays there when the hook throws.
            sent_.push_back(message);
        }
        if (!onSend) co_return std::nullopt;
        auto reply = co_await onSend(std::move(message), waitForResponse);
        co_return reply;
    }

    // Sets the status and tells the status listeners when it changed, as the real client does.
    void emitStatus(Status status) {
        {
            std::lock_guard lock(mutex_);
            if (status == status_) return;
            status_ = status;
        }
        // The new status is stored and the lock released by now. A listener that calls
        // getClientConnectionStatus() reads the new value; under the lock it would block on the
        // non-recursive mutex.
        for (const auto& listener : snapshot(statusListeners_)) (*listener)(status);
    }
    void emitServerMessage(const robotlink::ZorvServerMessage& message) {
        for (const auto& listener : snapshot(messageListeners_)) (*listener)(message);
    }
    void emitError(const std::exception_ptr& error) {
        for (const auto& listener : snapshot(errorListeners_)) (*listener)(error);
    }

    std::vector<robotlink::ZorvClientMessage> sentMessages() const {
        std::lock_guard lock(mutex_);
        return sent_;
    }
    std::vector<models::RobotServerConnectionConfig> connectedConfigs() const {
        std::lock_guard lock(mutex_);
        return connectedConfigs_;
    }
    int disconnectCount() const {
        std::lock_guard lock(mutex_);
        return disconnectCount_;
    }
    // The sum over the three lists lets a test check that a service removed everything it added,
    // by expecting the earlier total again.
    std::size_t listenerCount() const {
        std::lock_guard lock(mutex_);
        return statusListeners_.size() + errorListeners_.size() + messageListeners_.size();
    }

    std::optional<std::string> connectedIp;

private:
    template <typename Handle>
    void add(std::vector<Handle>& list, Handle handle) {
        std::lock_guard lock(mutex_);
        list.push_back(std::move(handle));
    }
    template <typename Handle>
    void remove(std::vector<Handle>& list, const Handle& handle) {
        std::lock_guard lock(mutex_);
        // Takes out one entry only, so a handle added twice has to be removed twice. An unknown
        // handle is ignored.
        if (auto found = std::find(list.begin(), list.end(), handle); found != list.end()) list.erase(found);
    }
    template <typename Handle>
    std::vector<Handle> snapshot(const std::vector<Handle>& list) const {
        // Emitting loops over this copy, so a listener may add or remove listeners while it runs.
        // One that is removed in the middle of a round is still called in that round, and a new
        // one is first called in the next.
        std::lock_guard lock(mutex_);
        return list;
    }

    mutable std::mutex mutex_;
    Status status_ = Status::DISCONNECTED;
    std::vector<ConnectionStatusListener> statusListeners_;
    std::vector<ClientErrorListener> errorListeners_;
    std::vector<ServerMessageListener> messageListeners_;
    std::vector<robotlink::ZorvClientMessage> sent_;
    std::vector<models::RobotServerConnectionConfig> connectedConfigs_;
    int disconnectCount_ = 0;
};

}  // namespace tallyvane::fakes
