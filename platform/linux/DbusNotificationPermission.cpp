/*
 * Turns one GetServerInformation call into a permission status: a readable answer means
 * Authorized, a time-out or runtime error means no status. getNotificationPermissionStatus spawns
 * ask on a new strand; ask puts a time limit round serverInformation, which sends the call and
 * drives the connection by waiting on its socket. onReply, called from within sd_bus_process,
 * leaves the result in an Answer that serverInformation looks at after each round of processing.
 */
#include "platform/linux/DbusNotificationPermission.h"

#include "core/utility/Log.h"
#include "core/utility/TimeoutException.h"
#include "core/utility/WithTimeout.h"
#include "platform/linux/SdBus.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>

#include <poll.h>
#include <unistd.h>

#include <stdexcept>

namespace tallyvane::platform::linux {

namespace {

namespace asio = utility::asio;
using utility::Log;

constexpr const char* kWhat = "Notification service query failed";

// Lives in serverInformation's frame and is filled by onReply. `done` tells "no reply yet" from a
// reply, whichever of the two strings that reply set.
struct Answer {
    bool done = false;
    std::string error;
    std::string serverInformation;
};

int onReply(sd_bus_message* reply, void* userdata, sd_bus_error*) {
    auto& answer = *static_cast<Answer*>(userdata);
    // Set before the reply is looked at, so that an error or a malformed answer ends the wait too.
    answer.done = true;
    if (const sd_bus_error* error = sd_bus_message_get_error(reply)) {
        answer.error = error->message ? error->message : (error->name ? error->name : "error");
        return 0;
    }
    const char* name = nullptr;
    const char* vendor = nullptr;
    const char* version = nullptr;
    const char* specVersion = nullptr;
    if (sd_bus_message_read(reply, "ssss", &name, &vendor, &version, &specVersion) < 0) {
        answer.error = "unexpected answer";
        return 0;
    }
    // The strings read above belong to the reply message, so they are copied here: "Name", "1.2"
    // and "Vendor" give "Name 1.2 (Vendor)". The fourth is read only to match the signature.
    answer.serverInformation = std::string(name) + " " + version + " (" + vendor + ")";
    return 0;
}

// The server's description; throws when there is no bus or no service, or the service refuses.
utility::Awaitable<std::string> serverInformation(std::optional<std::string> address) {
    sdbus::Bus bus = sdbus::openBus(address, sdbus::DefaultBus::Session, kWhat);
    Answer answer;
    sd_bus_slot* rawSlot = nullptr;
    if (int r = sd_bus_call_method_async(bus.get(), &rawSlot, "org.freedesktop.Notifications",
                                         "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                         "GetServerInformation", &onReply, &answer, "");
        r < 0)
        sdbus::fail(kWhat, "cannot send the call", r);
    // The slot goes before the bus and the answer it points at.
    sdbus::Slot slot(rawSlot);

    // The stream_descriptor closes its descriptor when destroyed and sd-bus closes its own, so
    // each needs one to itself; the duplicate refers to the same socket.
    const int fd = ::dup(sd_bus_get_fd(bus.get()));
    if (fd < 0) sdbus::fail(kWhat, "cannot watch the bus", -errno);
    auto executor = co_await asio::this_coro::executor;
    asio::posix::stream_descriptor socket(executor, fd);
    for (;;) {
        int processed = 0;
        // One call handles a single step, so it is repeated until 0 says nothing is left. Waiting
        // sooner could stall on a message sd-bus has already read from the socket.
        while ((processed = sd_bus_process(bus.get(), nullptr)) > 0) {
        }
        if (processed < 0) sdbus::fail(kWhat, "lost the bus", processed);
        if (answer.done) break;
        const int events = sd_bus_get_events(bus.get());
        if (events < 0) sdbus::fail(kWhat, "lost the bus", events);
        // With output still to send the wait is for writability, otherwise for incoming data.
        // Nothing limits the wait here; the time-out in ask does.
        const auto wait = (events & POLLOUT) ? asio::posix::stream_descriptor::wait_write
                                             : asio::posix::stream_descriptor::wait_read;
        auto ready = socket.async_wait(wait, utility::UseAwaitable{});
        co_await std::move(ready);
    }
    if (!answer.error.empty()) throw std::runtime_error(std::string(kWhat) + ": " + answer.error);
    co_return answer.serverInformation;
}

utility::Awaitable<std::optional<NotificationAuthorizationStatus>> ask(std::optional<std::string> address,
                                                                       utility::IClock& clock,
                                                                       std::chrono::milliseconds timeout) {
    // A time-out is logged as a warning, other runtime errors at debug level; both then reach the
    // nullopt below.
    try {
        auto call = utility::withTimeout(serverInformation(std::move(address)), timeout, clock,
                                         "The notification service did not answer in time");
        const std::string information = co_await std::move(call);
        Log::i("Notification settings: " + information);
        co_return NotificationAuthorizationStatus::Authorized;
    } catch (const utility::TimeoutException& timedOut) {
        Log::w(timedOut.what());
    } catch (const std::runtime_error& failed) {
        Log::d(failed.what());
    }
    co_return std::nullopt;
}

}  // namespace

DbusNotificationPermission::DbusNotificationPermission(utility::Executor io, utility::IClock& clock,
                                                       Options options)
    : m_io(std::move(io)), m_clock(clock), m_options(std::move(options)) {}

utility::Awaitable<std::optional<NotificationAuthorizationStatus>>
DbusNotificationPermission::getNotificationPermissionStatus() {
    // One strand: an sd-bus connection is never touched by two threads at once.
    auto onIo =
        asio::co_spawn(asio::make_strand(m_io), ask(m_options.busAddress, m_clock, m_options.callTimeout),
                       utility::UseAwaitable{});
    co_return co_await std::move(onIo);
}

}  // namespace tallyvane::platform::linux
