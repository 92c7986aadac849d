#pragma once
// The app's object graph. Every service is a process-long singleton under the one type callers know it by,
// built on its first request (with whatever it needs, first) and never before: constructing the root builds
// nothing. Every screen's view model is new on each request. Requests may come from any thread; a singleton
// is built at most once.

#include "core/app/AppState.h"
#include "core/crypto/KeyStore.h"
#include "core/di/Lazy.h"
#include "core/remote/GrpcUtility.h"
#include "core/remote/IAnalyticsEventSink.h"
#include "core/resources/Resources.h"
#include "core/robotlink/IMdnsService.h"
#include "core/robotlink/IWebsocketClient.h"
#include "core/storage/AppStateUtilityService.h"
#include "core/storage/DataStoreRepository.h"
#include "core/storage/IOldPrintTaskRepository.h"
#include "core/storage/PreferenceFile.h"
#include "core/storage/RoomDB.h"
#include "core/utility/Awaitable.h"
#include "core/utility/MainExecutor.h"
#include "core/views/Routes.h"
#include "core/views/ViewModelWithLifecycle.h"
#include "core/views/onboarding/OnboardingViewModel.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace tallyvane::di {

class CompositionRoot {
public:
    struct Settings {
        // Where view models and their timers run.
        utility::MainExecutor main;
        // The I/O dispatcher.
        utility::Executor io;
        // The process-wide state store (it exists before the root: start-up writes to it).
        app::AppState* appState = nullptr;
        // Where cloud-call failures are reported.
        remote::IAnalyticsEventSink* analytics = nullptr;
        // The data folder of the preference file and the database, asked when they are first opened.
        std::function<std::filesystem::path()> dataFolder;
        std::filesystem::path keyFile = crypto::KeyStore::defaultKeyFile();
        // The text tables; none: the process-wide ones.
        resources::Resources* resources = nullptr;
    };

    // Throws std::invalid_argument when a required setting is missing.
    explicit CompositionRoot(Settings settings);
    CompositionRoot(const CompositionRoot&) = delete;
    CompositionRoot& operator=(const CompositionRoot&) = delete;

    // The platform-bound components.
    storage::PreferenceFile& preferenceFile();
    storage::RoomDB& roomDB();

    // The services.
    app::AppState& appState();
    crypto::KeyStore& keyStore();
    storage::DataStoreRepository& dataStoreRepository();
    storage::OldPrintTaskDAO& oldPrintTaskDAO();
    storage::IOldPrintTaskRepository& oldPrintTaskRepository();
    robotlink::IMdnsService& mdnsService();
    robotlink::IWebsocketClient& websocketClient();
    storage::AppStateUtilityService& appStateUtilityService();
    remote::GrpcUtility& grpcUtility();
    resources::Resources& resources();

    // The screens' view models, a new one on every call.
    std::shared_ptr<views::onboarding::OnboardingViewModel> onboardingViewModel();
    // The view model of the route's screen; none for a screen that has no view model in this build.
    std::shared_ptr<views::ViewModelWithLifecycle> viewModelFor(const views::Route& route);

    const Settings& settings() const { return m_settings; }

private:
    Settings m_settings;

    Lazy<storage::PreferenceFile> m_preferenceFile;
    Lazy<storage::RoomDB> m_roomDB;
    Lazy<crypto::KeyStore> m_keyStore;
    Lazy<storage::DataStoreRepository> m_dataStoreRepository;
    Lazy<storage::IOldPrintTaskRepository> m_oldPrintTaskRepository;
    Lazy<robotlink::IMdnsService> m_mdnsService;
    Lazy<robotlink::IWebsocketClient> m_websocketClient;
    Lazy<storage::AppStateUtilityService> m_appStateUtilityService;
    Lazy<remote::GrpcUtility> m_grpcUtility;
};

}  // namespace tallyvane::di
