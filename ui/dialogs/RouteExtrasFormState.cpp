/*
 * Keeps the input in the core form and the shown flag beside it, so the values QML reads come
 * straight from the form. Every change ends in inputChanged, which makes QML read the derived
 * properties again.
 */
#include "ui/dialogs/RouteExtrasFormState.h"

#include "ui/bridge/VariantConversion.h"

namespace tallyvane::ui {

RouteExtrasFormState::RouteExtrasFormState(QObject* parent) : QObject(parent) {}

void RouteExtrasFormState::setShow(bool show) {
    if (show == m_show) return;
    m_show = show;
    m_form.setShown(show);
    Q_EMIT showChanged();
    // focusCount is worked out from m_show too, so showing the dialog must announce the input as
    // well.
    Q_EMIT inputChanged();
}

QString RouteExtrasFormState::type() const {
    return toVariant(m_form.type()).toString();
}

QString RouteExtrasFormState::countText() const {
    return QString::fromStdString(m_form.countText());
}

void RouteExtrasFormState::select(int index) {
    // Positions such as -1 and 3 name no repeat type, so they are ignored without a signal.
    if (index < 0 || index > static_cast<int>(models::RouteRepeatType::Infinite)) return;
    m_form.select(static_cast<models::RouteRepeatType>(index));
    Q_EMIT inputChanged();
}

void RouteExtrasFormState::editCount(const QString& text) {
    m_form.editCount(text.toStdString());
    Q_EMIT inputChanged();
}

QVariantMap RouteExtrasFormState::next() const {
    return toVariantMap(m_form.next());
}

}  // namespace tallyvane::ui
