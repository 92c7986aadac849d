/*
 * Registers QrCameraSession with the QML engine as the creatable type `QrCamera`, version 1.0.
 */
#include "ui/camera/CameraPlugin.h"

#include "ui/camera/QrCameraSession.h"

#include <QtQml>

namespace tallyvane::ui {

void CameraPlugin::registerTypes(const char* uri) {
    qmlRegisterType<QrCameraSession>(uri, 1, 0, "QrCamera");
}

}  // namespace tallyvane::ui
