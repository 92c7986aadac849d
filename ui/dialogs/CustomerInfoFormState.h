#pragma once
// The customer-information dialog's input for QML, as the `CustomerInfoFormState` element: the core's
// CustomerInfoForm with the dialog's `show`, optional flag and initial customer information as properties.
// The focus decision of an opening waits until the bindings of the same update have settled, so a prefill
// that comes with the opening is in the fields first. GUI thread.

#include "core/views/quick_actions/CustomerInfoForm.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace tallyvane::ui {

class CustomerInfoFormState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool show READ show WRITE setShow NOTIFY showChanged)
    Q_PROPERTY(
        bool customerInfoOptional READ customerInfoOptional WRITE setCustomerInfoOptional NOTIFY inputChanged)
    // A customer-information map, or null.
    Q_PROPERTY(QVariant initialCustomerInfo READ initialCustomerInfo WRITE setInitialCustomerInfo NOTIFY
                   initialCustomerInfoChanged)
    Q_PROPERTY(QString name READ name NOTIFY inputChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY inputChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY inputChanged)
    Q_PROPERTY(bool acceptsDismissRequest READ acceptsDismissRequest NOTIFY inputChanged)
    // True from an opening that moves the focus into the name field until the dialog hides.
    Q_PROPERTY(bool focusName READ focusName NOTIFY focusNameChanged)

public:
    explicit CustomerInfoFormState(QObject* parent = nullptr);

    bool show() const { return m_show; }
    void setShow(bool show);
    bool customerInfoOptional() const { return m_optional; }
    void setCustomerInfoOptional(bool optional);
    QVariant initialCustomerInfo() const { return m_initial; }
    void setInitialCustomerInfo(const QVariant& info);
    QString name() const;
    QString countText() const;
    bool canSubmit() const { return m_form.canSubmit(m_optional); }
    bool acceptsDismissRequest() const { return m_form.acceptsDismissRequest(); }
    bool focusName() const { return m_focusName; }

    Q_INVOKABLE void editName(const QString& text);
    Q_INVOKABLE void editCount(const QString& text);
    // The record Next hands on; the fields are emptied.
    Q_INVOKABLE QVariantMap next();

    void classBegin() override {}
    void componentComplete() override;

signals:
    void showChanged();
    void inputChanged();
    void initialCustomerInfoChanged();
    void focusNameChanged();

private:
    void decideFocusLater();
    void setFocusName(bool focus);

    views::quick_actions::CustomerInfoForm m_form;
    bool m_show = false;
    bool m_optional = false;
    QVariant m_initial;
    bool m_focusName = false;
    bool m_complete = false;
};

}  // namespace tallyvane::ui
