#pragma once
// The home menu's model for QML: each HomeMenu item makes its own, so each has its own scope for the
// connection switch, ended when the menu goes. It takes the process's state store, utility service, texts
// and navigation from setServices(); without them (a page drawn alone) it shows an empty process state and
// changes nothing. GUI thread.

#include "core/views/home_menu/HomeMenuModel.h"
#include "ui/bridge/ViewModelAdapter.h"

#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tallyvane::app {
class AppState;
}

namespace tallyvane::ui {

class HomeMenuAdapter : public tallyvane::ui::ViewModelAdapter {
    Q_OBJECT
    QML_NAMED_ELEMENT(HomeMenuModel)

public:
    struct Services {
        app::AppState* appState = nullptr;
        services::IUtilityService* utilityService = nullptr;
        const resources::IStringTable* strings = nullptr;
        views::home_menu::HomeMenuModel::Navigate navigate;
        utility::Executor io;
    };
    // What menus made from now on use; none: the stand-alone defaults.
    static void setServices(std::optional<Services> services);

    explicit HomeMenuAdapter(QObject* parent = nullptr);
    ~HomeMenuAdapter() override;

    Q_INVOKABLE void chooseConnection(int index);
    Q_INVOKABLE void confirmSwitch();
    Q_INVOKABLE void dismissSwitch();
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void openPrinterSettings();

private:
    // Only without services: the empty state store the menu shows.
    std::unique_ptr<app::AppState> m_ownState;
    std::unique_ptr<views::home_menu::HomeMenuModel> m_model;
};

}  // namespace tallyvane::ui
