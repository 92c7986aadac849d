// Request-to-reply round trips per second through the robot-server client (envelope encoding, the reply
// matcher, the transport and the fan-out of every frame) against the fake robot server on loopback, beside
// the same frames exchanged by a bare Beast WebSocket client, the floor. The goal: the client's time per
// round trip within 1.25x of the bare exchange's. The rates and their ratio are printed after the runs.

#include "bench/BenchSupport.h"
#include "core/crypto/KeyStore.h"
#include "core/remote/IPushTokenProvider.h"
#include "core/resources/IStringTable.h"
#include "core/robotlink/MultiRobotComsClient.h"
#include "core/robotlink/WebsocketClient.h"
#include "core/storage/DataStoreRepository.h"
#include "core/storage/PreferenceFile.h"
#include "core/utility/IoPool.h"
#include "tests/fixtures/FakeRobotServer.h"
#include "tests/fixtures/TempFolder.h"

#include <benchmark/benchmark.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace tallyvane {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using robotlink::ZorvClientMessage;
using robotlink::ZorvClientMessageType;
using robotlink::ZorvServerMessage;
using utility::Awaitable;

// Both sides make the same number of round trips per run, so the cost of starting a coroutine and
// waiting on its future is spread alike over 100 exchanges.
constexpr int kRoundTripsPerRun = 100;

// Blocks the calling thread until the work ends and rethrows what it threw, through the future.
// Call it from outside the pool: on a pool thread it would hold a thread the work may need.
template <typename T>
T runOn(utility::Executor executor, Awaitable<T> work) {
    return asio::co_spawn(executor, std::move(work), asio::use_future).get();
}

// Gives the same address for whatever service name is asked, so no network discovery takes part.
class FixedAddress : public robotlink::IMdnsService {
public:
    explicit FixedAddress(std::string address) : m_address(std::move(address)) {}
    Awaitable<std::optional<std::string>> getServiceIpAddress(std::string) override { co_return m_address; }
    Awaitable<void> startDiscovery() override { co_return; }

private:
    std::string m_address;
};

class NoPushToken : public remote::IPushTokenProvider {
public:
    std::optional<std::string> currentToken() override { return std::nullopt; }
};

// Gives the resource's key as its text and ignores the format arguments.
class KeyTexts : public resources::IStringTable {
public:
    std::string getString(const resources::StringResource& resource,
                          const std::vector<std::string>&) const override {
        return std::string(resource.key);
    }
};

// The server answers every request with an acknowledgement carrying the request's id.
std::vector<std::string> acknowledge(const std::string& frame) {
    static const std::string marker = "\"id\":\"";
    // The id runs from just past the marker to the next quote: in "id":"rt-7" the marker is 6
    // characters long, so the id starts at offset 6, ends before offset 10 and reads rt-7.
    auto start = frame.find(marker) + marker.size();
    std::string id = frame.substr(start, frame.find('"', start) - start);
    return {ZorvServerMessage{.id = id,
                              .type = robotlink::ZorvServerMessageType::Acknowledge,
                              .acknowledge = robotlink::Acknowledge{}}
                .toJson()};
}

// Everything both clients need, built once: the server, the pool and the robot-server client, connected.
struct Rig {
    Rig() {
        // The certificate file and the answer handler are in place before the connect, the first
        // step that puts traffic on the link.
        server.certificate().writeDer(pin);
        server.onText(acknowledge);
        runOn(pool.executor(), client.connectToServer({.serviceName = "Bench", .password = "bench"}));
    }
    // Runs before any member is destroyed, so the pool stops while the client and transport its
    // work uses still exist.
    ~Rig() { pool.stop(); }

    robotlink::WebsocketClient::Options transportOptions() {
        robotlink::WebsocketClient::Options o;
        o.port = server.port();
        o.pinnedCertificatePath = pin;
        o.deviceName = [] { return "Bench"; };
        return o;
    }

    // Declaration order is construction order here: the paths come from the folder, the address
    // and port from the server, and the client takes references to what stands above it.
    fixtures::TempFolder folder;
    std::filesystem::path pin = folder.path() / "key.cer";
    fixtures::FakeRobotServer server;
    utility::IoPool pool{2};
    FixedAddress mdns{server.address()};
    robotlink::WebsocketClient::SignOutRequests signOut;
    robotlink::WebsocketClient transport{mdns, signOut, transportOptions()};
    crypto::KeyStore keyStore{folder.path() / "key"};
    storage::PreferenceFile preferences{[this] { return folder.path() / "settings.preferences_pb"; }};
    storage::DataStoreRepository dataStore{preferences, keyStore, pool.executor()};
    NoPushToken tokens;
    KeyTexts texts;
    robotlink::MultiRobotComsClient client{dataStore, mdns, transport, tokens, texts, pool.executor()};
    // Shared by both clients, so ids stay unique across runs. It needs no lock because each run is
    // waited for before the next starts.
    std::uint64_t nextId = 0;
};

Rig& rig() {
    static Rig instance;
    return instance;
}

Awaitable<void> clientRoundTrips(Rig& r, int count) {
    for (int i = 0; i < count; ++i) {
        ZorvClientMessage request{.id = "rt-" + std::to_string(r.nextId++),
                                  .type = ZorvClientMessageType::GetRobots};
        // One request is in flight at a time, so the run measures latency, not pipelined
        // throughput.
        auto sending = r.client.sendMessageToServer(std::move(request), true);
        auto reply = co_await std::move(sending);
        // A missing reply ends the run with an exception out of runOn, rather than counting as a
        // fast round trip.
        if (!reply) throw std::runtime_error("no reply");
    }
}

// The floor: the same frames over a plain TLS WebSocket, written and read in turn.
struct BareLink {
    using Stream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;
    explicit BareLink(utility::Executor executor) : ws(executor, tls) {}

    // Connects from the bottom layer up, TCP, then TLS, then the WebSocket upgrade, as each
    // handshake travels over the layer before it.
    Awaitable<void> open(std::string address, std::uint16_t port) {
        auto endpoint = asio::ip::tcp::endpoint(asio::ip::make_address(address), port);
        co_await beast::get_lowest_layer(ws).async_connect(endpoint, utility::UseAwaitable{});
        co_await ws.next_layer().async_handshake(asio::ssl::stream_base::client, utility::UseAwaitable{});
        co_await ws.async_handshake(address, "/", utility::UseAwaitable{});
        ws.text(true);
    }

    Awaitable<void> roundTrips(Rig& r, int count) {
        for (int i = 0; i < count; ++i) {
            ZorvClientMessage request{.id = "rt-" + std::to_string(r.nextId++),
                                      .type = ZorvClientMessageType::GetRobots};
            // Encoding is part of the floor too. The string must live until the write completes,
            // since the buffer only points at it.
            std::string text = request.toJson();
            co_await ws.async_write(asio::buffer(text), utility::UseAwaitable{});
            // A read appends to its buffer, so a new one each time keeps replies apart. The reply
            // is neither parsed nor matched by id.
            beast::flat_buffer reply;
            co_await ws.async_read(reply, utility::UseAwaitable{});
        }
    }

    // Declared before the stream, whose constructor uses it.
    asio::ssl::context tls{asio::ssl::context::tls_client};
    Stream ws;
};

// Opened on first use and then reused, so the handshakes stay out of the timed loops. The rig is
// finished inside this initializer at the latest, so at exit the link is destroyed before the
// rig's pool.
BareLink& bare() {
    static const std::unique_ptr<BareLink> link = [] {
        Rig& r = rig();
        auto made = std::make_unique<BareLink>(r.pool.executor());
        runOn(r.pool.executor(), made->open(r.server.address(), r.server.port()));
        return made;
    }();
    return *link;
}

void ClientRoundTrip(benchmark::State& state) {
    Rig& r = rig();
    for (auto _ : state) runOn(r.pool.executor(), clientRoundTrips(r, kRoundTripsPerRun));
    state.SetItemsProcessed(state.iterations() * kRoundTripsPerRun);
}
// The calling thread sleeps while the pool works, so its CPU time would overstate the rate; wall
// time is what counts.
BENCHMARK(ClientRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

void BareBeastRoundTrip(benchmark::State& state) {
    Rig& r = rig();
    BareLink& link = bare();
    for (auto _ : state) runOn(r.pool.executor(), link.roundTrips(r, kRoundTripsPerRun));
    state.SetItemsProcessed(state.iterations() * kRoundTripsPerRun);
}
BENCHMARK(BareBeastRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

void printRatio() {
    // Both connections are made before the timing begins.
    Rig& r = rig();
    BareLink& link = bare();
    double client =
        kRoundTripsPerRun / bench::bestSecondsPerRun(
                                [&] { runOn(r.pool.executor(), clientRoundTrips(r, kRoundTripsPerRun)); }, 5);
    double floor =
        kRoundTripsPerRun /
        bench::bestSecondsPerRun([&] { runOn(r.pool.executor(), link.roundTrips(r, kRoundTripsPerRun)); }, 5);
    std::printf("round trips/s: client %.0f, bare Beast %.0f\n", client, floor);
    // Dividing the rates this way round gives client time over bare time: 20000 bare and 16000
    // client round trips per second give 1.25, just within the goal.
    std::printf("ratio robot_link %.2f (goal: at most 1.25)\n", floor / client);
}

}  // namespace
}  // namespace tallyvane

int main(int argc, char** argv) {
    return tallyvane::bench::runThenPrint(argc, argv, tallyvane::printRatio);
}
