/*
 * Holds the scanner overlay's state and brings codes from the live scan, a given image and manual
 * entry to the same test for a connection code. A text that passes goes to accept, which dismisses
 * the overlay and then hands the text over. The caller may destroy the model during that
 * dismissal, so accept is the last step on each path that reaches it. Changes of the state are
 * made on a copy and go through publish.
 */
#include "core/views/qr_scanner/QrScannerModel.h"

#include "core/models/RobotServerConnectionConfig.h"
#include "core/utility/Log.h"

#include <boost/describe/enum_to_string.hpp>

#include <exception>
#include <utility>

namespace tallyvane::views::qr_scanner {

using utility::Log;

QrScannerModel::QrScannerModel(logging::ICrashReporter& crashReporter, QrScannerCallbacks callbacks,
                               std::function<void(const QrScannerState&)> onStateChanged,
                               AcceptanceTest isConnectionCode)
    : m_crashReporter(crashReporter),
      m_callbacks(std::move(callbacks)),
      m_onStateChanged(std::move(onStateChanged)),
      m_isConnectionCode(std::move(isConnectionCode)) {
    // The breadcrumb is only diagnostic, so a failure to record it is logged and does not stop the
    // scanner from opening.
    try {
        m_crashReporter.addBreadcrumb(
            {.type = "user-interaction", .category = "scanner", .message = "QR Scanner view opened"});
    } catch (...) {
        Log::e("Failed to log QR scanner breadcrumb", std::current_exception());
    }
}

void QrScannerModel::onScanResult(std::string_view text) {
    setScannedText(text);
}

void QrScannerModel::onScanFailure(const std::string& errorText) {
    Log::e("QR Scanner native error: " + errorText);
    try {
        m_crashReporter.captureException(std::make_exception_ptr(QrScannerNativeError(errorText)),
                                         {.tags = {{"scanner.error_type", "qrscanner_native"}}});
    } catch (...) {
        Log::e("Failed to capture Sentry exception", std::current_exception());
    }
    QrScannerState next = m_state;
    next.errorMessage = errorText;
    publish(std::move(next));
    // A local copy keeps the function alive while it runs, even if the caller drops the model from
    // it.
    const auto onFailure = m_callbacks.onFailure;
    if (onFailure) onFailure(errorText);
}

void QrScannerModel::onNoCamera() {
    Log::i("QR Scanner: no video input, offering an image of the code");
    QrScannerState next = m_state;
    next.noCamera = true;
    publish(std::move(next));
}

// Absent texts mean the image could not be read, while an empty list means it was read and held no
// code.
void QrScannerModel::onImageRead(QrImageSource source, const std::optional<std::vector<std::string>>& texts) {
    try {
        m_crashReporter.addBreadcrumb({.type = "user-interaction",
                                       .category = "scanner",
                                       .message = std::string("QR code image given (") +
                                                  boost::describe::enum_to_string(source, "") + ", " +
                                                  std::to_string(texts ? texts->size() : 0) + " codes)"});
    } catch (...) {
        Log::e("Failed to log QR scanner breadcrumb", std::current_exception());
    }
    if (texts) {
        for (const std::string& text : *texts) {
            if (!m_isConnectionCode(text)) continue;
            // Set directly, not through setScannedText, so an image is accepted even when its code
            // equals the last scanned text.
            m_scannedText = text;
            accept();
            return;
        }
    }
    QrScannerState next = m_state;
    // No list gives Unreadable, an empty list NoCode, and a list such as one holding only a shop's
    // web address, which fails the test, NotAConnectionCode.
    next.imageProblem = !texts           ? QrImageProblem::Unreadable
                        : texts->empty() ? QrImageProblem::NoCode
                                         : QrImageProblem::NotAConnectionCode;
    publish(std::move(next));
}

void QrScannerModel::toggleTorch() {
    QrScannerState next = m_state;
    next.torchOn = !next.torchOn;
    publish(std::move(next));
}

void QrScannerModel::openManualEntry() {
    QrScannerState next = m_state;
    next.manualEntry = true;
    publish(std::move(next));
}

void QrScannerModel::cancelManualEntry() {
    QrScannerState next = m_state;
    next.manualEntry = false;
    publish(std::move(next));
}

void QrScannerModel::submitManualCode(std::string_view code) {
    // Wrapped as the JSON of a connection config, so a typed code goes through the same test as a
    // scanned one.
    const std::string wrapped = wrapManualCode(code);
    // The page goes before the acceptance calls back, as the caller may take the overlay down from them.
    cancelManualEntry();
    setScannedText(wrapped);
}

void QrScannerModel::close() {
    // A copy: the caller may drop this model from onDismiss.
    const auto onDismiss = m_callbacks.onDismiss;
    if (onDismiss) onDismiss();
}

std::string QrScannerModel::wrapManualCode(std::string_view code) {
    return models::RobotServerConnectionConfig{.accessCode = std::string(code)}.toJson();
}

void QrScannerModel::setScannedText(std::string_view text) {
    // A camera can report one code many times in a row; a repeat is dropped here, so it is neither
    // tested nor accepted again. Only the last text is remembered, so A, B, A tests A twice.
    if (text == m_scannedText) return;
    m_scannedText = text;
    if (!m_isConnectionCode(m_scannedText)) return;
    accept();
}

void QrScannerModel::accept() {
    // Copies: the caller may drop this model from onDismiss.
    const std::string accepted = m_scannedText;
    const QrScannerCallbacks callbacks = m_callbacks;
    if (callbacks.onDismiss) callbacks.onDismiss();
    if (callbacks.onFinished) callbacks.onFinished(accepted);
}

void QrScannerModel::publish(QrScannerState next) {
    // An unchanged state is not reported: cancelling manual entry while it is closed notifies
    // nobody.
    if (next == m_state) return;
    m_state = std::move(next);
    if (m_onStateChanged) m_onStateChanged(m_state);
}

}  // namespace tallyvane::views::qr_scanner
