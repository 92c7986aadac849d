#pragma once
// Small owners for sd-bus objects and the one way our bridges open a bus connection: the given address, or
// the user's session bus or the system bus. Failures throw std::runtime_error naming the step.

#include <systemd/sd-bus.h>

#include <memory>
#include <optional>
#include <string>

namespace tallyvane::platform::linux::sdbus {

struct BusClose {
    // Without a flush: a connection given up on must not wait for its peer.
    void operator()(sd_bus* bus) const { sd_bus_close_unref(bus); }
};
struct MessageUnref {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
struct SlotUnref {
    void operator()(sd_bus_slot* slot) const { sd_bus_slot_unref(slot); }
};
using Bus = std::unique_ptr<sd_bus, BusClose>;
using Message = std::unique_ptr<sd_bus_message, MessageUnref>;
using Slot = std::unique_ptr<sd_bus_slot, SlotUnref>;

enum class DefaultBus { Session, System };

// `what` opens the failure's message ("Battery read failed").
Bus openBus(const std::optional<std::string>& address, DefaultBus fallback, const std::string& what);

[[noreturn]] void fail(const std::string& what, const std::string& step, int error);

}  // namespace tallyvane::platform::linux::sdbus
