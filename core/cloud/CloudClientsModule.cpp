// The entry of the cloud clients' module.

#include "core/cloud/AuthGrpcService.h"
#include "core/cloud/CloudClientMakers.h"
#include "core/cloud/ContactGrpcGrpcService.h"
#include "core/cloud/PrintGrpcService.h"

namespace {

using namespace tallyvane;

// Turns a constructor into a plain function whose address fits the table. Parts are spelled out by
// the caller: those named as references pass through as the same objects, while the executor,
// named as a value, is moved on to the client.
template <class Interface, class Client, class... Parts>
std::unique_ptr<Interface> make(Parts... parts) {
    return std::make_unique<Client>(std::forward<Parts>(parts)...);
}

}  // namespace

// C linkage keeps the name unmangled so that it equals kEntry, and default visibility exports it
// even if the module is built with hidden symbols.
extern "C" __attribute__((visibility("default"))) const cloud::CloudClientMakers*
tallyvane_cloud_client_makers() {
    // Built once, on the first call, even with several threads calling; the module keeps
    // ownership, so callers must not delete it.
    static const cloud::CloudClientMakers makers{
        .print = &make<cloud::IPrintGrpcService, cloud::PrintGrpcService, storage::ISettingsStore&,
                       storage::IOldPrintTaskRepository&, storage::AppStateUtilityService&,
                       storage::DataStoreRepository&, app::AppState&, remote::IAnalyticsEventSink&,
                       const resources::IStringTable&, utility::Executor, utility::IClock&>,
        .auth = &make<cloud::IAuthGrpcService, cloud::AuthGrpcService, app::AppState&,
                      remote::IAnalyticsEventSink&, const resources::IStringTable&, utility::Executor,
                      utility::IClock&>,
        .contact = &make<cloud::IContactGrpcService, cloud::ContactGrpcGrpcService, storage::ISettingsStore&,
                         app::AppState&, remote::IAnalyticsEventSink&, const resources::IStringTable&,
                         utility::Executor, utility::IClock&>,
    };
    return &makers;
}
