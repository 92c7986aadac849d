#pragma once
// The printer settings screen's adapter: its state and one action per control. Lives on the GUI thread.

#include "core/views/printer_settings/PrinterSettingsViewModel.h"
#include "ui/bridge/ViewModelAdapter.h"

#include <QtQml/qqmlregistration.h>
#include <QString>

#include <memory>

namespace tallyvane::ui {

class PrinterSettingsAdapter : public tallyvane::ui::ViewModelAdapter {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The navigator hands adapters to the screens")

public:
    using ViewModel = views::printer_settings::PrinterSettingsViewModel;

    explicit PrinterSettingsAdapter(
        std::shared_ptr<views::printer_settings::PrinterSettingsViewModel> viewModel,
        QObject* parent = nullptr);
    ~PrinterSettingsAdapter() override;

    Q_INVOKABLE void onTogglePrintingEnabled();
    // `fontSize`: a PrinterFontSize name; another text is ignored.
    Q_INVOKABLE void onFontSizeSelected(const QString& fontSize);
    Q_INVOKABLE void onTestPrintClicked();

private:
    std::shared_ptr<views::printer_settings::PrinterSettingsViewModel> m_viewModel;
};

}  // namespace tallyvane::ui
