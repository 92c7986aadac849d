#pragma once
// The prints tab's adapter: its state without the lists, the three lists of cards as keyed models (one per
// mode, so each keeps its own scroll position), the success and error toasts, the permission requests, and
// one action per control. Tasks are named by their id in decimal. While a preview is chosen it owns the
// preview's recording section (`recording`), which keeps a running download and the player's copy until the
// preview goes. Lives on the GUI thread.

#include "core/views/print_tasks/PrintTasksViewModel.h"
#include "ui/bridge/RecordingSectionAdapter.h"
#include "ui/bridge/ViewModelAdapter.h"

#include <QtQml/qqmlregistration.h>
#include <QString>

#include <memory>

namespace tallyvane::ui {

class PrintTasksAdapter : public tallyvane::ui::ViewModelAdapter {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The navigator hands adapters to the screens")
    // The preview's recording section; null while no preview is chosen or where previews offer no recording.
    Q_PROPERTY(tallyvane::ui::RecordingSectionAdapter* recording READ recording NOTIFY recordingChanged)

public:
    using ViewModel = views::print_tasks::PrintTasksViewModel;

    explicit PrintTasksAdapter(std::shared_ptr<views::print_tasks::PrintTasksViewModel> viewModel,
                               QObject* parent = nullptr);
    ~PrintTasksAdapter() override;

    Q_INVOKABLE void dismissAlerts();
    Q_INVOKABLE void showDeleteAlert(const QString& printTaskId);
    Q_INVOKABLE void confirmDeleteAlert();
    Q_INVOKABLE void showDeleteAllAlert();
    Q_INVOKABLE void confirmDeleteAllAlert();
    Q_INVOKABLE void onPrintTaskSelected(const QString& printTaskId);
    // `mode`: a PrintTasksMode name; another text is ignored.
    Q_INVOKABLE void onPrintTasksModeChanged(const QString& mode);
    Q_INVOKABLE void onReprint(const QString& printTaskId);
    Q_INVOKABLE void onRefresh();
    Q_INVOKABLE void togglePrintingEnabled();
    Q_INVOKABLE void openBuyPrinterLink();

    RecordingSectionAdapter* recording() const { return m_recording; }

signals:
    void recordingChanged();

private:
    // Makes or ends the recording section with the preview, and hands it the previewed recording.
    void followPreview(const views::print_tasks::PrintTasksState& state);

    std::shared_ptr<views::print_tasks::PrintTasksViewModel> m_viewModel;
    // A child of the adapter.
    RecordingSectionAdapter* m_recording = nullptr;
    bool m_previewBodyShown = false;
};

}  // namespace tallyvane::ui
