#pragma once
// The camera scanner's QR decoder (ZxingQrFrameDecoder) lives in a module of its own (libtallyvane_zxing.so),
// so ZXing is loaded when a scanner first starts, not when the program starts.

#include "core/views/qr_scanner/IQrFrameDecoder.h"

#include <memory>

namespace tallyvane::platform::linux {

struct ZxingCalls {
    static constexpr const char* kModule = "tallyvane_zxing";
    // extern "C" const ZxingCalls* tallyvane_zxing_calls();
    static constexpr const char* kEntry = "tallyvane_zxing_calls";

    std::unique_ptr<views::qr_scanner::IQrFrameDecoder> (*makeDecoder)();
};

// A ZxingQrFrameDecoder from the module. When the module cannot be opened (a broken installation) the failure
// is logged and the decoder finds nothing, so the scanner still shows the camera and the manual entry.
std::unique_ptr<views::qr_scanner::IQrFrameDecoder> makeZxingQrFrameDecoder();

}  // namespace tallyvane::platform::linux
