/*
 * Holds what a screen shows and runs the hooks tied to its page being shown or started. State
 * arrives through setState and reaches QML only when it differs. Moves go to the navigator, or
 * wait in a queue until attachEntry supplies one.
 */
#include "ui/bridge/ViewModelAdapter.h"

#include "core/views/Navigator.h"
#include "ui/bridge/KeyedListModel.h"

#include <QThread>

namespace tallyvane::ui {

// Pops only its own page: if entry 7 asks while entry 9 is on top, nothing is popped.
ViewModelAdapter::Move ViewModelAdapter::backStep(bool shouldDebounce) {
    return [shouldDebounce](views::Navigator& navigator, std::uint64_t entryId) {
        const auto top = navigator.currentBackStackEntry();
        if (top && top->id == entryId) navigator.tryPopBackStack(shouldDebounce);
    };
}

ViewModelAdapter::ViewModelAdapter(QObject* parent) : QObject(parent) {}

// The subscriptions end before the object does, so no value reaches a half-destroyed adapter.
ViewModelAdapter::~ViewModelAdapter() {
    // Hooks can share ownership of what is kept here, as bindToasts does with its feed, so the
    // hook lists must be cleared too.
    m_kept.clear();
    m_hooks.clear();
    m_shownHooks.clear();
}

void ViewModelAdapter::setState(QVariantMap state) {
    Q_ASSERT(QThread::currentThread() == thread());
    // Compares whole maps, so an equal state does not make QML evaluate its bindings again.
    if (state == m_state) return;
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

void ViewModelAdapter::keep(std::shared_ptr<void> binding) {
    m_kept.push_back(std::move(binding));
}

void ViewModelAdapter::addList(const QString& name, KeyedListModel* model) {
    model->setParent(this);
    m_lists.insert(name, QVariant::fromValue<QObject*>(model));
    Q_EMIT listsChanged();
}

void ViewModelAdapter::attachEntry(views::Navigator& navigator, std::uint64_t entryId) {
    m_navigator = &navigator;
    m_entryId = entryId;
    // m_navigator is already set, so requestMove makes each waiting move, in the order asked,
    // instead of queueing it again.
    std::vector<PendingMove> pending = std::exchange(m_pendingMoves, {});
    for (PendingMove& move : pending) requestMove(std::move(move.move), std::move(move.taken));
}

void ViewModelAdapter::setShown(bool shown) {
    if (shown == m_shown) return;
    m_shown = shown;
    // Hooks may add hooks; index, not iterators.
    for (std::size_t i = 0; i < m_shownHooks.size(); ++i) {
        const auto& hook = shown ? m_shownHooks[i].onStart : m_shownHooks[i].onStop;
        if (hook) hook();
    }
}

void ViewModelAdapter::whileShown(std::function<void()> onShow, std::function<void()> onHide) {
    m_shownHooks.push_back({std::move(onShow), std::move(onHide)});
    if (m_shown && m_shownHooks.back().onStart) m_shownHooks.back().onStart();
}

void ViewModelAdapter::setStarted(bool started) {
    if (started == m_started) return;
    m_started = started;
    // Hooks may add hooks; index, not iterators.
    for (std::size_t i = 0; i < m_hooks.size(); ++i) {
        const auto& hook = started ? m_hooks[i].onStart : m_hooks[i].onStop;
        if (hook) hook();
    }
    // Sent after the hooks, so a handler of this signal finds the start or stop work already
    // triggered.
    Q_EMIT startedChanged();
}

void ViewModelAdapter::whileStarted(std::function<void()> onStart, std::function<void()> onStop) {
    m_hooks.push_back({std::move(onStart), std::move(onStop)});
    // Catches up a hook registered after the start, which would otherwise wait for the next one.
    if (m_started && m_hooks.back().onStart) m_hooks.back().onStart();
}

void ViewModelAdapter::requestMove(Move move, std::function<void()> taken) {
    if (!m_navigator) {
        m_pendingMoves.push_back({std::move(move), std::move(taken)});
        return;
    }
    // The move comes before taken, which runs even when the move chose to do nothing, as a back
    // step may.
    move(*m_navigator, m_entryId);
    if (taken) taken();
}

}  // namespace tallyvane::ui
