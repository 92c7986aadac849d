#pragma once
// What the QR scanner overlay shows: its panel, the torch flag and the scanner's error text. A value.

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

#include <optional>
#include <string>

namespace tallyvane::views::qr_scanner {

// Scanning: camera frame, torch and manual-entry buttons. Failed: the error panel (no scanning again in
// this showing). NoCamera: the machine has no video input, so an image of the code or manual entry.
// ManualEntry: the manual code page, over any of them.
BOOST_DEFINE_ENUM_CLASS(QrScannerPanel, Scanning, Failed, NoCamera, ManualEntry)

// Why the last image of a code given to the scanner added nothing: not an image that could be read, no
// QR code in it, or none of its codes a connection code.
BOOST_DEFINE_ENUM_CLASS(QrImageProblem, Unreadable, NoCode, NotAConnectionCode)

struct QrScannerState {
    bool torchOn = false;
    bool manualEntry = false;
    // Once set, kept for the rest of the showing.
    std::optional<std::string> errorMessage;
    // Once set, kept for the rest of the showing.
    bool noCamera = false;
    std::optional<QrImageProblem> imageProblem;

    QrScannerPanel panel() const {
        if (manualEntry) return QrScannerPanel::ManualEntry;
        if (errorMessage) return QrScannerPanel::Failed;
        return noCamera ? QrScannerPanel::NoCamera : QrScannerPanel::Scanning;
    }

    bool operator==(const QrScannerState&) const = default;
};
BOOST_DESCRIBE_STRUCT(QrScannerState, (), (torchOn, manualEntry, errorMessage, noCamera, imageProblem))

}  // namespace tallyvane::views::qr_scanner
