/*
 * Sends one AddMobile call through the shared gRPC frame. The public method moves the whole job to
 * the I/O executor, where it waits for a network, builds the request, reads the stored access code
 * and issues the call. A failure at any step leaves as an exception, so later steps don't run.
 */
#include "core/cloud/ContactGrpcGrpcService.h"

#include "core/cloud/CloudMessages.h"

#include <stdexcept>

namespace tallyvane::cloud {

using utility::Awaitable;

ContactGrpcGrpcService::ContactGrpcGrpcService(storage::ISettingsStore& settingsStore,
                                               app::AppState& appState,
                                               remote::IAnalyticsEventSink& analytics,
                                               const resources::IStringTable& strings, utility::Executor io,
                                               utility::IClock& clock, Options options)
    : m_settingsStore(settingsStore),
      m_appState(appState),
      m_frame("Failed to shutdown contact gRPC channel", appState, analytics, strings, std::move(io), clock,
              std::move(options)) {}

Awaitable<void> ContactGrpcGrpcService::addMobile(std::string firebasePushNotificationToken) {
    auto work = add(std::move(firebasePushNotificationToken));
    co_await m_frame.onIo(std::move(work));
}

Awaitable<void> ContactGrpcGrpcService::add(std::string firebasePushNotificationToken) {
    // Waited for once, outside the retry: with the default two attempts, the second reuses this
    // request and access code.
    co_await m_frame.waitForNetwork();
    contact::AddMobileRequest request = addMobileRequest(firebasePushNotificationToken);
    std::string accessCode = co_await getAuthMetadata();
    // The code comes from stored settings but the connection from the app state; without a
    // connection, an UNAUTHENTICATED answer requests no sign-out.
    GrpcClientFrame::Call call{.method = "/contact.Contact/AddMobile",
                               .label = "contactGrpc.addMobile",
                               .request = request.SerializeAsString(),
                               .accessCode = std::move(accessCode),
                               .connection = m_appState.userSettings().currentRobotServerConnectionConfig};
    // Only parseability counts, as the decoded message is dropped; throwing here fails the attempt
    // before success is logged.
    auto accept = [](const std::string& bytes) {
        contact::ContactOkResponse response;
        if (!response.ParseFromString(bytes))
            throw std::runtime_error("Protocol message ContactOkResponse is malformed");
    };
    auto calling = m_frame.call(std::move(call), accept);
    co_await std::move(calling);
}

Awaitable<std::string> ContactGrpcGrpcService::getAuthMetadata() {
    co_return co_await GrpcClientFrame::storedAccessCode(m_settingsStore);
}

Awaitable<void> ContactGrpcGrpcService::shutdownChannel() {
    // Runs on the caller's executor, since the frame's mutex guards the channel.
    m_frame.shutdownChannel();
    co_return;
}

}  // namespace tallyvane::cloud
