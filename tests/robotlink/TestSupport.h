#pragma once
// Doubles and helpers of the robot-link tests: a log sink that keeps every line, a name lookup with fixed
// answers, an in-memory discovered-service list, and a way to run a coroutine on a pool and wait for it.

#include "core/models/MdnsServiceInfo.h"
#include "core/robotlink/IMdnsService.h"
#include "core/robotlink/IMdnsServiceStore.h"
#include "core/utility/Awaitable.h"
#include "core/utility/Log.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tallyvane::robotlink::testing {

// Runs the coroutine on `executor` and waits for its result on the calling (test) thread.
template <typename T>
T runOn(utility::Executor executor, utility::Awaitable<T> work) {
    auto future = boost::asio::co_spawn(executor, std::move(work), boost::asio::use_future);
    return future.get();
}

// Values handed over from other threads, with a bounded wait for the next ones.
template <typename T>
class Inbox {
public:
    void push(T value) {
        {
            std::lock_guard lock(m_mutex);
            m_values.push_back(std::move(value));
        }
        m_changed.notify_all();
    }
    std::vector<T> values() const {
        std::lock_guard lock(m_mutex);
        return m_values;
    }
    bool waitForCount(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(15)) const {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, limit, [&] { return m_values.size() >= count; });
    }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<T> m_values;
};

struct LogLine {
    utility::LogLevel level;
    std::string message;
    bool hasError;
};

// Keeps every line logged while it is installed.
class RecordingLogSink : public utility::LogSink {
public:
    static std::shared_ptr<RecordingLogSink> install() {
        auto sink = std::make_shared<RecordingLogSink>();
        utility::Log::addSink(sink);
        return sink;
    }
    void performLog(utility::LogLevel level, const std::optional<std::string>&, std::exception_ptr error,
                    const std::optional<std::string>& message) override {
        lines.push({level, message.value_or(""), error != nullptr});
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> all;
        for (const auto& line : lines.values()) all.push_back(line.message);
        return all;
    }
    bool has(utility::LogLevel level, const std::string& message) const {
        auto all = lines.values();
        return std::any_of(all.begin(), all.end(),
                           [&](const LogLine& line) { return line.level == level && line.message == message; });
    }
    Inbox<LogLine> lines;
};

class ScopedLogSink {
public:
    ScopedLogSink() : m_sink(RecordingLogSink::install()) {}
    ~ScopedLogSink() { utility::Log::removeSink(m_sink); }
    RecordingLogSink& operator*() const { return *m_sink; }
    RecordingLogSink* operator->() const { return m_sink.get(); }

private:
    std::shared_ptr<RecordingLogSink> m_sink;
};

// Answers a fixed address per service name.
class FakeMdnsService : public IMdnsService {
public:
    void answer(const std::string& serviceName, std::string address) {
        std::lock_guard lock(m_mutex);
        m_addresses[serviceName] = std::move(address);
    }
    utility::Awaitable<std::optional<std::string>> getServiceIpAddress(std::string serviceName) override {
        std::lock_guard lock(m_mutex);
        auto found = m_addresses.find(serviceName);
        co_return found == m_addresses.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    utility::Awaitable<void> startDiscovery() override { co_return; }

private:
    std::mutex m_mutex;
    std::map<std::string, std::string> m_addresses;
};

// The discovered list as the app's state keeps it: replace by key at the end, remove the first by key.
class ListMdnsServiceStore : public IMdnsServiceStore {
public:
    utility::Awaitable<std::vector<models::MdnsServiceInfo>> getMdnsServices() override { co_return list(); }
    utility::Awaitable<void> upsertMdnsService(DiscoveredService service) override {
        auto entry = models::MdnsServiceInfo::fromResolved(service.name, service.type, service.host, service.port,
                                                           service.addresses);
        {
            std::lock_guard lock(m_mutex);
            auto copy = m_list;
            if (auto found = findKey(copy, entry.key); found != copy.end()) copy.erase(found);
            copy.push_back(std::move(entry));
            m_list = std::move(copy);
        }
        m_changes.push(1);
        co_return;
    }
    utility::Awaitable<void> removeMdnsService(DiscoveredService service) override {
        {
            std::lock_guard lock(m_mutex);
            auto copy = m_list;
            if (auto found = findKey(copy, models::mdnsServiceKey(service.name, service.type)); found != copy.end())
                copy.erase(found);
            m_list = std::move(copy);
        }
        m_changes.push(0);
        co_return;
    }

    std::vector<models::MdnsServiceInfo> list() const {
        std::lock_guard lock(m_mutex);
        return m_list;
    }
    void set(std::vector<models::MdnsServiceInfo> list) {
        std::lock_guard lock(m_mutex);
        m_list = std::move(list);
    }
    // Waits until a change leaves the list satisfying `condition`.
    bool waitUntil(const std::function<bool(const std::vector<models::MdnsServiceInfo>&)>& condition,
                   std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        for (std::size_t seen = 0;; ++seen) {
            if (condition(list())) return true;
            if (!m_changes.waitForCount(seen + 1, limit)) return condition(list());
        }
    }

private:
    static std::vector<models::MdnsServiceInfo>::iterator findKey(std::vector<models::MdnsServiceInfo>& list,
                                                                  const std::string& key) {
        return std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.key == key; });
    }

    mutable std::mutex m_mutex;
    std::vector<models::MdnsServiceInfo> m_list;
    Inbox<std::size_t> m_changes;
};

}  // namespace tallyvane::robotlink::testing
