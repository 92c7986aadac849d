#pragma once
// The maker of the three cloud clients. The clients, with gRPC, protobuf and the fifty-odd libraries behind
// them, are a plugin of the program (libtallyvane_cloud_clients.so), opened when the first client is built:
// linked into the program they are the largest part of its memory at start (docs/architecture.md).

#include "core/app/AppState.h"
#include "core/cloud/IAuthGrpcService.h"
#include "core/cloud/IContactGrpcService.h"
#include "core/cloud/IPrintGrpcService.h"
#include "core/remote/IAnalyticsEventSink.h"
#include "core/resources/IStringTable.h"
#include "core/storage/AppStateUtilityService.h"
#include "core/storage/DataStoreRepository.h"
#include "core/storage/IOldPrintTaskRepository.h"
#include "core/storage/ISettingsStore.h"
#include "core/utility/Awaitable.h"
#include "core/utility/IClock.h"

#include <memory>

namespace tallyvane::cloud {

class CloudClientFactory {
public:
    // The plugin's file, and its extern "C" function taking nothing and returning the plugin's one factory.
    static constexpr const char* kPlugin = "libtallyvane_cloud_clients.so";
    static constexpr const char* kEntry = "tallyvane_cloud_client_factory";

    virtual ~CloudClientFactory() = default;

    virtual std::unique_ptr<IPrintGrpcService> print(storage::ISettingsStore& settingsStore,
                                                     storage::IOldPrintTaskRepository& oldPrintTaskRepository,
                                                     storage::AppStateUtilityService& appStateUtilityService,
                                                     storage::DataStoreRepository& dataStoreRepository,
                                                     app::AppState& appState,
                                                     remote::IAnalyticsEventSink& analytics,
                                                     const resources::IStringTable& strings,
                                                     utility::Executor io, utility::IClock& clock) const = 0;
    virtual std::unique_ptr<IAuthGrpcService> auth(app::AppState& appState,
                                                   remote::IAnalyticsEventSink& analytics,
                                                   const resources::IStringTable& strings,
                                                   utility::Executor io, utility::IClock& clock) const = 0;
    virtual std::unique_ptr<IContactGrpcService> contact(storage::ISettingsStore& settingsStore,
                                                         app::AppState& appState,
                                                         remote::IAnalyticsEventSink& analytics,
                                                         const resources::IStringTable& strings,
                                                         utility::Executor io,
                                                         utility::IClock& clock) const = 0;
};

}  // namespace tallyvane::cloud
