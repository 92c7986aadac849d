#pragma once
// Registers this device's push token with the cloud for the organization of the current connection. Calls run
// on a strand of the I/O pool; the caller resumes on its own executor. One instance for the process.

#include "core/cloud/GrpcClientFrame.h"
#include "core/cloud/IContactGrpcService.h"
#include "core/storage/ISettingsStore.h"

namespace tallyvane::cloud {

class ContactGrpcGrpcService final : public IContactGrpcService {
public:
    using Options = GrpcClientFrame::Options;

    ContactGrpcGrpcService(storage::ISettingsStore& settingsStore, app::AppState& appState,
                           remote::IAnalyticsEventSink& analytics, const resources::IStringTable& strings,
                           utility::Executor io, utility::IClock& clock, Options options = {});

    utility::Awaitable<void> addMobile(std::string firebasePushNotificationToken) override;
    utility::Awaitable<void> shutdownChannel() override;

private:
    utility::Awaitable<void> add(std::string firebasePushNotificationToken);
    // The access code of the stored current connection; throws when there is none.
    utility::Awaitable<std::string> getAuthMetadata();

    storage::ISettingsStore& m_settingsStore;
    app::AppState& m_appState;
    GrpcClientFrame m_frame;
};

}  // namespace tallyvane::cloud
