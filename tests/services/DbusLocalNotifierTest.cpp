/*
 * Checks the desktop notifier against a private session bus: with a notification service on it,
 * with the bus empty, and with no bus at the address. The fake service has its own bus connection
 * and its own thread, because the test's thread is busy inside awaitOn while the Notify call waits
 * for its answer. A call travels from the notifier over the bus to the fake, which stores the
 * arguments under a mutex before it replies. The test therefore finds the record as soon as
 * awaitOn returns.
 */
#include "platform/linux/DbusLocalNotifier.h"

#include "core/utility/IoPool.h"
#include "tests/fixtures/PrivateDbus.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/services/ServicesTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace tallyvane::platform::linux {
namespace {

using services::testing::awaitOn;

// A desktop notification service on the private bus: records each Notify call and answers id 42.
class FakeNotificationService {
public:
    struct Notification {
        std::string appName;
        std::string summary;
        std::string body;
        std::int32_t expireTimeout;
    };

    // Requesting the name is a blocking call, so the name is owned once the constructor returns
    // and a notifier built afterwards finds its service.
    explicit FakeNotificationService(const std::string& address) {
        sd_bus_new(&m_bus);
        sd_bus_set_address(m_bus, address.c_str());
        sd_bus_set_bus_client(m_bus, 1);
        if (sd_bus_start(m_bus) < 0) throw std::runtime_error("cannot reach the private bus");
        if (sd_bus_request_name(m_bus, "org.freedesktop.Notifications", 0) < 0)
            throw std::runtime_error("cannot own the notification service's name");
        sd_bus_add_object(m_bus, nullptr, "/org/freedesktop/Notifications", &FakeNotificationService::onCall,
                          this);
        // Created before the thread starts, since serve() polls this descriptor from its first
        // round.
        m_stop = ::eventfd(0, EFD_CLOEXEC);
        m_thread = std::thread([this] { serve(); });
    }
    ~FakeNotificationService() {
        // An eventfd takes exactly eight bytes, hence the 64-bit value. The write makes the
        // descriptor readable and wakes serve() from its endless poll.
        const std::uint64_t one = 1;
        static_cast<void>(::write(m_stop, &one, sizeof one));
        // The join comes before the two clean-up calls because serve() uses both the descriptor
        // and the bus connection until it returns.
        m_thread.join();
        ::close(m_stop);
        sd_bus_flush_close_unref(m_bus);
    }

    // Returns a copy taken under the lock, as the service's thread may still be appending.
    std::vector<Notification> received() {
        std::lock_guard lock(m_mutex);
        return m_received;
    }

private:
    static int onCall(sd_bus_message* message, void* self, sd_bus_error*) {
        // Zero tells sd-bus that the message was not handled here, so other calls on this path get
        // its default treatment.
        if (!sd_bus_message_is_method_call(message, "org.freedesktop.Notifications", "Notify")) return 0;
        const char* appName = nullptr;
        std::uint32_t replaces = 0;
        const char* icon = nullptr;
        const char* summary = nullptr;
        const char* body = nullptr;
        std::int32_t timeout = 0;
        // Arguments have to be read in the order of the Notify signature: these five, then the
        // actions and hints that are skipped, then the time-out.
        sd_bus_message_read(message, "susss", &appName, &replaces, &icon, &summary, &body);
        sd_bus_message_skip(message, "asa{sv}");
        sd_bus_message_read(message, "i", &timeout);
        auto* service = static_cast<FakeNotificationService*>(self);
        {
            std::lock_guard lock(service->m_mutex);
            // The character pointers belong to the message, so the strings are copied here while
            // it is still alive.
            service->m_received.push_back({appName, summary, body, timeout});
        }
        return sd_bus_reply_method_return(message, "u", 42u);
    }

    void serve() {
        for (;;) {
            // Drained before polling: messages already read into the connection's queue would not
            // make its descriptor readable again.
            while (sd_bus_process(m_bus, nullptr) > 0) {
            }
            pollfd fds[2] = {{sd_bus_get_fd(m_bus), static_cast<short>(sd_bus_get_events(m_bus)), 0},
                             {m_stop, POLLIN, 0}};
            ::poll(fds, 2, -1);
            if (fds[1].revents) return;
        }
    }

    sd_bus* m_bus = nullptr;
    int m_stop = -1;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<Notification> m_received;
};

class DbusLocalNotifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so no test uses the address of a bus
        // that did not start.
        if (!bus.running()) GTEST_SKIP() << "dbus-daemon could not be started (Debian package dbus-daemon)";
    }
    void TearDown() override { pool.stop(); }

    fixtures::TempFolder folder;
    // Declared after the folder it lives in, so it is destroyed first.
    fixtures::PrivateSessionBus bus{folder.path()};
    utility::IoPool pool{1};
    utility::asio::io_context io;
};

TEST_F(DbusLocalNotifierTest, NotificationReachesTheDesktopService) {
    FakeNotificationService service(bus.address());
    DbusLocalNotifier notifier(pool.executor(), {.busAddress = bus.address()});
    awaitOn(io, notifier.notify("Robot message", "Table 4 needs help"));
    const auto received = service.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].appName, "Tallyvane");
    EXPECT_EQ(received[0].summary, "Robot message");
    EXPECT_EQ(received[0].body, "Table 4 needs help");
    // In the notification protocol, -1 leaves the display time to the desktop.
    EXPECT_EQ(received[0].expireTimeout, -1);
}

TEST_F(DbusLocalNotifierTest, BusWithoutANotificationServiceFails) {
    // The bus answers here but nobody owns the service's name, so the connection succeeds and the
    // call itself has to fail.
    DbusLocalNotifier notifier(pool.executor(), {.busAddress = bus.address()});
    try {
        awaitOn(io, notifier.notify("Robot message", "Hi"));
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), ::testing::StartsWith("Desktop notification failed: "));
    }
}

TEST_F(DbusLocalNotifierTest, MissingBusFails) {
    // Nothing creates this socket path in the temporary folder, so connecting fails before a call
    // can be made.
    DbusLocalNotifier notifier(pool.executor(), {.busAddress = "unix:path=" + (folder / "no-bus").string()});
    EXPECT_THROW(awaitOn(io, notifier.notify("Robot message", "Hi")), std::runtime_error);
}

}  // namespace
}  // namespace tallyvane::platform::linux
