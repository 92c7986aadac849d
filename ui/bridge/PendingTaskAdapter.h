#pragma once
// The adapter of one pending request's detail: its state, background failures as error toasts and the copied
// name as a success toast, the leave its state asks for when the request is gone (once, without debounce) and
// the staff's actions. The delete
// runs as long as the entry lives; the repeat, acknowledge and follow-up sends run in the screen's scope,
// which ends each time the screen is covered or popped, never because the window is hidden or minimised.
// A handler's failure is the view model's to show: here it only means staying. Lives on the GUI thread,
// the view model's main executor.

#include "core/utility/CoroutineScope.h"
#include "core/views/pending_task/PendingTaskViewModel.h"
#include "ui/bridge/ViewModelAdapter.h"

#include <QtQml/qqmlregistration.h>
#include <QString>

#include <functional>
#include <memory>

namespace tallyvane::ui {

class PendingTaskAdapter : public tallyvane::ui::ViewModelAdapter {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The navigator hands adapters to the screens")

public:
    using ViewModel = views::pending_task::PendingTaskViewModel;

    explicit PendingTaskAdapter(std::shared_ptr<ViewModel> viewModel, QObject* parent = nullptr);
    ~PendingTaskAdapter() override;

    Q_INVOKABLE void dismissAlerts();
    Q_INVOKABLE void showDeleteAlert();
    Q_INVOKABLE void onSpecialAction();
    // A mode by its constant name (STAFF, ENGLISH, TRANSLATED); another name does nothing.
    Q_INVOKABLE void onTranslationMode(const QString& mode);
    // The location of the picker with this name.
    Q_INVOKABLE void onLocationSelected(const QString& name);
    // Deletes, then leaves with a debounced back step.
    Q_INVOKABLE void confirmDeleteAlert();
    // Each runs its handler, then leaves with a debounced back step.
    Q_INVOKABLE void onRepeatAction();
    Q_INVOKABLE void acknowledgePendingTask();
    Q_INVOKABLE void onConfirmSpecialAction();
    // The success dialog's finish: every dialog closes, then a debounced back step.
    Q_INVOKABLE void finishSuccess();
    // The quick actions for this request.
    Q_INVOKABLE void takeAction();
    // Puts the guest's name on the clipboard, and a success toast says so.
    Q_INVOKABLE void copyName();

private:
    using Handler = std::function<utility::Awaitable<void>(ViewModel&)>;
    // Runs `handler` in `scope`; when it returns normally and `leave` is set, the debounced back step.
    void run(utility::CoroutineScope& scope, Handler handler, bool leave);

    std::shared_ptr<ViewModel> m_viewModel;
    utility::CoroutineScope m_entryScope;
    utility::CoroutineScope m_screenScope;
};

}  // namespace tallyvane::ui
