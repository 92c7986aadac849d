#pragma once
// Where the screens' permission flows come from: the QML singleton `PermissionFlows`, which makes one
// PermissionFlowAdapter per flow component, over the platform's permission queries. Until the host hands it
// those, it makes none, so pages drawn without the app (tests, previews) show no flow. Lives on the GUI
// thread.

#include "core/platform/ICameraPermission.h"
#include "core/platform/INotificationPermission.h"
#include "core/utility/Awaitable.h"
#include "core/utility/MainExecutor.h"
#include "ui/bridge/HandedOver.h"
#include "ui/bridge/PermissionFlowAdapter.h"

#include <QtQml/qqml.h>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QQmlEngine;

namespace tallyvane::ui {

class PermissionFlows : public QObject {
    Q_OBJECT

public:
    // Everything outlives the flows made with it.
    struct Sources {
        // Where the flows run and answer: the GUI executor in the app.
        utility::MainExecutor main;
        const platform::ICameraPermission* camera = nullptr;
        platform::INotificationPermission* notifications = nullptr;
        // One local-network request, answered by its own call.
        std::function<utility::Awaitable<bool>()> localNetwork;
        // The settings dialog's confirm button: opens the settings page of that flow's permission.
        std::function<void(PermissionFlowAdapter::Kind)> openSettings;
        // Whether the platform has such a page for a flow's permission; a dialog without one offers no
        // settings button and says what to do instead. None: every flow has one.
        std::function<bool(PermissionFlowAdapter::Kind)> offersSettings;
    };

    explicit PermissionFlows(QObject* parent = nullptr);
    ~PermissionFlows() override;

    // Call before the first flow is made.
    void setSources(Sources sources);

    // A new flow of `kind` ("camera", "notification" or "localNetwork"), a child of `owner`, so it goes with
    // the item that asked for it; null without sources or for another kind.
    Q_INVOKABLE tallyvane::ui::PermissionFlowAdapter* make(const QString& kind, QObject* owner);

private:
    std::optional<Sources> m_sources;
};

// The QML singleton `PermissionFlows`: the object the shell handed over (handedOver<PermissionFlows>()).
// Declared apart from the class: Qt 6.4 makes a singleton of a default-constructible class itself.
struct PermissionFlowsSingleton {
    Q_GADGET
    QML_FOREIGN(tallyvane::ui::PermissionFlows)
    QML_NAMED_ELEMENT(PermissionFlows)
    QML_SINGLETON

public:
    static PermissionFlows* create(QQmlEngine*, QJSEngine* engine) {
        return handedOverTo<PermissionFlows>(engine, "PermissionFlows");
    }
};

}  // namespace tallyvane::ui
