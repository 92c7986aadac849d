#pragma once
// What the QR scanner overlay needs from outside the UI: the crash reporting its breadcrumbs and failure
// reports go to, and the maker of the camera's QR decoder (the platform's). The host provides them once,
// before the first window; a process that provides none gets a scanner on the default video input that
// decodes nothing and reports nowhere. GUI thread only.

#include "core/logging/CrashReporting.h"
#include "core/views/qr_scanner/IQrFrameDecoder.h"

#include <QCameraDevice>

#include <functional>
#include <memory>

namespace tallyvane::ui {

struct QrScannerParts {
    // Outlives every scanner shown.
    logging::ICrashReporter* crashReporter = nullptr;
    std::function<std::unique_ptr<views::qr_scanner::IQrFrameDecoder>()> makeDecoder;
    // The camera to scan with, asked each time the camera starts; none: the desktop's default video input.
    // A null device is a machine without one.
    std::function<QCameraDevice()> videoInput;
};

void provideQrScannerParts(QrScannerParts parts);
// Never null members: what was provided, or the stand-ins that do nothing.
const QrScannerParts& qrScannerParts();

// Registers the scanner's QML types (QrScannerModel, QrCamera, AccessCodeRules) in the Tallyvane module.
void registerQrScannerTypes();

}  // namespace tallyvane::ui
