#include "ui/bridge/PrintTasksAdapter.h"

#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/StateBinding.h"
#include "ui/bridge/ToastBinding.h"

#include <boost/describe/enum_from_string.hpp>

#include <QPointer>

#include <cstdint>
#include <vector>

namespace tallyvane::ui {

using views::print_tasks::PrintTaskRow;
using views::print_tasks::PrintTasksMode;
using views::print_tasks::PrintTasksState;

namespace {

// 0 (no task has it) for a text that is not a whole number.
std::int64_t taskId(const QString& text) {
    bool ok = false;
    const qlonglong id = text.toLongLong(&ok);
    return ok ? static_cast<std::int64_t>(id) : 0;
}

const std::string& rowId(const PrintTaskRow& row) {
    return row.printTaskId;
}

// One list of rows of the state, read where the state holds it.
auto rowsOf(utility::SharedList<PrintTaskRow> PrintTasksState::*list) {
    return [list](const PrintTasksState& s) -> const std::vector<PrintTaskRow>& { return (s.*list).items(); };
}

}  // namespace

PrintTasksAdapter::PrintTasksAdapter(std::shared_ptr<views::print_tasks::PrintTasksViewModel> viewModel,
                                     QObject* parent)
    : ViewModelAdapter(parent), m_viewModel(std::move(viewModel)) {
    const auto& state = m_viewModel->state();
    bindState(*this, state,
              {"currentPrintTasks", "oldPrintTasks", "remotePrints", "currentRows", "oldRows", "remoteRows"});
    bindList(*this, "currentRows", state, rowsOf(&PrintTasksState::currentRows), rowId);
    bindList(*this, "oldRows", state, rowsOf(&PrintTasksState::oldRows), rowId);
    bindList(*this, "remoteRows", state, rowsOf(&PrintTasksState::remoteRows), rowId);
    bindToasts(*this, m_viewModel->successToastMessages(), views::frame::BetterToastType::Success);
    bindToasts(*this, m_viewModel->errorToastMessages(), views::frame::BetterToastType::Error);
    bindEvents(*this, "requestedNotificationPermission", m_viewModel->requestedNotificationPermission());
    followPreview(state.value());
    QPointer<PrintTasksAdapter> self(this);
    keep(std::make_shared<utility::ObservableValue<PrintTasksState>::Subscription>(
        state.subscribe(guiExecutor(), [self](const PrintTasksState& value) {
            if (self) self->followPreview(value);
        })));
    // The dialog's toasts show only while its body does, on a started screen.
    connect(this, &ViewModelAdapter::startedChanged, this, [this] {
        if (m_recording) m_recording->setStarted(isStarted() && m_previewBodyShown);
    });
}

PrintTasksAdapter::~PrintTasksAdapter() = default;

void PrintTasksAdapter::followPreview(const PrintTasksState& state) {
    // The dialog stays on the screen while a request is chosen for the preview, shown or not.
    if (!state.printPreviewCustomerRequest) {
        if (!m_recording) return;
        RecordingSectionAdapter* gone = m_recording;
        m_recording = nullptr;
        Q_EMIT recordingChanged();
        // The running download ends and the player's copy is deleted with it.
        delete gone;
        return;
    }
    if (!m_recording) {
        std::unique_ptr<views::print_preview::RecordingSection> section = m_viewModel->makeRecordingSection();
        if (!section) return;
        m_recording = new RecordingSectionAdapter(std::move(section), utility::SystemClock::instance(), this);
        Q_EMIT recordingChanged();
    }
    m_previewBodyShown = state.showPrintPreview && !state.isPrintPreviewLoading;
    // The recording is probed and copied for the player each time the body shows, and its copy deleted when
    // the body goes; a running download is the section's and goes on.
    m_recording->setPreview(
        m_previewBodyShown && state.recordingUrl ? m_viewModel->recordingRequest() : std::nullopt,
        state.printPreviewCustomerRequest);
    m_recording->setStarted(isStarted() && m_previewBodyShown);
}

void PrintTasksAdapter::dismissAlerts() {
    m_viewModel->dismissAlerts();
}

void PrintTasksAdapter::showDeleteAlert(const QString& printTaskId) {
    m_viewModel->showDeleteAlert(taskId(printTaskId));
}

void PrintTasksAdapter::confirmDeleteAlert() {
    m_viewModel->confirmDeleteAlert();
}

void PrintTasksAdapter::showDeleteAllAlert() {
    m_viewModel->showDeleteAllAlert();
}

void PrintTasksAdapter::confirmDeleteAllAlert() {
    m_viewModel->confirmDeleteAllAlert();
}

void PrintTasksAdapter::onPrintTaskSelected(const QString& printTaskId) {
    m_viewModel->onPrintTaskSelected(taskId(printTaskId));
}

void PrintTasksAdapter::onPrintTasksModeChanged(const QString& mode) {
    PrintTasksMode chosen{};
    if (boost::describe::enum_from_string(mode.toStdString().c_str(), chosen))
        m_viewModel->onPrintTasksModeChanged(chosen);
}

void PrintTasksAdapter::onReprint(const QString& printTaskId) {
    m_viewModel->onReprint(taskId(printTaskId));
}

void PrintTasksAdapter::onRefresh() {
    m_viewModel->onRefresh();
}

void PrintTasksAdapter::togglePrintingEnabled() {
    m_viewModel->togglePrintingEnabled();
}

void PrintTasksAdapter::openBuyPrinterLink() {
    m_viewModel->openBuyPrinterLink();
}

}  // namespace tallyvane::ui
