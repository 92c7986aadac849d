/*
 * Gets the QR decoder through the module's entry table and, when that throws std::runtime_error,
 * puts a decoder in its place that finds nothing.
 */
#include "platform/linux/ZxingCalls.h"

#include "core/utility/Log.h"
#include "core/utility/ProgramModule.h"

#include <stdexcept>
#include <string>

namespace tallyvane::platform::linux {

namespace {

class NoQrFrameDecoder final : public views::qr_scanner::IQrFrameDecoder {
public:
    std::vector<std::string> decode(const views::qr_scanner::QrFrame&) override { return {}; }
};

}  // namespace

std::unique_ptr<views::qr_scanner::IQrFrameDecoder> makeZxingQrFrameDecoder() {
    try {
        return utility::programModuleEntry<ZxingCalls>().makeDecoder();
    } catch (const std::runtime_error& failure) {
        utility::Log::e(std::string("No QR decoder: ") + failure.what());
        // Callers get a usable object here too, so they need no null check for this case.
        return std::make_unique<NoQrFrameDecoder>();
    }
}

}  // namespace tallyvane::platform::linux
