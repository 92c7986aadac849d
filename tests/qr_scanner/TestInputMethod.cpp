/*
 * Builds input-method events by hand and delivers them with sendEvent, which is synchronous: the
 * item has handled the text by the time the call returns.
 */
#include "tests/qr_scanner/TestInputMethod.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QtQml>

namespace tallyvane::testing {

void TestInputMethod::preedit(QObject* item, const QString& text) const {
    // The cursor start is the text length, so "abc" puts it at 3, after the last character; a
    // length of 0 would hide the cursor.
    const QList<QInputMethodEvent::Attribute> attributes{
        {QInputMethodEvent::Cursor, static_cast<int>(text.size()), 1, QVariant()}};
    QInputMethodEvent event(text, attributes);
    QCoreApplication::sendEvent(item, &event);
}

void TestInputMethod::commit(QObject* item, const QString& text) const {
    // A default event carries an empty preedit, so delivering it also clears the pending
    // composition.
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(item, &event);
}

void TestInputMethod::registerType() {
    qmlRegisterSingletonType<TestInputMethod>(
        "TallyvaneTest", 1, 0, "TestInputMethod",
        [](QQmlEngine*, QJSEngine*) -> QObject* { return new TestInputMethod; });
}

}  // namespace tallyvane::testing
