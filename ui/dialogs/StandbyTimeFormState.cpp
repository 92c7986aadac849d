/*
 * Sits between QML, which names durations by text, and the core form, which holds them as enum
 * values, converting on the way in and out.
 */
#include "ui/dialogs/StandbyTimeFormState.h"

#include "ui/bridge/VariantConversion.h"
#include "ui/bridge/VariantReading.h"

namespace tallyvane::ui {

StandbyTimeFormState::StandbyTimeFormState(QObject* parent) : QObject(parent) {}

void StandbyTimeFormState::setShow(bool show) {
    // Setting the same value again returns here, so a choice already made in an open dialog is
    // kept.
    if (show == m_show) return;
    m_show = show;
    m_form.setShown(show);
    Q_EMIT showChanged();
    // The form changes its own selection when shown, without a call to select.
    Q_EMIT selectionChanged();
}

QString StandbyTimeFormState::selection() const {
    return toVariant(m_form.selection()).toString();
}

QStringList StandbyTimeFormState::options() const {
    QStringList names;
    for (models::TimeToWait duration : views::quick_actions::StandbyTimeForm::options())
        names.append(toVariant(duration).toString());
    return names;
}

void StandbyTimeFormState::select(const QString& duration) {
    m_form.select(fromVariant<models::TimeToWait>(duration));
    Q_EMIT selectionChanged();
}

}  // namespace tallyvane::ui
