#include "ui/bridge/PermissionFlows.h"

#include "core/views/permissions/PermissionFlows.h"
#include "ui/bridge/PermissionFlowAdapter.h"

#include <QQmlEngine>
#include <QtDebug>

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
    PermissionFlowAdapter* made = nullptr;
    if (kind == QLatin1String("camera") && from.camera) {
        made = new PermissionFlowAdapter(PermissionFlowAdapter::Kind::Camera, from.main,
                                         permissions::cameraPermissionFlow(*from.camera),
                                         from.openAppSettings, owner);
    } else if (kind == QLatin1String("notification") && from.notifications) {
        made = new PermissionFlowAdapter(PermissionFlowAdapter::Kind::Notification, from.main,
                                         permissions::notificationPermissionFlow(*from.notifications),
                                         from.openAppSettings, owner);
    } else if (kind == QLatin1String("localNetwork") && from.localNetwork) {
        made = new PermissionFlowAdapter(PermissionFlowAdapter::Kind::LocalNetwork, from.main,
                                         permissions::localNetworkPermissionFlow(from.localNetwork),
                                         from.openAppSettings, owner);
    } else {
        qWarning() << "No permission flow of kind" << kind;
        return nullptr;
    }
    // Its parent owns it, not the script that asked.
    QQmlEngine::setObjectOwnership(made, QQmlEngine::CppOwnership);
    return made;
}

}  // namespace tallyvane::ui
