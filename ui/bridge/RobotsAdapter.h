#pragma once
// The robots overview's adapter: the count and the fetch flag as `state`, the cards as `lists.cards` (keyed
// by robot id, so a poll redraws only the cards that changed), the error texts as toasts, and a card's tap
// as the move to that robot's task queue. Lives on the GUI thread.

#include "core/views/robots/RobotsViewModel.h"
#include "ui/bridge/ViewModelAdapter.h"

#include <QString>

#include <memory>

namespace tallyvane::ui {

class RobotsAdapter : public ViewModelAdapter {
    Q_OBJECT

public:
    using ViewModel = views::robots::RobotsViewModel;

    explicit RobotsAdapter(std::shared_ptr<ViewModel> viewModel, QObject* parent = nullptr);
    ~RobotsAdapter() override;

    // A pull: fetches once; refreshCompleted() follows when the view model is done.
    Q_INVOKABLE void onRefresh();
    Q_INVOKABLE void toggleExpanded(const QString& robotId);
    Q_INVOKABLE void onRobotClicked(const QString& robotId);

signals:
    void refreshCompleted();

private:
    std::shared_ptr<ViewModel> m_viewModel;
};

}  // namespace tallyvane::ui
