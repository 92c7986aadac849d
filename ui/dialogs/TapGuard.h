#pragma once
// Keeps the second tap of a double tap off the dialog that the first tap opened: it watches the whole
// application's pointer input, noting when a pointer was last lifted, and once a dialog has opened it drops
// the next press, with the rest of its click or touch, when that press follows the last lift by less than
// the dialog's interval. Times are the input events' own, the clock Qt tells a double click by. The
// `TapGuard` singleton of QML; GUI thread.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QtGlobal>

#include <optional>

class QEvent;
class QJSEngine;
class QQmlEngine;

namespace tallyvane::ui {

class TapGuard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The guard of the running application, made on the first call and gone with the application.
    static TapGuard& instance();
    // The QML singleton: the application's guard, which the engine does not own.
    static TapGuard* create(QQmlEngine*, QJSEngine*);

    // A dialog has opened: the next press is dropped when it comes less than `intervalMs` after the last
    // lift. A later call replaces an earlier one.
    Q_INVOKABLE void guardNextPress(int intervalMs);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TapGuard(QObject* parent);

    // True: the event is dropped.
    bool onPress(quint64 timestamp);

    std::optional<quint64> m_lastLift;
    std::optional<int> m_guardInterval;
    bool m_dropping = false;
};

}  // namespace tallyvane::ui
