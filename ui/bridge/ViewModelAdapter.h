#pragma once
// The base of every screen's adapter: the view model's state as a QVariantMap that QML binds to, replaced
// only on the GUI thread. Derived adapters add one Q_INVOKABLE per action and bind their view model's state
// with bindState (StateBinding.h). Lives on the GUI thread.

#include <QObject>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace tallyvane::ui {

class ViewModelAdapter : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap state READ state NOTIFY stateChanged)

public:
    explicit ViewModelAdapter(QObject* parent = nullptr);
    ~ViewModelAdapter() override;

    QVariantMap state() const { return m_state; }

    // GUI thread only.
    void setState(QVariantMap state);
    // Keeps the state subscription (and whatever else must live as long as the adapter).
    void keep(std::shared_ptr<void> binding);

signals:
    void stateChanged();

private:
    QVariantMap m_state;
    std::vector<std::shared_ptr<void>> m_kept;
};

}  // namespace tallyvane::ui
