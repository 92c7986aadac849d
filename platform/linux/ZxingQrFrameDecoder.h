#pragma once
// The QR decoder of the camera scanner: ZXing-C++ on a grey frame, QR codes only, trying rotations and the
// harder search so a code held at an angle or small in the frame is still read. Stateless; one call at a
// time per instance.

#include "core/views/qr_scanner/IQrFrameDecoder.h"

namespace tallyvane::platform::linux {

class ZxingQrFrameDecoder final : public views::qr_scanner::IQrFrameDecoder {
public:
    std::vector<std::string> decode(const views::qr_scanner::QrFrame& frame) override;
};

}  // namespace tallyvane::platform::linux
