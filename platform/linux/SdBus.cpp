/*
 * Opens sd-bus connections and turns libsystemd's error codes into exceptions.
 */
#include "platform/linux/SdBus.h"
#include <cstring>
#include <stdexcept>

namespace tallyvane::platform::linux::sdbus {

void fail(const std::string& what, const std::string& step, int error) {
    // sd-bus returns negated errno values; both signs are accepted, so -13 and 13 give the same
    // text.
    throw std::runtime_error(what + ": " + step + ": " + std::strerror(error < 0 ? -error : error));
}

Bus openBus(const std::optional<std::string>& address, DefaultBus fallback, const std::string& what) {
    sd_bus* bus = nullptr;
    if (!address) {
        const int r = fallback == DefaultBus::Session ? sd_bus_open_user(&bus) : sd_bus_open_system(&bus);
        if (r < 0) fail(what, "cannot connect to the bus", r);
        return Bus(bus);
    }
    if (int r = sd_bus_new(&bus); r < 0) fail(what, "cannot make a bus connection", r);
    // Owned from here on, so a throw from a later step still releases the connection.
    Bus owned(bus);
    if (int r = sd_bus_set_address(bus, address->c_str()); r < 0) fail(what, "bad bus address", r);
    // Must come before the start, which then performs the Hello exchange a bus daemon expects.
    if (int r = sd_bus_set_bus_client(bus, 1); r < 0) fail(what, "cannot set up the bus connection", r);
    if (int r = sd_bus_start(bus); r < 0) fail(what, "cannot connect to the bus", r);
    return owned;
}

}  // namespace tallyvane::platform::linux::sdbus
