#include "ui/bridge/QrScannerParts.h"

#include <QImage>

namespace tallyvane::ui {

namespace {

class SilentCrashReporter final : public logging::ICrashReporter {
public:
    void start(const logging::CrashReportingOptions&) override {}
    void addBreadcrumb(const logging::Breadcrumb&) override {}
    void captureException(std::exception_ptr, const logging::EventScope&) override {}
    void captureMessage(const std::string&, const logging::EventScope&) override {}
    void captureCrash(const logging::FatalCrash&) override {}
};

class BlindDecoder final : public views::qr_scanner::IQrFrameDecoder {
public:
    std::vector<std::string> decode(const views::qr_scanner::QrFrame&) override { return {}; }
};

QrScannerParts withStandIns(QrScannerParts parts) {
    // Static because the parts keep a bare pointer to it, which must stay valid after this
    // function returns.
    static SilentCrashReporter silent;
    if (!parts.crashReporter) parts.crashReporter = &silent;
    if (!parts.makeDecoder) parts.makeDecoder = [] { return std::make_unique<BlindDecoder>(); };
    if (!parts.videoInput) parts.videoInput = [] { return std::optional<QByteArray>(QByteArray()); };
    return parts;
}

QrScannerParts& current() {
    static QrScannerParts parts = withStandIns({});
    return parts;
}

}  // namespace

void provideQrScannerParts(QrScannerParts parts) {
    current() = withStandIns(std::move(parts));
}

const QrScannerParts& qrScannerParts() {
    return current();
}

std::vector<std::string> decodeQrImage(views::qr_scanner::IQrFrameDecoder& decoder, const QImage& image) {
    // Kept in a local because the frame only points at its pixels. QImage pads rows to four bytes,
    // so a picture 10 pixels wide has a stride of 12, and stepping by the width would skew each
    // row after the first.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    return decoder.decode({.luminance = grey.constBits(),
                           .width = grey.width(),
                           .height = grey.height(),
                           .rowStride = static_cast<int>(grey.bytesPerLine())});
}

}  // namespace tallyvane::ui
