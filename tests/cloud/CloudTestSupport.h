#pragma once
// What the cloud client tests share: client settings that reach the fake cloud on loopback with short waits,
// an analytics recorder, a string table that echoes the key, and running a coroutine on the I/O pool from
// the test's thread.

#include "core/app/AppState.h"
#include "core/cloud/GrpcClientFrame.h"
#include "core/remote/IAnalyticsEventSink.h"
#include "core/resources/IStringTable.h"
#include "core/utility/Awaitable.h"
#include "core/utility/CoroutineScope.h"
#include "tests/fixtures/FakeCloudServer.h"

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>

#include <chrono>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace tallyvane::cloud::testing {

namespace asio = utility::asio;

// A deadline no answered call comes near, even on a loaded machine: the cases that want one to pass set
// their own.
inline GrpcClientFrame::Options optionsFor(const fixtures::FakeCloudServer& server) {
    GrpcClientFrame::Options options;
    options.host = "127.0.0.1";
    options.port = server.port();
    options.rootCertificatesPem = server.certificate().certificatePem;
    options.targetNameOverride = "localhost";
    options.deadline = std::chrono::seconds(60);
    options.networkWait = std::chrono::milliseconds(40);
    options.networkPoll = std::chrono::milliseconds(10);
    options.retryDelay = std::chrono::milliseconds(1);
    return options;
}

struct AnalyticsEvent {
    std::string name;
    remote::AnalyticsParameters parameters;
    bool operator==(const AnalyticsEvent&) const = default;
};

inline AnalyticsEvent grpcResponse(const std::string& method, const std::string& code, bool success) {
    return {"grpc_response", {{"method", method}, {"code", code}, {"success", success}}};
}

class RecordingAnalytics : public remote::IAnalyticsEventSink {
public:
    void logEvent(const std::string& name, const remote::AnalyticsParameters& parameters) override {
        std::lock_guard lock(m_mutex);
        m_events.push_back({name, parameters});
    }
    std::vector<AnalyticsEvent> events() const {
        std::lock_guard lock(m_mutex);
        return m_events;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<AnalyticsEvent> m_events;
};

// The key itself as the text, so a test sees which resource was used.
class KeyEchoStrings : public resources::IStringTable {
public:
    std::string getString(const resources::StringResource& resource,
                          const std::vector<std::string>& arguments) const override {
        std::string text(resource.key);
        for (const auto& argument : arguments) text += "|" + argument;
        return text;
    }
};

// A coroutine started on a strand of `executor`; its outcome arrives through `result`, and cancel() cancels
// it as its owner's scope would.
template <class T>
class Started {
public:
    Started(utility::Executor executor, utility::Awaitable<T> operation)
        : m_strand(asio::make_strand(std::move(executor))), m_state(std::make_shared<State>()) {
        m_result = m_state->promise.get_future();
        auto done = [state = m_state](std::exception_ptr error, auto... value) {
            if (error)
                state->promise.set_exception(error);
            else if constexpr (sizeof...(value) == 0)
                state->promise.set_value();
            else
                state->promise.set_value(std::move(value)...);
        };
        asio::co_spawn(m_strand, std::move(operation),
                       asio::bind_cancellation_slot(m_state->signal.slot(), done));
    }

    T get() { return m_result.get(); }
    // Whether the outcome has arrived, without waiting for it.
    bool done() const { return m_result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
    std::exception_ptr failure() {
        try {
            m_result.get();
            return nullptr;
        } catch (...) {
            return std::current_exception();
        }
    }
    void cancel() {
        asio::post(m_strand, [state = m_state] { state->signal.emit(asio::cancellation_type::terminal); });
    }

private:
    struct State {
        std::promise<T> promise;
        asio::cancellation_signal signal;
    };
    asio::strand<utility::Executor> m_strand;
    std::shared_ptr<State> m_state;
    std::future<T> m_result;
};

template <class T>
T runOn(utility::Executor executor, utility::Awaitable<T> operation) {
    return Started<T>(std::move(executor), std::move(operation)).get();
}

inline std::string messageOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "?";
    }
}

// Takes the state store's sign-out requests on a loop of its own, which taken() runs.
class SignOutCollector {
public:
    explicit SignOutCollector(app::AppState& appState) {
        m_scope.launch(appState.requestToSignOut.collect(
            [this](models::SignOutRequest request) { m_taken.push_back(std::move(request)); }));
        m_loop.poll();
    }
    std::vector<models::SignOutRequest> taken() {
        m_loop.poll();
        return m_taken;
    }

private:
    asio::io_context m_loop;
    utility::CoroutineScope m_scope{m_loop.get_executor(), "sign-out collector"};
    std::vector<models::SignOutRequest> m_taken;
};

template <class E>
bool holds(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const E&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace tallyvane::cloud::testing
