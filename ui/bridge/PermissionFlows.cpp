/*
 * Turns a kind name from QML into a flow adapter: `make` matches the name with its source, builds
 * that flow's config, drops the settings page where the host reports none, and passes it all to a
 * new PermissionFlowAdapter. It works from what `setSources` stored, so until that call each
 * request yields null.
 */
#include "ui/bridge/PermissionFlows.h"

#include "core/views/permissions/PermissionFlows.h"
#include "ui/bridge/PermissionFlowAdapter.h"

#include <QQmlEngine>
#include <QtDebug>

#include <optional>
#include <utility>

namespace tallyvane::ui {

namespace permissions = views::permissions;

PermissionFlows::PermissionFlows(QObject* parent) : QObject(parent) {}

PermissionFlows::~PermissionFlows() = default;

void PermissionFlows::setSources(Sources sources) {
    m_sources = std::move(sources);
}

PermissionFlowAdapter* PermissionFlows::make(const QString& kind, QObject* owner) {
    if (!m_sources) return nullptr;
    const Sources& from = *m_sources;
    using Kind = PermissionFlowAdapter::Kind;
    std::optional<Kind> kindOf;
    std::optional<permissions::PermissionFlowConfig> config;
    // A name counts only together with its source: "camera" with a null `camera` ends in the
    // warning below, just as an unknown name does.
    if (kind == QLatin1String("camera") && from.camera) {
        kindOf = Kind::Camera;
        config = permissions::cameraPermissionFlow(*from.camera);
    } else if (kind == QLatin1String("notification") && from.notifications) {
        kindOf = Kind::Notification;
        config = permissions::notificationPermissionFlow(*from.notifications);
    } else if (kind == QLatin1String("localNetwork") && from.localNetwork) {
        kindOf = Kind::LocalNetwork;
        config = permissions::localNetworkPermissionFlow(from.localNetwork);
    } else {
        qWarning() << "No permission flow of kind" << kind;
        return nullptr;
    }
    if (from.offersSettings && !from.offersSettings(*kindOf))
        config = permissions::withoutSettingsPage(std::move(*config));
    std::function<void()> openSettings;
    // The closure holds its own copies of the callback and the kind, so it doesn't reach back into
    // m_sources. Without a callback the adapter receives an empty function.
    if (from.openSettings) openSettings = [open = from.openSettings, flow = *kindOf] { open(flow); };
    auto* made =
        new PermissionFlowAdapter(*kindOf, from.main, std::move(*config), std::move(openSettings), owner);
    // Its parent owns it, not the script that asked.
    QQmlEngine::setObjectOwnership(made, QQmlEngine::CppOwnership);
    return made;
}

}  // namespace tallyvane::ui
