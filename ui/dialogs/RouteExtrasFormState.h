#pragma once
// The route-options dialog's input for QML, as the `RouteExtrasFormState` element: the core's
// RouteExtrasForm with the dialog's `show` as a property (showing resets the input). GUI thread.

#include "core/views/quick_actions/RouteExtrasForm.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace tallyvane::ui {

class RouteExtrasFormState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool show READ show WRITE setShow NOTIFY showChanged)
    // "None", "Repeat" or "Infinite".
    Q_PROPERTY(QString type READ type NOTIFY inputChanged)
    Q_PROPERTY(int typeIndex READ typeIndex NOTIFY inputChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY inputChanged)
    Q_PROPERTY(bool showsCount READ showsCount NOTIFY inputChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY inputChanged)
    Q_PROPERTY(bool focusCount READ focusCount NOTIFY inputChanged)

public:
    explicit RouteExtrasFormState(QObject* parent = nullptr);

    bool show() const { return m_show; }
    void setShow(bool show);
    QString type() const;
    int typeIndex() const { return static_cast<int>(m_form.type()); }
    QString countText() const;
    bool showsCount() const { return m_form.showsCount(); }
    bool canSubmit() const { return m_form.canSubmit(); }
    bool focusCount() const { return m_form.focusesCountOn(m_show); }

    // By the segment's position: 0 None, 1 Repeat, 2 Infinite.
    Q_INVOKABLE void select(int index);
    Q_INVOKABLE void editCount(const QString& text);
    Q_INVOKABLE QVariantMap next() const;

signals:
    void showChanged();
    void inputChanged();

private:
    views::quick_actions::RouteExtrasForm m_form;
    bool m_show = false;
};

}  // namespace tallyvane::ui
