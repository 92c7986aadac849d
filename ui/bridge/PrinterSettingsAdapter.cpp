/*
 * Passes the printer settings view model's state and test-print messages to QML and forwards the
 * controls' actions back to it. The constructor sets up both bindings; the font size is the one
 * action whose argument is converted first.
 */
#include "ui/bridge/PrinterSettingsAdapter.h"

#include "ui/bridge/StateBinding.h"
#include "ui/bridge/ToastBinding.h"

#include <boost/describe/enum_from_string.hpp>

namespace tallyvane::ui {

PrinterSettingsAdapter::PrinterSettingsAdapter(
    std::shared_ptr<views::printer_settings::PrinterSettingsViewModel> viewModel, QObject* parent)
    : ViewModelAdapter(parent), m_viewModel(std::move(viewModel)) {
    bindState(*this, m_viewModel->state());
    bindToasts(*this, m_viewModel->testPrintMessages(), views::frame::BetterToastType::Info);
}

PrinterSettingsAdapter::~PrinterSettingsAdapter() = default;

void PrinterSettingsAdapter::onTogglePrintingEnabled() {
    m_viewModel->onTogglePrintingEnabled();
}

void PrinterSettingsAdapter::onFontSizeSelected(const QString& fontSize) {
    views::printer_settings::PrinterFontSize chosen{};
    // The text has to match an enumerator's spelling exactly, case included; otherwise the call
    // returns false and the zero-initialised `chosen` is not forwarded.
    if (boost::describe::enum_from_string(fontSize.toStdString().c_str(), chosen))
        m_viewModel->onFontSizeSelected(chosen);
}

void PrinterSettingsAdapter::onTestPrintClicked() {
    m_viewModel->onTestPrintClicked();
}

}  // namespace tallyvane::ui
