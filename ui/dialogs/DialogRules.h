#pragma once
// The dialogs' rules for QML, as the `DialogRules` singleton: the manual-input text rules, the location
// grid and the standby durations' label keys, each a call into the core. Stateless; GUI thread.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace tallyvane::ui {

class DialogRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QString addQuickItem(const QString& text, const QString& item) const;
    Q_INVOKABLE QString limitLength(const QString& text, int maxLength) const;
    Q_INVOKABLE bool isBlank(const QString& text) const;
    Q_INVOKABLE QString trim(const QString& text) const;
    // The text, or "<null>" when it is null, undefined or blank.
    Q_INVOKABLE QString valueOrNull(const QVariant& text) const;

    // The locations ({name, ...} maps) in rows for a grid this wide: each row a list of cells
    // {location: the caller's map, or null for a filler, highlight: bool}.
    Q_INVOKABLE QVariantList locationRows(const QVariantList& locations,
                                          const QVariantList& highlightLocations, int width) const;
    Q_INVOKABLE int columnCount(int width) const;

    // The string key of a standby duration's label, by the duration's name ("FiveSec"); empty for an
    // unknown name.
    Q_INVOKABLE QString timeToWaitLabelKey(const QString& name) const;
};

}  // namespace tallyvane::ui
