// The cloud clients' plugin: its one factory.

#include "core/cloud/AuthGrpcService.h"
#include "core/cloud/CloudClientFactory.h"
#include "core/cloud/ContactGrpcGrpcService.h"
#include "core/cloud/PrintGrpcService.h"

namespace tallyvane::cloud {

namespace {

// Holds no state, which is why one const instance can serve every request: each call builds a new
// client and gives the caller sole ownership. The client's code and virtual table live in the
// plugin, so the plugin must stay loaded until the last client is destroyed.
class Factory final : public CloudClientFactory {
public:
    std::unique_ptr<IPrintGrpcService> print(storage::ISettingsStore& settingsStore,
                                             storage::IOldPrintTaskRepository& oldPrintTaskRepository,
                                             storage::AppStateUtilityService& appStateUtilityService,
                                             storage::DataStoreRepository& dataStoreRepository,
                                             app::AppState& appState, remote::IAnalyticsEventSink& analytics,
                                             const resources::IStringTable& strings, utility::Executor io,
                                             utility::IClock& clock) const override {
        // Only the executor is moved, being this method's own copy; the other arguments are passed
        // on as references to the caller's objects.
        return std::make_unique<PrintGrpcService>(settingsStore, oldPrintTaskRepository,
                                                  appStateUtilityService, dataStoreRepository, appState,
                                                  analytics, strings, std::move(io), clock);
    }
    std::unique_ptr<IAuthGrpcService> auth(app::AppState& appState, remote::IAnalyticsEventSink& analytics,
                                           const resources::IStringTable& strings, utility::Executor io,
                                           utility::IClock& clock) const override {
        // No options are passed, so the service runs with its default Options.
        return std::make_unique<AuthGrpcService>(appState, analytics, strings, std::move(io), clock);
    }
    std::unique_ptr<IContactGrpcService> contact(storage::ISettingsStore& settingsStore,
                                                 app::AppState& appState,
                                                 remote::IAnalyticsEventSink& analytics,
                                                 const resources::IStringTable& strings, utility::Executor io,
                                                 utility::IClock& clock) const override {
        // The concrete class appears only here; callers see just the interface.
        return std::make_unique<ContactGrpcGrpcService>(settingsStore, appState, analytics, strings,
                                                        std::move(io), clock);
    }
};

}  // namespace

}  // namespace tallyvane::cloud

// The unmangled name must stay equal to CloudClientFactory::kEntry, which is what a loader looks
// up, and default visibility keeps it exported under hidden-symbol builds.
extern "C" __attribute__((visibility("default"))) const tallyvane::cloud::CloudClientFactory*
tallyvane_cloud_client_factory() {
    // Factory sits in an unnamed namespace, yet this qualified name finds it because both are in
    // one translation unit. The instance is created on the first call and belongs to the plugin,
    // so the caller must not delete it.
    static const tallyvane::cloud::Factory factory;
    return &factory;
}
