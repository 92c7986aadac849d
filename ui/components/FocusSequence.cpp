/*
 * Runs a cancellable coroutine that focuses a text field, waits, then shows the on-screen
 * keyboard. Turning `active` on launches run() with the current generation. stop() raises the
 * generation and cancels the job, so a run that wakes late finds its number outdated and ends in
 * its own catch block.
 */
#include "ui/components/FocusSequence.h"

#include "core/utility/Log.h"
#include "core/utility/SystemClock.h"
#include "ui/bridge/GuiExecutor.h"

#include <QGuiApplication>
#include <QInputMethod>

#include <boost/asio/error.hpp>
#include <boost/system/system_error.hpp>

#include <stdexcept>

namespace tallyvane::ui {

namespace {

std::function<void()> virtualKeyboard() {
    // Qt's own virtual keyboard is the only on-screen keyboard a Linux session hands to Qt; other input
    // methods ignore show().
    if (qEnvironmentVariable("QT_IM_MODULE") != QLatin1String("qtvirtualkeyboard")) return {};
    // A non-empty function is what makes run() take its keyboard step; the empty one above skips
    // it.
    return [] { QGuiApplication::inputMethod()->show(); };
}

}  // namespace

FocusSequence::FocusSequence(QObject* parent)
    : FocusSequence(guiExecutor(), utility::SystemClock::instance(), virtualKeyboard(), {}, parent) {}

FocusSequence::FocusSequence(utility::Executor main, utility::IClock& clock,
                             std::function<void()> showKeyboard, Options options, QObject* parent)
    : QObject(parent),
      m_state(std::make_shared<State>(clock, std::move(showKeyboard), options)),
      m_scope(std::move(main), "FocusSequence") {}

FocusSequence::~FocusSequence() {
    stop();
}

void FocusSequence::setTarget(QQuickItem* target) {
    if (m_state->target == target) return;
    m_state->target = target;
    Q_EMIT targetChanged();
}

void FocusSequence::setActive(bool active) {
    if (m_active == active) return;
    m_active = active;
    // Stops before launching too, so the new run gets a generation that is already raised: the
    // first activation takes it from 0 to 1 and the run carries 1.
    stop();
    if (active) m_job = m_scope.launch(run(m_state, m_state->generation));
    Q_EMIT activeChanged();
}

void FocusSequence::stop() {
    // A wake-up already queued still resumes the run once; the new generation makes it fail, not go on.
    ++m_state->generation;
    m_job.cancel();
}

// Static, with the state taken by value: the coroutine keeps its own reference and touches no
// member of the element after the wait.
utility::Awaitable<void> FocusSequence::run(std::shared_ptr<State> state, std::uint64_t generation) {
    const auto throwIfStopped = [&] {
        if (state->generation != generation)
            throw boost::system::system_error(boost::asio::error::operation_aborted);
    };
    try {
        throwIfStopped();
        const QPointer<QQuickItem> target = state->target;
        // The pointer is also null when the item was destroyed after being set.
        if (!target) throw std::logic_error("No text field to focus");
        target->forceActiveFocus();
        co_await state->clock.sleepFor(state->options.keyboardDelay);
        throwIfStopped();
        if (state->showKeyboard) state->showKeyboard();
        utility::Log::i("Keyboard opened and focus requested");
    } catch (...) {
        // A stopped run ends here as well as a missing target, so both are logged and neither
        // leaves the coroutine.
        utility::Log::e("Failed to request focus or show keyboard", std::current_exception());
    }
}

}  // namespace tallyvane::ui
