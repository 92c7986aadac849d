#include "ui/bridge/ViewModelAdapter.h"

#include <QThread>

namespace tallyvane::ui {

ViewModelAdapter::ViewModelAdapter(QObject* parent) : QObject(parent) {}

// The subscriptions end before the object does, so no value reaches a half-destroyed adapter.
ViewModelAdapter::~ViewModelAdapter() {
    m_kept.clear();
}

void ViewModelAdapter::setState(QVariantMap state) {
    Q_ASSERT(QThread::currentThread() == thread());
    if (state == m_state) return;
    m_state = std::move(state);
    emit stateChanged();
}

void ViewModelAdapter::keep(std::shared_ptr<void> binding) {
    m_kept.push_back(std::move(binding));
}

}  // namespace tallyvane::ui
