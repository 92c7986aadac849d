#pragma once
// What the QR scanner overlay shows: its panel, the torch flag and the scanner's error text. A value.

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

#include <optional>
#include <string>

namespace tallyvane::views::qr_scanner {

// Scanning: camera frame, torch and manual-entry buttons. Failed: the error panel (no scanning again in
// this showing). ManualEntry: the manual code page, over either.
BOOST_DEFINE_ENUM_CLASS(QrScannerPanel, Scanning, Failed, ManualEntry)

struct QrScannerState {
    bool torchOn = false;
    bool manualEntry = false;
    // Once set, kept for the rest of the showing.
    std::optional<std::string> errorMessage;

    QrScannerPanel panel() const {
        if (manualEntry) return QrScannerPanel::ManualEntry;
        return errorMessage ? QrScannerPanel::Failed : QrScannerPanel::Scanning;
    }

    bool operator==(const QrScannerState&) const = default;
};
BOOST_DESCRIBE_STRUCT(QrScannerState, (), (torchOn, manualEntry, errorMessage))

}  // namespace tallyvane::views::qr_scanner
