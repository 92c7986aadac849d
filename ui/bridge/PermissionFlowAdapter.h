#pragma once
// One permission flow shown to QML: the dialog it has up (`activeAlert`; `settingsDialogShown` for the denied
// one) with the dialog's title and text keys, `request` to hand it a screen's request event, the dialog's
// three answers, and the flow's callbacks as signals. The flow runs on the main executor (in the app, the
// GUI executor), so an answer given on any other thread reaches QML on the GUI thread. Lives on the GUI
// thread.

#include "core/utility/MainExecutor.h"
#include "core/views/permissions/PermissionFlow.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace tallyvane::ui {

class PermissionFlowAdapter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("PermissionFlows makes the flows")
    // The flow's alert: 0 none, 1 the one before the system's own request, 2 the settings dialog.
    Q_PROPERTY(int activeAlert READ activeAlert NOTIFY activeAlertChanged)
    Q_PROPERTY(bool settingsDialogShown READ settingsDialogShown NOTIFY activeAlertChanged)
    Q_PROPERTY(QString titleKey READ titleKey CONSTANT)
    Q_PROPERTY(QString textKey READ textKey CONSTANT)
    // The settings dialog offers the settings page; without one its text says what to do instead.
    Q_PROPERTY(bool settingsOffered READ settingsOffered CONSTANT)
    // The screen is resumed: request events are taken only meanwhile.
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)

public:
    enum class Kind { Camera, Notification, LocalNetwork };

    PermissionFlowAdapter(Kind kind, utility::MainExecutor main,
                          views::permissions::PermissionFlowConfig config,
                          std::function<void()> openAppSettings, QObject* parent = nullptr);
    ~PermissionFlowAdapter() override;

    int activeAlert() const { return m_activeAlert; }
    bool settingsDialogShown() const { return m_activeAlert == kDenied; }
    QString titleKey() const { return m_titleKey; }
    QString textKey() const { return m_textKey; }
    bool settingsOffered() const { return m_settingsOffered; }
    bool isActive() const { return m_active; }
    void setActive(bool active);

    // One request event of the screen; lost while the flow is not active.
    Q_INVOKABLE void request(bool event);
    // The settings dialog's confirm button, cancel button and dismiss request (a tap outside, the back key).
    Q_INVOKABLE void openAppSettings();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void dismiss();

signals:
    void activeAlertChanged();
    void activeChanged();
    void dismissed();
    void permissionDenied();
    void permissionGranted();

private:
    static constexpr int kDenied = 2;

    class Flow;
    template <typename Alert>
    class FlowOf;

    void setActiveAlert(int alert);

    utility::MainExecutor m_main;
    QString m_titleKey;
    QString m_textKey;
    bool m_settingsOffered = true;
    int m_activeAlert = 0;
    bool m_active = false;
    // Shared: a coroutine of the flow that has not yet started may still reach it after the adapter went.
    std::shared_ptr<utility::EventStream<bool>> m_requests = std::make_shared<utility::EventStream<bool>>();
    std::unique_ptr<Flow> m_flow;
    // Last, so it goes first: the emissions it runs use the request stream.
    std::unique_ptr<utility::CoroutineScope> m_events;
};

}  // namespace tallyvane::ui
