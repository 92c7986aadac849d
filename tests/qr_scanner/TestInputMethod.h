#pragma once
// An input method for Qt Quick tests (`TestInputMethod` in the TallyvaneTest module): it composes and
// commits text in an item the way a composing keyboard does, through input-method events.

#include <QObject>
#include <QString>

namespace tallyvane::testing {

class TestInputMethod : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Shows `text` as the pending composition (the preedit), the cursor at its end.
    Q_INVOKABLE void preedit(QObject* item, const QString& text) const;
    // Ends the composition with `text` committed.
    Q_INVOKABLE void commit(QObject* item, const QString& text) const;

    static void registerType();
};

}  // namespace tallyvane::testing
