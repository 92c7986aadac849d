#pragma once
// Small owners for sd-bus objects and the one way our bridges open a bus connection: the given address, or
// the user's session bus or the system bus. Failures throw std::runtime_error naming the step.
//
// The sd-bus calls live in a module of their own (libtallyvane_sdbus.so), so libsystemd and the compression
// and crypto libraries behind it are loaded when a bridge first talks to a bus, not when the program starts.

#include <systemd/sd-bus.h>

#include <memory>
#include <optional>
#include <string>

namespace tallyvane::platform::linux::sdbus {

struct SdBusCalls {
    static constexpr const char* kModule = "tallyvane_sdbus";
    // extern "C" const SdBusCalls* tallyvane_sdbus_calls();
    static constexpr const char* kEntry = "tallyvane_sdbus_calls";

    decltype(&::sd_bus_call) sd_bus_call;
    decltype(&::sd_bus_call_method_async) sd_bus_call_method_async;
    decltype(&::sd_bus_close_unref) sd_bus_close_unref;
    decltype(&::sd_bus_error_free) sd_bus_error_free;
    decltype(&::sd_bus_flush_close_unref) sd_bus_flush_close_unref;
    decltype(&::sd_bus_get_events) sd_bus_get_events;
    decltype(&::sd_bus_get_fd) sd_bus_get_fd;
    decltype(&::sd_bus_get_property_trivial) sd_bus_get_property_trivial;
    decltype(&::sd_bus_message_append) sd_bus_message_append;
    decltype(&::sd_bus_message_get_error) sd_bus_message_get_error;
    decltype(&::sd_bus_message_new_method_call) sd_bus_message_new_method_call;
    decltype(&::sd_bus_message_read) sd_bus_message_read;
    decltype(&::sd_bus_message_unref) sd_bus_message_unref;
    decltype(&::sd_bus_new) sd_bus_new;
    decltype(&::sd_bus_open_system) sd_bus_open_system;
    decltype(&::sd_bus_open_user) sd_bus_open_user;
    decltype(&::sd_bus_process) sd_bus_process;
    decltype(&::sd_bus_set_address) sd_bus_set_address;
    decltype(&::sd_bus_set_bus_client) sd_bus_set_bus_client;
    decltype(&::sd_bus_set_method_call_timeout) sd_bus_set_method_call_timeout;
    decltype(&::sd_bus_slot_unref) sd_bus_slot_unref;
    decltype(&::sd_bus_start) sd_bus_start;
};

// The module's calls, opened on the first use; throws std::runtime_error when the module cannot be opened.
const SdBusCalls& calls();

struct BusClose {
    // Without a flush: a connection given up on must not wait for its peer.
    void operator()(sd_bus* bus) const { calls().sd_bus_close_unref(bus); }
};
struct MessageUnref {
    void operator()(sd_bus_message* message) const { calls().sd_bus_message_unref(message); }
};
struct SlotUnref {
    void operator()(sd_bus_slot* slot) const { calls().sd_bus_slot_unref(slot); }
};
using Bus = std::unique_ptr<sd_bus, BusClose>;
using Message = std::unique_ptr<sd_bus_message, MessageUnref>;
using Slot = std::unique_ptr<sd_bus_slot, SlotUnref>;

enum class DefaultBus { Session, System };

// `what` opens the failure's message ("Battery read failed").
Bus openBus(const std::optional<std::string>& address, DefaultBus fallback, const std::string& what);

[[noreturn]] void fail(const std::string& what, const std::string& step, int error);

}  // namespace tallyvane::platform::linux::sdbus
