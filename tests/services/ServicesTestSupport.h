#pragma once
// What the service tests share: awaiting a coroutine from the test's thread, a time-zone setting held for
// one test, wall-clock instants from local times, and small recording stand-ins of the services' seams.

#include "core/services/ILanguageRecognizer.h"
#include "core/services/ILocalNotifier.h"
#include "core/services/ITranslator.h"
#include "core/utility/Awaitable.h"
#include "core/utility/ManualClock.h"

#include <date/tz.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <cstdlib>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace tallyvane::services::testing {

namespace asio = utility::asio;

// Runs `operation` on `context` (run by the calling thread) until the context has no work left, so
// background work the operation started has ended too; rethrows the operation's failure.
template <class T>
T awaitOn(asio::io_context& context, utility::Awaitable<T> operation) {
    auto guard = asio::make_work_guard(context);
    std::exception_ptr error;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    if constexpr (std::is_void_v<T>) {
        asio::co_spawn(context, std::move(operation), [&](std::exception_ptr e) {
            error = e;
            result = true;
            guard.reset();
        });
    } else {
        asio::co_spawn(context, std::move(operation), [&](std::exception_ptr e, T value) {
            error = e;
            result.emplace(std::move(value));
            guard.reset();
        });
    }
    context.restart();
    context.run();
    if (error) std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>) return std::move(*result);
}

// A coroutine started on a context the test drives with poll() or run_one(), and what it ended with.
template <class T>
struct Spawned {
    bool done = false;
    std::optional<T> value;
    std::exception_ptr error;
};

template <class T>
std::shared_ptr<Spawned<T>> spawn(asio::io_context& context, utility::Awaitable<T> operation) {
    auto spawned = std::make_shared<Spawned<T>>();
    asio::co_spawn(context, std::move(operation), [spawned](std::exception_ptr error, T value) {
        spawned->error = error;
        if (!error) spawned->value = std::move(value);
        spawned->done = true;
    });
    return spawned;
}

// Runs handlers, waiting for them when none is ready, until `spawned` has ended.
template <class T>
void runUntilDone(asio::io_context& context, const Spawned<T>& spawned) {
    context.restart();
    while (!spawned.done && context.run_one() > 0) {
    }
}

// Sets TZ for the lifetime of the object.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const std::string& zone) {
        if (const char* old = std::getenv("TZ")) m_old = old;
        ::setenv("TZ", zone.c_str(), 1);
    }
    ~ScopedTimeZone() {
        if (m_old)
            ::setenv("TZ", m_old->c_str(), 1);
        else
            ::unsetenv("TZ");
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> m_old;
};

// "2026-03-29 01:59:00.000" in `zone` as an instant; `later` picks the second of a time that occurs twice.
inline utility::IClock::TimePoint localInstant(const std::string& zone, const std::string& localText,
                                               bool later = false) {
    std::istringstream in(localText);
    date::local_time<std::chrono::milliseconds> local;
    in >> date::parse("%F %T", local);
    if (in.fail()) throw std::invalid_argument("not a local time: " + localText);
    return date::locate_zone(zone)->to_sys(local, later ? date::choose::latest : date::choose::earliest);
}

inline std::int64_t epochMillis(utility::IClock::TimePoint instant) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(instant.time_since_epoch()).count();
}

inline void advanceTo(utility::ManualClock& clock, utility::IClock::TimePoint instant) {
    if (instant < clock.now()) throw std::invalid_argument("the manual clock cannot go back");
    clock.advance(instant - clock.now());
}

// Records each notification, or throws `failure` when one is set.
class RecordingNotifier : public ILocalNotifier {
public:
    utility::Awaitable<void> notify(std::string title, std::string message) override {
        if (failure) std::rethrow_exception(failure);
        std::lock_guard lock(mutex);
        shown.emplace_back(std::move(title), std::move(message));
        co_return;
    }
    std::mutex mutex;
    std::vector<std::pair<std::string, std::string>> shown;
    std::exception_ptr failure;
};

// Recognises the languages the test lists; any other text has none.
class TableLanguageRecognizer : public ILanguageRecognizer {
public:
    std::optional<std::string> dominantLanguage(std::string_view text) const override {
        if (auto found = languages.find(std::string(text)); found != languages.end()) return found->second;
        return fallback;
    }
    std::map<std::string, std::string> languages;
    std::optional<std::string> fallback;
};

// A translator whose answers the test writes: `answer` maps a text to its translation (a throw is a
// failure); requests are recorded.
class ScriptedTranslator : public ITranslator {
public:
    using Answer = std::function<utility::Awaitable<std::string>(std::string text)>;
    bool isAvailable() const override { return available; }
    std::string name() const override { return "Scripted"; }
    bool canTranslateInto(const std::string&) const override { return available; }
    utility::Awaitable<std::string> translate(std::string text, std::string sourceLangCode,
                                              std::string targetLangCode) override {
        {
            std::lock_guard lock(mutex);
            requests.push_back({text, sourceLangCode, targetLangCode});
        }
        auto answering = answer(std::move(text));
        std::string translated = co_await std::move(answering);
        co_return translated;
    }
    struct Request {
        std::string text;
        std::string sourceLangCode;
        std::string targetLangCode;
    };
    bool available = true;
    Answer answer;
    std::mutex mutex;
    std::vector<Request> requests;
};

}  // namespace tallyvane::services::testing
