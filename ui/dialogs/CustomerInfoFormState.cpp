/*
 * Passes the dialog's edits to a CustomerInfoForm and has QML read the fields again through one
 * shared signal, inputChanged. Initial information reaches the form when it is set and once more
 * on completion. The focus decision is posted to the event loop, on completion and on each later
 * change of `show`.
 */
#include "ui/dialogs/CustomerInfoFormState.h"

#include "ui/bridge/VariantConversion.h"
#include "ui/bridge/VariantReading.h"

#include <QMetaObject>
#include <QPointer>

#include <optional>

namespace tallyvane::ui {

CustomerInfoFormState::CustomerInfoFormState(QObject* parent) : QObject(parent) {}

void CustomerInfoFormState::setShow(bool show) {
    if (show == m_show) return;
    m_show = show;
    Q_EMIT showChanged();
    // Dropped at once on hiding, so the next opening can turn `focusName` from false to true and
    // notify its bindings.
    if (!show) setFocusName(false);
    // Before completion the properties are still being assigned; componentComplete() makes the
    // first decision.
    if (m_complete) decideFocusLater();
}

void CustomerInfoFormState::setCustomerInfoOptional(bool optional) {
    if (optional == m_optional) return;
    m_optional = optional;
    // `canSubmit` is computed from this flag, so it has to be read again.
    Q_EMIT inputChanged();
}

void CustomerInfoFormState::setInitialCustomerInfo(const QVariant& info) {
    m_initial = info;
    m_form.setInitialCustomerInfo(fromVariant<std::optional<models::CustomerInfo>>(info));
    Q_EMIT initialCustomerInfoChanged();
    Q_EMIT inputChanged();
}

QString CustomerInfoFormState::name() const {
    return QString::fromStdString(m_form.name());
}

QString CustomerInfoFormState::countText() const {
    return QString::fromStdString(m_form.countText());
}

void CustomerInfoFormState::editName(const QString& text) {
    m_form.editName(text.toStdString());
    Q_EMIT inputChanged();
}

void CustomerInfoFormState::editCount(const QString& text) {
    m_form.editCount(text.toStdString());
    Q_EMIT inputChanged();
}

QVariantMap CustomerInfoFormState::next() {
    // Taken before the signal: bindings then see the form after next(), while the caller gets the
    // record it returned.
    const models::CustomerInfo info = m_form.next();
    Q_EMIT inputChanged();
    return toVariantMap(info);
}

void CustomerInfoFormState::componentComplete() {
    m_complete = true;
    // Entering the screen counts as a first value, absent or not.
    m_form.setInitialCustomerInfo(fromVariant<std::optional<models::CustomerInfo>>(m_initial));
    Q_EMIT inputChanged();
    decideFocusLater();
}

void CustomerInfoFormState::decideFocusLater() {
    QPointer<CustomerInfoFormState> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            // Reads `show` and the optional flag when it runs, not when it was queued, so several
            // changes in one update all decide on the final values.
            if (self) self->setFocusName(self->m_form.focusesNameOn(self->m_show, self->m_optional));
        },
        Qt::QueuedConnection);
}

void CustomerInfoFormState::setFocusName(bool focus) {
    if (focus == m_focusName) return;
    m_focusName = focus;
    Q_EMIT focusNameChanged();
}

}  // namespace tallyvane::ui
