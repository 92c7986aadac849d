/*
 * Wraps a grey frame for ZXing and returns the text of each valid QR code in it.
 */
#include "platform/linux/ZxingQrFrameDecoder.h"

#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>

namespace tallyvane::platform::linux {

std::vector<std::string> ZxingQrFrameDecoder::decode(const views::qr_scanner::QrFrame& frame) {
    std::vector<std::string> texts;
    if (frame.luminance == nullptr || frame.width <= 0 || frame.height <= 0) return texts;
    // The view points at the frame's pixels without copying them, so they must stay in place until
    // ReadBarcodes() is done. The row stride allows for padded rows.
    const ZXing::ImageView image(frame.luminance, frame.width, frame.height, ZXing::ImageFormat::Lum,
                                 frame.rowStride);
    const auto hints =
        ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode).setTryHarder(true).setTryRotate(true);
    for (const ZXing::Result& result : ZXing::ReadBarcodes(image, hints))
        if (result.isValid()) texts.push_back(result.text());
    return texts;
}

}  // namespace tallyvane::platform::linux
