/*
 * Asks UPower for the battery over D-Bus and turns the answer into a BatteryReading. read() tries
 * readUPower() first, and a std::runtime_error thrown there is what sends control to the fallback
 * reader. Nothing is kept between reads: the bus connection lives for one readUPower() call.
 */
#include "platform/linux/UPowerBatteryReader.h"

#include "core/utility/Log.h"
#include "platform/linux/SdBus.h"

#include <stdexcept>

namespace tallyvane::platform::linux {

namespace {

constexpr const char* kWhat = "Battery read failed";
constexpr const char* kService = "org.freedesktop.UPower";
constexpr const char* kDisplayDevice = "/org/freedesktop/UPower/devices/DisplayDevice";
constexpr const char* kDevice = "org.freedesktop.UPower.Device";

// T has to be the C type that sd-bus stores for the D-Bus type code, since it writes through an
// untyped pointer: int for 'b', double for 'd', std::uint32_t for 'u'.
template <typename T>
T property(sd_bus* bus, const char* name, char type) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    T value{};
    const int r =
        sd_bus_get_property_trivial(bus, kService, kDisplayDevice, kDevice, name, &error, type, &value);
    if (r < 0) {
        // The message belongs to the error, so it is copied before sd_bus_error_free() releases
        // it.
        const std::string reason = error.message ? error.message : "";
        sd_bus_error_free(&error);
        if (!reason.empty()) throw std::runtime_error(std::string(kWhat) + ": " + reason);
        sdbus::fail(kWhat, std::string("cannot read ") + name, r);
    }
    return value;
}

}  // namespace

UPowerBatteryReader::UPowerBatteryReader(std::unique_ptr<platform::IBatteryReader> fallback, Options options)
    : m_fallback(std::move(fallback)), m_options(std::move(options)) {}

BatteryState UPowerBatteryReader::stateOf(std::uint32_t upowerState) {
    switch (upowerState) {
        case 1:
            return BatteryState::Charging;
        case 4:
            return BatteryState::Full;
        case 2:
        case 3:
        case 6:
            return BatteryState::Unplugged;
        default:
            return BatteryState::Unknown;
    }
}

BatteryReading UPowerBatteryReader::read() {
    try {
        return readUPower();
    } catch (const std::runtime_error& error) {
        if (!m_fallback) throw;
        utility::Log::d(std::string("UPower unavailable, reading the kernel's battery files: ") +
                        error.what());
    }
    // Outside the try block, so a failure of the fallback reaches the caller.
    return m_fallback->read();
}

BatteryReading UPowerBatteryReader::readUPower() const {
    sdbus::Bus bus = sdbus::openBus(m_options.busAddress, sdbus::DefaultBus::System, kWhat);
    // sd-bus counts in microseconds: 2000 ms becomes 2000000. The limit holds for each call, so
    // the three property reads together can wait longer.
    const auto timeout = std::chrono::duration_cast<std::chrono::microseconds>(m_options.callTimeout).count();
    if (int r = sd_bus_set_method_call_timeout(bus.get(), static_cast<std::uint64_t>(timeout)); r < 0)
        sdbus::fail(kWhat, "cannot set the time-out", r);

    // sd-bus hands a Boolean as an int.
    if (!property<int>(bus.get(), "IsPresent", 'b')) return {.present = false};
    const double percent = property<double>(bus.get(), "Percentage", 'd');
    const auto state = property<std::uint32_t>(bus.get(), "State", 'u');
    return {.percent = percent, .state = stateOf(state)};
}

}  // namespace tallyvane::platform::linux
