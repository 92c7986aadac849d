#pragma once
// One showing of the QR scanner overlay: its state, the acceptance of scanned texts and typed codes, and
// the reports of a scanner failure. Made when the overlay is shown (which writes the showing's breadcrumb)
// and dropped when it goes. Every call and every callback happens on the UI thread.

#include "core/app/StateChecks.h"
#include "core/logging/CrashReporting.h"
#include "core/views/qr_scanner/QrScannerState.h"

#include <boost/describe/enum.hpp>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvane::views::qr_scanner {

// The failure reported to the crash reporting in place of the crash the scanner would have caused.
class QrScannerNativeError : public std::runtime_error {
public:
    explicit QrScannerNativeError(const std::string& errorText)
        : std::runtime_error("Avoided a native crash of the QR scanner: " + errorText) {}
};

// Where an image of a code came from.
BOOST_DEFINE_ENUM_CLASS(QrImageSource, File, Drop, Clipboard)

struct QrScannerCallbacks {
    // The close button, and right before onFinished.
    std::function<void()> onDismiss;
    // An accepted connection-code text, unchanged.
    std::function<void(const std::string& text)> onFinished;
    // The scanner's error text, once the failure is logged, reported and shown.
    std::function<void(const std::string& errorText)> onFailure;
};

class QrScannerModel {
public:
    // The test a scanned text must pass: a connection-code text.
    using AcceptanceTest = std::function<bool(std::string_view text)>;

    // `onStateChanged` hears every new state (never an equal one).
    QrScannerModel(logging::ICrashReporter& crashReporter, QrScannerCallbacks callbacks,
                   std::function<void(const QrScannerState&)> onStateChanged = {},
                   AcceptanceTest isConnectionCode = &app::isValidQrData);

    const QrScannerState& state() const { return m_state; }

    // A text the camera decoded. A text equal to the last one is not tested again.
    void onScanResult(std::string_view text);
    // The camera scanner failed: logged, reported, the error panel for the rest of the showing, onFailure.
    void onScanFailure(const std::string& errorText);

    // The camera found no video input: not a failure on a desktop, the image choice is shown instead.
    void onNoCamera();
    // The texts the decoder found in an image of a code (nullopt: the image could not be read). The first
    // connection-code text is accepted like a scanned one (an image given again is tested again); without
    // one, the problem is shown.
    void onImageRead(QrImageSource source, const std::optional<std::vector<std::string>>& texts);

    void toggleTorch();
    // The manual-entry buttons (below the frame and on the error panel).
    void openManualEntry();
    // The manual page's cancel: back to the camera or to the error panel.
    void cancelManualEntry();
    // The manual page's submit: the code wrapped as {"accessCode": code}, then accepted like a scan.
    void submitManualCode(std::string_view code);
    // The close button, on every panel.
    void close();

    // The connection-code text of a typed access code: the JSON object with the single member accessCode.
    static std::string wrapManualCode(std::string_view code);

private:
    void setScannedText(std::string_view text);
    void accept();
    void publish(QrScannerState next);

    logging::ICrashReporter& m_crashReporter;
    const QrScannerCallbacks m_callbacks;
    const std::function<void(const QrScannerState&)> m_onStateChanged;
    const AcceptanceTest m_isConnectionCode;
    QrScannerState m_state;
    // May hold a typed access code: never logged.
    std::string m_scannedText;
};

}  // namespace tallyvane::views::qr_scanner
