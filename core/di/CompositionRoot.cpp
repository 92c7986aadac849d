#include "core/di/CompositionRoot.h"

#include "core/config/BuildConstants.h"
#include "core/robotlink/MdnsService.h"
#include "core/robotlink/WebsocketClient.h"
#include "core/storage/DatastoreAppSettings.h"
#include "core/storage/OldPrintTaskRepository.h"

#include <stdexcept>

namespace tallyvane::di {

namespace {

std::filesystem::path madeFolder(const std::function<std::filesystem::path()>& dataFolder) {
    std::filesystem::path folder = dataFolder();
    if (std::filesystem::create_directories(folder))
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    return folder;
}

}  // namespace

CompositionRoot::CompositionRoot(Settings settings) : m_settings(std::move(settings)) {
    if (!m_settings.main) throw std::invalid_argument("The composition root needs the main executor");
    if (!m_settings.io) throw std::invalid_argument("The composition root needs the I/O executor");
    if (!m_settings.appState) throw std::invalid_argument("The composition root needs the state store");
    if (!m_settings.analytics) throw std::invalid_argument("The composition root needs the analytics tracker");
    if (!m_settings.dataFolder) throw std::invalid_argument("The composition root needs the data folder");
}

storage::PreferenceFile& CompositionRoot::preferenceFile() {
    return m_preferenceFile.get([this] {
        return std::make_unique<storage::PreferenceFile>([dataFolder = m_settings.dataFolder] {
            return madeFolder(dataFolder) / storage::DatastoreAppSettings::kFileName;
        });
    });
}

storage::RoomDB& CompositionRoot::roomDB() {
    return m_roomDB.get([this] {
        return std::make_unique<storage::RoomDB>(madeFolder(m_settings.dataFolder) /
                                                 (std::string(config::VELMORA_DB) + ".db"));
    });
}

app::AppState& CompositionRoot::appState() {
    return *m_settings.appState;
}

crypto::KeyStore& CompositionRoot::keyStore() {
    return m_keyStore.get([this] { return std::make_unique<crypto::KeyStore>(m_settings.keyFile); });
}

storage::DataStoreRepository& CompositionRoot::dataStoreRepository() {
    return m_dataStoreRepository.get([this] {
        auto& dataStore = preferenceFile();
        auto& keys = keyStore();
        return std::make_unique<storage::DataStoreRepository>(dataStore, keys, m_settings.io);
    });
}

storage::OldPrintTaskDAO& CompositionRoot::oldPrintTaskDAO() {
    return roomDB().oldPrintTaskDAO();
}

storage::IOldPrintTaskRepository& CompositionRoot::oldPrintTaskRepository() {
    return m_oldPrintTaskRepository.get([this]() -> std::unique_ptr<storage::IOldPrintTaskRepository> {
        return std::make_unique<storage::OldPrintTaskRepository>(oldPrintTaskDAO(), m_settings.io);
    });
}

robotlink::IMdnsService& CompositionRoot::mdnsService() {
    return m_mdnsService.get([this]() -> std::unique_ptr<robotlink::IMdnsService> {
        return std::make_unique<robotlink::MdnsService>(appState());
    });
}

robotlink::IWebsocketClient& CompositionRoot::websocketClient() {
    return m_websocketClient.get([this]() -> std::unique_ptr<robotlink::IWebsocketClient> {
        return std::make_unique<robotlink::WebsocketClient>(mdnsService(), appState().requestToSignOut);
    });
}

storage::AppStateUtilityService& CompositionRoot::appStateUtilityService() {
    return m_appStateUtilityService.get(
        [this] { return std::make_unique<storage::AppStateUtilityService>(oldPrintTaskRepository()); });
}

remote::GrpcUtility& CompositionRoot::grpcUtility() {
    return m_grpcUtility.get([this] { return std::make_unique<remote::GrpcUtility>(*m_settings.analytics); });
}

resources::Resources& CompositionRoot::resources() {
    return m_settings.resources ? *m_settings.resources : resources::Resources::current();
}

std::shared_ptr<views::onboarding::OnboardingViewModel> CompositionRoot::onboardingViewModel() {
    return std::make_shared<views::onboarding::OnboardingViewModel>(m_settings.main);
}

std::shared_ptr<views::ViewModelWithLifecycle> CompositionRoot::viewModelFor(const views::Route& route) {
    if (std::holds_alternative<views::OnboardingView>(route)) return onboardingViewModel();
    return nullptr;
}

}  // namespace tallyvane::di
