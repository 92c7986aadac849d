// The ZXing side of the camera scanner, opened on first use (ZxingCalls.h).

#include "platform/linux/ZxingCalls.h"
#include "platform/linux/ZxingQrFrameDecoder.h"

namespace {

std::unique_ptr<tallyvane::views::qr_scanner::IQrFrameDecoder> makeDecoder() {
    return std::make_unique<tallyvane::platform::linux::ZxingQrFrameDecoder>();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const tallyvane::platform::linux::ZxingCalls*
tallyvane_zxing_calls() {
    static const tallyvane::platform::linux::ZxingCalls calls{.makeDecoder = &makeDecoder};
    return &calls;
}
