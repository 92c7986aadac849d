/*
 * Builds one HomeMenuModel per menu from the process-wide services, or from an empty state of its
 * own when the state store or the texts are missing. The model's state is bound to QML, and the
 * invokable methods forward the user's choices to it.
 */
#include "ui/bridge/HomeMenuAdapter.h"

#include "core/app/AppState.h"
#include "core/resources/Resources.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/StateBinding.h"

namespace tallyvane::ui {

namespace {
std::optional<HomeMenuAdapter::Services>& processServices() {
    static std::optional<HomeMenuAdapter::Services> services;
    return services;
}
}  // namespace

// Read only when a menu is constructed, so menus that already exist keep what they were made with.
// The pointers inside are borrowed, not owned.
void HomeMenuAdapter::setServices(std::optional<Services> services) {
    processServices() = std::move(services);
}

HomeMenuAdapter::HomeMenuAdapter(QObject* parent) : ViewModelAdapter(parent) {
    const auto& services = processServices();
    if (services && services->appState && services->strings) {
        m_model = std::make_unique<views::home_menu::HomeMenuModel>(
            *services->appState, services->utilityService, *services->strings, services->navigate,
            guiExecutor(), services->io);
    } else {
        // Made before the model, which is given a reference to it.
        m_ownState = std::make_unique<app::AppState>();
        m_model = std::make_unique<views::home_menu::HomeMenuModel>(
            *m_ownState, nullptr, resources::Resources::current(),
            views::home_menu::HomeMenuModel::Navigate{}, guiExecutor(), guiExecutor());
    }
    bindState(*this, m_model->state());
}

HomeMenuAdapter::~HomeMenuAdapter() = default;

void HomeMenuAdapter::chooseConnection(int index) {
    // A negative index is dropped, since the cast would turn it into a huge position.
    if (index >= 0) m_model->chooseConnection(static_cast<std::size_t>(index));
}

void HomeMenuAdapter::confirmSwitch() {
    m_model->confirmSwitch();
}

void HomeMenuAdapter::dismissSwitch() {
    m_model->dismissSwitch();
}

void HomeMenuAdapter::openSettings() {
    m_model->openSettings();
}

void HomeMenuAdapter::openPrinterSettings() {
    m_model->openPrinterSettings();
}

}  // namespace tallyvane::ui
