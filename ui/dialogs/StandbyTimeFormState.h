#pragma once
// The standby-time dialog's choice for QML, as the `StandbyTimeFormState` element: the core's
// StandbyTimeForm with the dialog's `show` as a property (showing goes back to five minutes). GUI thread.

#include "core/views/quick_actions/StandbyTimeForm.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>

namespace tallyvane::ui {

class StandbyTimeFormState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool show READ show WRITE setShow NOTIFY showChanged)
    // Durations by name ("FiveMin").
    Q_PROPERTY(QString selection READ selection NOTIFY selectionChanged)
    Q_PROPERTY(QStringList options READ options CONSTANT)

public:
    explicit StandbyTimeFormState(QObject* parent = nullptr);

    bool show() const { return m_show; }
    void setShow(bool show);
    QString selection() const;
    QStringList options() const;

    Q_INVOKABLE void select(const QString& duration);

signals:
    void showChanged();
    void selectionChanged();

private:
    views::quick_actions::StandbyTimeForm m_form;
    bool m_show = false;
};

}  // namespace tallyvane::ui
