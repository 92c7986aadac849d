/*
 * Sends one desktop notification per call, over a D-Bus connection opened for that call alone.
 * notify runs notifyBlocking in a coroutine on the I/O executor and resumes its caller when that
 * ends; notifyBlocking opens the bus, builds the Notify message, waits for the reply and reads the
 * id from it. A failed bus step throws std::runtime_error, which reaches whoever awaits notify.
 */
#include "platform/linux/DbusLocalNotifier.h"

#include "platform/linux/SdBus.h"

#include <boost/asio/co_spawn.hpp>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace tallyvane::platform::linux {

namespace {

struct BusUnref {
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
struct MessageUnref {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using Bus = std::unique_ptr<sd_bus, BusUnref>;
using Message = std::unique_ptr<sd_bus_message, MessageUnref>;

// sd-bus reports failure as a negative errno, so `error` is negated for strerror: -2 reads as "No
// such file or directory".
[[noreturn]] void fail(const std::string& step, int error) {
    throw std::runtime_error("Desktop notification failed: " + step + ": " + std::strerror(-error));
}

Bus openBus(const std::optional<std::string>& address) {
    sd_bus* bus = nullptr;
    if (!address) {
        if (int r = sd_bus_open_user(&bus); r < 0) fail("cannot connect to the session bus", r);
        return Bus(bus);
    }
    if (int r = sd_bus_new(&bus); r < 0) fail("cannot make a bus connection", r);
    // Owned from here on, so a throw from the steps below still releases the connection.
    Bus owned(bus);
    if (int r = sd_bus_set_address(bus, address->c_str()); r < 0) fail("bad bus address", r);
    // Makes the start register this connection with the bus daemon, which is needed before it can
    // call a named service; it has to be set before sd_bus_start.
    if (int r = sd_bus_set_bus_client(bus, 1); r < 0) fail("cannot set up the bus connection", r);
    if (int r = sd_bus_start(bus); r < 0) fail("cannot connect to the bus", r);
    return owned;
}

}  // namespace

DbusLocalNotifier::DbusLocalNotifier(utility::Executor io, Options options)
    : m_io(std::move(io)), m_options(std::move(options)) {}

utility::Awaitable<void> DbusLocalNotifier::notify(std::string title, std::string message) {
    // The strings move into the coroutine's own frame, but `self` is only a reference: the
    // notifier must outlive the call.
    auto onIo = utility::asio::co_spawn(
        m_io,
        [](const DbusLocalNotifier& self, std::string title,
           std::string message) -> utility::Awaitable<void> {
            self.notifyBlocking(title, message);
            co_return;
        }(*this, std::move(title), std::move(message)),
        utility::UseAwaitable{});
    co_await std::move(onIo);
}

std::uint32_t DbusLocalNotifier::notifyBlocking(const std::string& title, const std::string& message) const {
    Bus bus = openBus(m_options.busAddress);
    sd_bus_message* rawCall = nullptr;
    if (int r = sd_bus_message_new_method_call(bus.get(), &rawCall, "org.freedesktop.Notifications",
                                               "/org/freedesktop/Notifications",
                                               "org.freedesktop.Notifications", "Notify");
        r < 0)
        fail("cannot build the call", r);
    Message call(rawCall);
    // app name, replaces id, icon, summary, body, no actions, no hints, the server's default expiry.
    if (int r = sd_bus_message_append(call.get(), "susssasa{sv}i", m_options.appName.c_str(), 0u, "",
                                      title.c_str(), message.c_str(), 0, 0, -1);
        r < 0)
        fail("cannot build the call", r);

    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* rawReply = nullptr;
    // sd-bus counts in microseconds: the default 5000 ms becomes 5,000,000. Zero would select
    // sd-bus's own default time-out, not an immediate one.
    const auto timeout = std::chrono::duration_cast<std::chrono::microseconds>(m_options.callTimeout).count();
    const int r = sd_bus_call(bus.get(), call.get(), static_cast<std::uint64_t>(timeout), &error, &rawReply);
    // Null after a failed call, which the owner accepts; the reply is read only once `r` has been
    // checked.
    Message reply(rawReply);
    if (r < 0) {
        const std::string reason = error.message ? error.message : std::strerror(-r);
        sd_bus_error_free(&error);
        throw std::runtime_error("Desktop notification failed: " + reason);
    }
    std::uint32_t id = 0;
    if (int read = sd_bus_message_read(reply.get(), "u", &id); read < 0) fail("unexpected answer", read);
    return id;
}

}  // namespace tallyvane::platform::linux
