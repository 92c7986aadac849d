#pragma once
// The about page's adapter: the version text as `state`, the update check's outcome as `update`, and the
// check, dismiss and downloads-page actions. Lives on the GUI thread.

#include "core/views/about/AboutViewModel.h"
#include "ui/bridge/ViewModelAdapter.h"

#include <QtQml/qqmlregistration.h>
#include <QVariantMap>

#include <memory>

namespace tallyvane::ui {

class AboutAdapter : public tallyvane::ui::ViewModelAdapter {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The navigator hands adapters to the screens")
    Q_PROPERTY(QVariantMap update READ update NOTIFY updateChanged)

public:
    using ViewModel = views::about::AboutViewModel;

    explicit AboutAdapter(std::shared_ptr<views::about::AboutViewModel> viewModel, QObject* parent = nullptr);
    ~AboutAdapter() override;

    QVariantMap update() const { return m_update; }

    Q_INVOKABLE void checkForUpdate();
    Q_INVOKABLE void dismissUpdateAlerts();
    Q_INVOKABLE void openDownloadsLink();

signals:
    void updateChanged();

private:
    std::shared_ptr<views::about::AboutViewModel> m_viewModel;
    QVariantMap m_update;
};

}  // namespace tallyvane::ui
