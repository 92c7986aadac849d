#pragma once
// The QML module Tallyvane.Camera: the QR scanner's camera (`QrCamera`, a QrCameraSession). Qt opens this
// plugin, and with it Qt Multimedia, when the first file importing the module loads; the program itself
// links no Multimedia. Registration runs once per process, on the GUI thread.

#include <QQmlExtensionPlugin>

namespace tallyvane::ui {

class CameraPlugin : public QQmlExtensionPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QQmlExtensionInterface_iid)

public:
    void registerTypes(const char* uri) override;
};

}  // namespace tallyvane::ui
