/*
 * Debounces the texts with a generation number in state that the feed shares with its coroutines.
 * start() launches a single collector; each text it takes bumps the number and replaces the
 * running wait with a new one. A wait hands its toast on only while the number is still the one it
 * was given, and stop() bumps it too, so cancelling need not be in time.
 */
#include "core/views/frame/ToastFeed.h"

#include <utility>

namespace tallyvane::views::frame {

ToastFeed::ToastFeed(const utility::EventStream<std::string>& messages, BetterToastType type,
                     utility::MainExecutor main, utility::IClock& clock, OnToast onToast, Options options)
    : m_messages(messages),
      m_shared(std::make_shared<Shared>(Shared{clock, options.debounce, type, std::move(onToast)})),
      m_scope(std::move(main), "ToastFeed") {}

ToastFeed::~ToastFeed() {
    stop();
}

void ToastFeed::start() {
    if (m_shared->collecting) return;
    m_shared->collecting = true;
    auto shared = m_shared;
    auto* scope = &m_scope;
    m_collector = m_scope.launch(m_messages.collect([shared, scope](std::string text) {
        if (!shared->collecting) return;  // the scope may be gone with the feed
        // A newer text restarts the quiet time: only the last of a burst is shown.
        const auto generation = ++shared->generation;
        shared->waiting.cancel();
        shared->waiting = scope->launch(showAfterQuiet(shared, std::move(text), generation));
    }));
}

void ToastFeed::stop() {
    if (!m_shared->collecting) return;
    m_shared->collecting = false;
    ++m_shared->generation;
    m_shared->waiting.cancel();
    m_collector.cancel();
}

bool ToastFeed::isCollecting() const {
    return m_shared->collecting;
}

utility::Awaitable<void> ToastFeed::showAfterQuiet(std::shared_ptr<Shared> shared, std::string text,
                                                   std::uint64_t generation) {
    // With a 300 ms debounce and texts at 0 and 200 ms, the second shows at 500 ms; were the first
    // still to wake at 300, it would hold 1 against 2 and end.
    co_await shared->clock.sleepFor(shared->debounce);
    if (shared->generation != generation) co_return;
    shared->onToast(
        Toast{std::move(text), shared->type, static_cast<std::int32_t>(durationOf(shared->type).count())});
}

}  // namespace tallyvane::views::frame
