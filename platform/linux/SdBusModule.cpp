// The libsystemd side of the bus bridges, opened on first use (SdBus.h).

#include "platform/linux/SdBus.h"

// Hands out a table of pointers to libsystemd's sd-bus functions through one exported function
// with C linkage, so code that loads this module at run time can find it by its plain name and
// reach the rest through the table. The table is static and constant: each call returns the same
// address, valid while the module stays loaded. Designated initializers must follow the
// declaration order of SdBusCalls, so a new entry goes where its member stands there.
extern "C" __attribute__((visibility("default"))) const tallyvane::platform::linux::sdbus::SdBusCalls*
tallyvane_sdbus_calls() {
    static const tallyvane::platform::linux::sdbus::SdBusCalls calls{
        .sd_bus_call = &::sd_bus_call,
        .sd_bus_call_method_async = &::sd_bus_call_method_async,
        .sd_bus_close_unref = &::sd_bus_close_unref,
        .sd_bus_error_free = &::sd_bus_error_free,
        .sd_bus_flush_close_unref = &::sd_bus_flush_close_unref,
        .sd_bus_get_events = &::sd_bus_get_events,
        .sd_bus_get_fd = &::sd_bus_get_fd,
        .sd_bus_get_property_trivial = &::sd_bus_get_property_trivial,
        .sd_bus_message_append = &::sd_bus_message_append,
        .sd_bus_message_get_error = &::sd_bus_message_get_error,
        .sd_bus_message_new_method_call = &::sd_bus_message_new_method_call,
        .sd_bus_message_read = &::sd_bus_message_read,
        .sd_bus_message_unref = &::sd_bus_message_unref,
        .sd_bus_new = &::sd_bus_new,
        .sd_bus_open_system = &::sd_bus_open_system,
        .sd_bus_open_user = &::sd_bus_open_user,
        .sd_bus_process = &::sd_bus_process,
        .sd_bus_set_address = &::sd_bus_set_address,
        .sd_bus_set_bus_client = &::sd_bus_set_bus_client,
        .sd_bus_set_method_call_timeout = &::sd_bus_set_method_call_timeout,
        .sd_bus_slot_unref = &::sd_bus_slot_unref,
        .sd_bus_start = &::sd_bus_start,
    };
    return &calls;
}
