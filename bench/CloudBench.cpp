// Unary calls through the cloud client frame (the access-code check: network wait, metadata, retry wrapper,
// analytics event, the hop back to the caller) against the fake cloud on loopback over TLS, beside the same
// call made by a bare synchronous stub on a channel of the same kind, the floor. Both make their calls one
// after another. Goal: the client's time per call within 1.2x of the bare stub's.

#include "bench/BenchSupport.h"
#include "core/app/AppState.h"
#include "core/cloud/AuthGrpcService.h"
#include "core/remote/IAnalyticsEventSink.h"
#include "core/resources/IStringTable.h"
#include "core/utility/IoPool.h"
#include "core/utility/SystemClock.h"
#include "tests/fixtures/FakeCloudServer.h"

#include "auth.grpc.pb.h"

#include <benchmark/benchmark.h>
#include <grpcpp/grpcpp.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace tallyvane {
namespace {

namespace asio = boost::asio;
using utility::Awaitable;

// Times the same remote call along two paths that share one lazily built Rig, which holds the fake
// server, the client under test and the bare stub. The client path starts a coroutine on the rig's
// pool and blocks the calling thread on a future, while the bare path loops on the calling thread
// itself. Google Benchmark runs both first, then printRatio times them again on the same warm rig
// and divides the two results.
constexpr int kCallsPerRun = 50;
constexpr const char* kAccessCode = "AC-77";

class NoAnalytics : public remote::IAnalyticsEventSink {
public:
    void logEvent(const std::string&, const remote::AnalyticsParameters&) override {}
};

class KeyTexts : public resources::IStringTable {
public:
    std::string getString(const resources::StringResource& resource,
                          const std::vector<std::string>&) const override {
        return std::string(resource.key);
    }
};

struct Rig {
    Rig() {
        server.onValidateAccessCode([](const fixtures::FakeCloudServer::Call&) {
            fixtures::FakeCloudServer::Reply<auth::ValidateAccessCodeResponse> reply;
            reply.response.set_organization_id("org-1");
            reply.response.set_organization_name("Harbour");
            return reply;
        });
        grpc::SslCredentialsOptions tls;
        tls.pem_root_certs = server.certificate().certificatePem;
        grpc::ChannelArguments arguments;
        // The server's certificate is checked against this name instead of the address dialled;
        // options() sets the same name for the client.
        arguments.SetSslTargetNameOverride("localhost");
        bareStub = auth::Auth::NewStub(
            grpc::CreateCustomChannel(server.target(), grpc::SslCredentials(tls), arguments));
    }
    // This body runs before any member is destroyed, so the pool stops while the client and server
    // still exist.
    ~Rig() { pool.stop(); }

    cloud::GrpcClientFrame::Options options() const {
        cloud::GrpcClientFrame::Options o;
        o.host = "127.0.0.1";
        o.port = server.port();
        o.rootCertificatesPem = server.certificate().certificatePem;
        o.targetNameOverride = "localhost";
        return o;
    }

    // Declaration order matters: options() reads the server's port and certificate while the
    // client is built, and the client also takes the pool's executor and the three members after
    // it.
    fixtures::FakeCloudServer server;
    utility::IoPool pool{2};
    app::AppState appState;
    NoAnalytics analytics;
    KeyTexts texts;
    cloud::AuthGrpcService client{
        appState, analytics, texts, pool.executor(), utility::SystemClock::instance(), options()};
    std::unique_ptr<auth::Auth::Stub> bareStub;
};

Rig& rig() {
    // Built on the first call, which both benchmarks make before their timed loop, so setup is not
    // measured.
    static Rig instance;
    return instance;
}

Awaitable<void> clientCalls(Rig& r, int count) {
    for (int i = 0; i < count; ++i) {
        auto validating = r.client.validateAccessCode(kAccessCode);
        const models::OrganizationInfo organization = co_await std::move(validating);
        benchmark::DoNotOptimize(organization);
    }
}

void runClientCalls(Rig& r) {
    // One spawn and one wait cover 50 calls, which spreads their cost; get() also rethrows
    // whatever a call threw.
    asio::co_spawn(r.pool.executor(), clientCalls(r, kCallsPerRun), asio::use_future).get();
}

void runBareCalls(Rig& r) {
    for (int i = 0; i < kCallsPerRun; ++i) {
        // gRPC allows a context to serve only one call, so each pass makes its own.
        grpc::ClientContext context;
        context.AddMetadata("accesscode", kAccessCode);
        google::protobuf::Empty request;
        auth::ValidateAccessCodeResponse response;
        // A failed call ends the run, so a quick error cannot pass for a fast call.
        if (!r.bareStub->ValidateAccessCode(&context, request, &response).ok())
            throw std::runtime_error("bare call failed");
        benchmark::DoNotOptimize(response);
    }
}

void ClientUnaryCalls(benchmark::State& state) {
    Rig& r = rig();
    for (auto _ : state) runClientCalls(r);
    state.SetItemsProcessed(state.iterations() * kCallsPerRun);
}
// Wall time is needed because the calling thread mostly sleeps while pool threads work.
BENCHMARK(ClientUnaryCalls)->Unit(benchmark::kMillisecond)->UseRealTime();

void BareStubUnaryCalls(benchmark::State& state) {
    Rig& r = rig();
    for (auto _ : state) runBareCalls(r);
    state.SetItemsProcessed(state.iterations() * kCallsPerRun);
}
BENCHMARK(BareStubUnaryCalls)->Unit(benchmark::kMillisecond)->UseRealTime();

void printRatio() {
    Rig& r = rig();
    // Each round is 5 batches of 50 calls, and the batch size cancels in the division: 6 ms
    // against 5 ms per batch prints 1.20.
    const double client = bench::bestSecondsPerRun([&] { runClientCalls(r); }, 5);
    const double bare = bench::bestSecondsPerRun([&] { runBareCalls(r); }, 5);
    std::printf("ratio cloud_unary %.2f (goal: at most 1.2)\n", client / bare);
}

}  // namespace
}  // namespace tallyvane

int main(int argc, char** argv) {
    return tallyvane::bench::runThenPrint(argc, argv, tallyvane::printRatio);
}
