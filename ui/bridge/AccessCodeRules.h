#pragma once
// The manual code field's edit filter for QML, as the `AccessCodeRules` singleton. Stateless; GUI thread.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace tallyvane::ui {

class AccessCodeRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The committed text filtered, with the selection clamped: {text, selectionStart, selectionEnd}.
    Q_INVOKABLE QVariantMap filter(const QString& text, int selectionStart, int selectionEnd) const;
};

}  // namespace tallyvane::ui
