/*
 * Checks how a failed connect is turned into the reason shown to staff. One group makes the real
 * client fail against a local server, so the exceptions are those the network and TLS layers
 * really throw; the other hands over exceptions built by hand. In the first group the correct pin
 * and address are set up before a case spoils one thing, so that the connect fails for that reason
 * alone.
 */
#include "core/upkeep/LinkProblems.h"

#include "core/robotlink/WebsocketClient.h"
#include "core/utility/IoPool.h"
#include "core/utility/TimeoutException.h"
#include "tests/fixtures/FakeRobotServer.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/robotlink/TestSupport.h"

#include <boost/asio/ip/tcp.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace tallyvane::upkeep {
namespace {

using models::LinkProblem;

// A port that was free a moment ago, so nothing listens there.
std::uint16_t closedPort() {
    // Port 0 lets the system pick a free port. The number is read while the acceptor is open, and
    // the acceptor closes on return, after which a connect to that port is refused.
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return acceptor.local_endpoint().port();
}

// What a real connect to a real peer on loopback throws, as the band's reason. The server's side is set up
// by `arrange` (its pinned certificate, its answer to the upgrade) and the port by `port`.
struct ConnectCase {
    std::string name;
    // Runs after the server's true certificate has been pinned, so a case may overwrite the pin
    // file, and before the connect starts.
    std::function<void(fixtures::FakeRobotServer&, const std::filesystem::path& pin)> arrange;
    // The port to connect to, given the server's; another one has nobody listening.
    std::function<std::uint16_t(std::uint16_t)> port;
    LinkProblem problem;
};

class LinkProblemOfAConnectTest : public ::testing::TestWithParam<ConnectCase> {
protected:
    // Ends the pool's threads while the members are still alive. They are destroyed after this
    // body, and those declared after the pool go before it does.
    ~LinkProblemOfAConnectTest() override { pool.stop(); }

    // Returns the exception itself, with its type intact, because that type is what the reason is
    // derived from. A null pointer means that the connect succeeded.
    std::exception_ptr connectFailure(std::uint16_t port) {
        robotlink::WebsocketClient::Options options;
        options.port = port;
        options.pinnedCertificatePath = pinPath;
        // Generous for loopback, so that a slow machine doesn't turn the expected failure into a
        // timeout, which would be reported as NO_ANSWER.
        options.connectTimeout = std::chrono::seconds(10);
        options.deviceName = [] { return "Front Desk"; };
        robotlink::WebsocketClient client(mdns, signOuts, options);
        try {
            robotlink::testing::runOn(pool.executor(),
                                      client.connect({.serviceName = "Venue Server", .password = "pw"}));
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }

    utility::IoPool pool{2};
    fixtures::TempFolder folder;
    // Built from the folder, which therefore has to be declared before it: members are initialized
    // in the order of their declaration.
    std::filesystem::path pinPath = folder.path() / "key.cer";
    fixtures::FakeRobotServer server;
    robotlink::testing::FakeMdnsService mdns;
    robotlink::WebsocketClient::SignOutRequests signOuts;
};

TEST_P(LinkProblemOfAConnectTest, NamesWhatStoodInTheWay) {
    server.certificate().writeDer(pinPath);
    // The name must match the one connectFailure asks for. Otherwise the connect would already
    // fail at the name lookup and never reach the peer.
    mdns.answer("Venue Server", server.address());
    GetParam().arrange(server, pinPath);
    const auto failure = connectFailure(GetParam().port(server.port()));
    // A null pointer also maps to a valid reason, NONE, so an unexpected success is caught here
    // with a clearer message.
    ASSERT_TRUE(failure) << "the connect succeeded";
    EXPECT_EQ(linkProblemOf(failure), GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(
    Peers, LinkProblemOfAConnectTest,
    ::testing::Values(ConnectCase{"AnotherCertificate",
                                  [](fixtures::FakeRobotServer&, const std::filesystem::path& pin) {
                                      // Replaces the pin with a freshly generated certificate. The
                                      // server keeps presenting its own, so the two no longer
                                      // match.
                                      fixtures::TestCertificate::generate().writeDer(pin);
                                  },
                                  [](std::uint16_t port) { return port; }, LinkProblem::CERTIFICATE_MISMATCH},
                      ConnectCase{"UpgradeTurnedDown",
                                  [](fixtures::FakeRobotServer& server, const std::filesystem::path&) {
                                      // The pin is left correct, so the connect gets as far as the
                                      // upgrade request, and the 401 is what ends it.
                                      server.refuseUpgrades(401);
                                  },
                                  [](std::uint16_t port) { return port; }, LinkProblem::REFUSED},
                      ConnectCase{"NobodyListening",
                                  [](fixtures::FakeRobotServer&, const std::filesystem::path&) {},
                                  [](std::uint16_t) { return closedPort(); }, LinkProblem::REFUSED}),
    [](const auto& info) { return info.param.name; });

struct FailureCase {
    std::string name;
    std::exception_ptr failure;
    LinkProblem problem;
};

class LinkProblemOfAFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(LinkProblemOfAFailureTest, SaysNothingItCannotKnow) {
    EXPECT_EQ(linkProblemOf(GetParam().failure), GetParam().problem);
}

// A timeout means NO_ANSWER, and an unreachable host counts as REFUSED, the same reason as a
// closed port. A general runtime_error gives NONE even though its text hints at a cause, since the
// text is not interpreted. A null pointer is accepted and gives NONE as well.
INSTANTIATE_TEST_SUITE_P(
    Failures, LinkProblemOfAFailureTest,
    ::testing::Values(
        FailureCase{
            "TimedOut",
            std::make_exception_ptr(utility::TimeoutException("Connecting to the robot server timed out")),
            LinkProblem::NO_ANSWER},
        FailureCase{
            "Unreachable",
            std::make_exception_ptr(boost::system::system_error(boost::asio::error::host_unreachable)),
            LinkProblem::REFUSED},
        FailureCase{"SomethingElse",
                    std::make_exception_ptr(std::runtime_error("No IP found for service name")),
                    LinkProblem::NONE},
        FailureCase{"NoFailure", nullptr, LinkProblem::NONE}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tallyvane::upkeep
