#pragma once
// Turns one stream of message texts into toasts: a text is passed on only after 300 ms without a newer one
// (of a burst, the last), and texts are taken only between start() and stop(), which follow the owning
// screen entry being at least started; anything else is lost. Each feed is independent. Lives on the main
// executor: start(), stop() and the output all run there.

#include "core/utility/CoroutineScope.h"
#include "core/utility/EventStream.h"
#include "core/utility/IClock.h"
#include "core/utility/MainExecutor.h"
#include "core/views/frame/BetterToastType.h"

#include <boost/describe/class.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tallyvane::views::frame {

// One toast to draw: the text exactly as emitted, its kind and how long it stays.
struct Toast {
    std::string text;
    BetterToastType type = BetterToastType::Error;
    std::int32_t durationMs = 0;

    bool operator==(const Toast&) const = default;
};
BOOST_DESCRIBE_STRUCT(Toast, (), (text, type, durationMs))

struct ToastFeedOptions {
    std::chrono::milliseconds debounce{300};
};

class ToastFeed {
public:
    using Options = ToastFeedOptions;
    using OnToast = std::function<void(const Toast&)>;

    // `messages` and `clock` outlive the feed. `onToast` is called on `main` for every toast to show.
    ToastFeed(const utility::EventStream<std::string>& messages, BetterToastType type,
              utility::MainExecutor main, utility::IClock& clock, OnToast onToast, Options options = {});
    ~ToastFeed();
    ToastFeed(const ToastFeed&) = delete;
    ToastFeed& operator=(const ToastFeed&) = delete;

    // Starts taking texts; a feed already started stays as it is.
    void start();
    // Stops taking texts and drops the one waiting out its quiet time.
    void stop();
    bool isCollecting() const;

private:
    // Shared with the feed's coroutines: a wake-up queued before stop() may still resume one of them once,
    // and it must then find out, here, that it has nothing left to do.
    struct Shared {
        utility::IClock& clock;
        std::chrono::milliseconds debounce;
        BetterToastType type;
        OnToast onToast;
        bool collecting = false;
        std::uint64_t generation = 0;  // of the latest text; bumped by stop() too
        utility::Job waiting;          // the latest text's quiet time
    };
    static utility::Awaitable<void> showAfterQuiet(std::shared_ptr<Shared> shared, std::string text,
                                                   std::uint64_t generation);

    const utility::EventStream<std::string>& m_messages;
    std::shared_ptr<Shared> m_shared;
    utility::CoroutineScope m_scope;
    utility::Job m_collector;
};

}  // namespace tallyvane::views::frame
