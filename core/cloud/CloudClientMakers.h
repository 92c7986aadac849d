/*
 * Defines the table through which a program reaches the cloud clients without linking their
 * classes. The module exports one C function, found by name, that returns a pointer to this table;
 * the caller then calls a pointer in it and owns the client it gets. Both sides must be built from
 * the same signatures, as a lookup by name checks no types.
 */
#pragma once
// The makers of the three cloud clients. They live in a module of their own (libtallyvane_cloud_clients.so),
// so gRPC and its libraries are loaded only when the first client is built, not when the program starts.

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

// The members are plain function pointers without defaults, so an initializer that omits one
// leaves it null. Designated initializers must follow the declaration order: print, auth, contact.
// The pointers lead into the module's code, which has to stay loaded while the table or a client
// made from it is in use.
struct CloudClientMakers {
    // The bare module name, without the "lib" prefix and ".so" suffix of the file. The entry name
    // below must match the exported function letter for letter, since the compiler cannot compare
    // a string with a symbol.
    static constexpr const char* kModule = "tallyvane_cloud_clients";
    // extern "C" const CloudClientMakers* tallyvane_cloud_client_makers();
    static constexpr const char* kEntry = "tallyvane_cloud_client_makers";

    // Collaborators are borrowed by reference; only the executor is passed by value.
    std::unique_ptr<IPrintGrpcService> (*print)(storage::ISettingsStore& settingsStore,
                                                storage::IOldPrintTaskRepository& oldPrintTaskRepository,
                                                storage::AppStateUtilityService& appStateUtilityService,
                                                storage::DataStoreRepository& dataStoreRepository,
                                                app::AppState& appState,
                                                remote::IAnalyticsEventSink& analytics,
                                                const resources::IStringTable& strings, utility::Executor io,
                                                utility::IClock& clock);
    // The one maker that needs no store.
    std::unique_ptr<IAuthGrpcService> (*auth)(app::AppState& appState, remote::IAnalyticsEventSink& analytics,
                                              const resources::IStringTable& strings, utility::Executor io,
                                              utility::IClock& clock);
    // Needs the settings store but none of the print maker's other stores.
    std::unique_ptr<IContactGrpcService> (*contact)(storage::ISettingsStore& settingsStore,
                                                    app::AppState& appState,
                                                    remote::IAnalyticsEventSink& analytics,
                                                    const resources::IStringTable& strings,
                                                    utility::Executor io, utility::IClock& clock);
};

}  // namespace tallyvane::cloud
