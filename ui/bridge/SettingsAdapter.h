#pragma once
// The settings page's adapter. The state goes to QML without the saved connections: their records carry
// passwords and access codes, so the page gets only what it draws. `lists.connections` holds one row per
// saved connection ({displayName, current, position}; an empty displayName means none is usable) and
// `pendingDelete` is {displayName} while a deletion waits for confirmation, else empty. A row's actions
// take its position and hand the record itself back to the view model. Lives on the GUI thread.

#include "core/models/RobotServerConnectionConfig.h"
#include "core/views/settings/SettingsViewModel.h"
#include "ui/bridge/ViewModelAdapter.h"

#include <boost/describe/class.hpp>

#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tallyvane::ui {

// One saved connection as its row shows it.
struct ConnectionRow {
    std::string displayName;
    bool current = false;
    int position = 0;

    bool operator==(const ConnectionRow&) const = default;
};
BOOST_DESCRIBE_STRUCT(ConnectionRow, (), (displayName, current, position))

// The name a saved connection is shown by: its name, else its service name (blank counts as absent); none
// when neither is usable.
std::optional<std::string> connectionDisplayName(const models::RobotServerConnectionConfig& config);

class SettingsAdapter : public tallyvane::ui::ViewModelAdapter {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The navigator hands adapters to the screens")
    Q_PROPERTY(QVariantMap pendingDelete READ pendingDelete NOTIFY pendingDeleteChanged)

public:
    using ViewModel = views::settings::SettingsViewModel;

    explicit SettingsAdapter(std::shared_ptr<ViewModel> viewModel, QObject* parent = nullptr);
    ~SettingsAdapter() override;

    QVariantMap pendingDelete() const { return m_pendingDelete; }

    Q_INVOKABLE void onDismissAlerts();
    Q_INVOKABLE void onRetry();
    Q_INVOKABLE void onCancelConnect();
    // 0: 12-hour, 1: 24-hour (the segments' order).
    Q_INVOKABLE void onTimeFormatSelected(int index);
    Q_INVOKABLE void onReceiveNotificationsChanged(bool enable);
    Q_INVOKABLE void onFullScreen(bool fullScreen);
    Q_INVOKABLE void onScanClientIp();
    Q_INVOKABLE void onLocalNetworkPermissionGranted();
    Q_INVOKABLE void onCameraPermissionGranted();
    Q_INVOKABLE void onNotificationPermissionGranted();
    Q_INVOKABLE void onQrScannerViewDismissed();
    Q_INVOKABLE void onQrScannerViewFinished(const QString& qrText);
    Q_INVOKABLE void onQrScannerViewFailure(const QString& error);
    // The saved connection shown at `position` of `lists.connections`; out of range does nothing.
    Q_INVOKABLE void onConnectionConfigSelected(int position);
    Q_INVOKABLE void onRequestDeleteConnectionConfig(int position);
    Q_INVOKABLE void onConfirmDeleteConnectionConfig();
    Q_INVOKABLE void onDismissDeleteConnectionConfig();

    Q_INVOKABLE void openManageAccount();
    Q_INVOKABLE void openVPNSettings();
    Q_INVOKABLE void openAppLanguageSettings();
    Q_INVOKABLE void openAbout();
    // Leaves the screen at once (not debounced).
    Q_INVOKABLE void back();

signals:
    void pendingDeleteChanged();

private:
    void show(const views::settings::SettingsState& state);
    const models::RobotServerConnectionConfig* shownConfig(int position) const;

    std::shared_ptr<ViewModel> m_viewModel;
    KeyedListModel* m_connections = nullptr;
    // The records behind the shown rows, in row order.
    std::vector<models::RobotServerConnectionConfig> m_shownConfigs;
    QVariantMap m_pendingDelete;
};

}  // namespace tallyvane::ui
