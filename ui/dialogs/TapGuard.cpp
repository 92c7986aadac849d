/*
 * Filters pointer events at the window, before items see them, and withholds a whole press when it
 * starts too soon after the last lift. Each mouse release or touch end records the time of the
 * lift. guardNextPress arms an interval that the next press uses up, and m_dropping carries the
 * verdict on that press to its later events until the pointer is up.
 */
#include "ui/dialogs/TapGuard.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QMouseEvent>
#include <QPointer>
#include <QTouchEvent>

#include <utility>

namespace tallyvane::ui {

TapGuard& TapGuard::instance() {
    // The guard is the application object's child and dies with it; the QPointer then turns null,
    // so a later application object gets a new guard.
    static QPointer<TapGuard> guard;
    if (!guard) guard = new TapGuard(QCoreApplication::instance());
    return *guard;
}

TapGuard* TapGuard::create(QQmlEngine*, QJSEngine*) {
    TapGuard* guard = &instance();
    QJSEngine::setObjectOwnership(guard, QJSEngine::CppOwnership);
    return guard;
}

TapGuard::TapGuard(QObject* parent) : QObject(parent) {
    if (parent) parent->installEventFilter(this);
}

void TapGuard::guardNextPress(int intervalMs) {
    m_guardInterval = intervalMs;
}

bool TapGuard::onPress(quint64 timestamp) {
    // The interval is cleared whatever the verdict, so one opened dialog affects one press.
    const std::optional<int> interval = std::exchange(m_guardInterval, std::nullopt);
    if (!interval || !m_lastLift) return false;
    // Input from another source may run on another clock: a press seemingly before the lift is no repeat.
    if (timestamp < *m_lastLift) return false;
    // With a lift at 1000 and an interval of 300, a press at 1299 is dropped and one at 1300
    // passes.
    m_dropping = timestamp - *m_lastLift < static_cast<quint64>(*interval);
    return m_dropping;
}

bool TapGuard::eventFilter(QObject* watched, QEvent* event) {
    // What the platform delivers to a window; the window hands it on to its items as events of their own.
    if (!event->spontaneous() || !watched->isWindowType()) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::TouchBegin:
            // A further press during a dropped one is swallowed without using up an armed
            // interval.
            if (m_dropping) return true;
            return onPress(static_cast<QInputEvent*>(event)->timestamp());
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchUpdate:
            return m_dropping;
        case QEvent::MouseMove:
            // Moves with no button held are hovering and pass.
            return m_dropping && static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton;
        case QEvent::MouseButtonRelease: {
            auto* release = static_cast<QMouseEvent*>(event);
            m_lastLift = release->timestamp();
            const bool dropped = m_dropping;
            // With two buttons held, the first release leaves the drop in force; the last one ends
            // it.
            if (release->buttons() == Qt::NoButton) m_dropping = false;
            return dropped;
        }
        case QEvent::TouchEnd:
        case QEvent::TouchCancel: {
            m_lastLift = static_cast<QInputEvent*>(event)->timestamp();
            return std::exchange(m_dropping, false);
        }
        default:
            return false;
    }
}

}  // namespace tallyvane::ui
