#pragma once
// The seam between the camera and the QR decoder: one grey camera frame in, the texts of the QR codes found
// in it out. A decoder is used by one thread at a time (the scanner's decoding thread).

#include <cstdint>
#include <string>
#include <vector>

namespace tallyvane::views::qr_scanner {

// 8-bit luminance, row after row; `rowStride` bytes from one row's start to the next. Borrowed for the
// call only.
struct QrFrame {
    const std::uint8_t* luminance = nullptr;
    int width = 0;
    int height = 0;
    int rowStride = 0;
};

class IQrFrameDecoder {
public:
    virtual ~IQrFrameDecoder() = default;
    // The text of every QR code found, in the order found; empty when there is none.
    virtual std::vector<std::string> decode(const QrFrame& frame) = 0;
};

}  // namespace tallyvane::views::qr_scanner
