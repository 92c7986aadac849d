#pragma once
// What the QR scanner overlay needs from outside the UI: the crash reporting its breadcrumbs and failure
// reports go to, the maker of the camera's QR decoder (the platform's) and the camera to use. The host
// provides them once, before the first window; a process that provides none gets a scanner on the default
// video input that decodes nothing and reports nowhere. The camera itself (`QrCamera`) lives in the QML
// module Tallyvane.Camera, a plugin that reads these parts from the program: naming no Qt Multimedia type
// here keeps that library out of the program until a scanner is shown. GUI thread only.

#include "core/logging/CrashReporting.h"
#include "core/views/qr_scanner/IQrFrameDecoder.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QImage;

namespace tallyvane::ui {

struct QrScannerParts {
    // Outlives every scanner shown.
    logging::ICrashReporter* crashReporter = nullptr;
    std::function<std::unique_ptr<views::qr_scanner::IQrFrameDecoder>()> makeDecoder;
    // The id (QCameraDevice::id) of the camera to scan with, asked each time the camera starts; none given:
    // the desktop's default video input. An empty id is that default input; no id at all (std::nullopt) is a
    // machine without a video input.
    std::function<std::optional<QByteArray>()> videoInput;
};

void provideQrScannerParts(QrScannerParts parts);
// Never null members: what was provided, or the stand-ins that do nothing.
const QrScannerParts& qrScannerParts();

// The texts of the QR codes in one picture, through the grey conversion the camera's frames take. Any
// thread, one decoder per thread.
std::vector<std::string> decodeQrImage(views::qr_scanner::IQrFrameDecoder& decoder, const QImage& image);

}  // namespace tallyvane::ui
