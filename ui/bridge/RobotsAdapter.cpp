#include "ui/bridge/RobotsAdapter.h"

#include "core/views/Navigator.h"
#include "ui/bridge/StateBinding.h"
#include "ui/bridge/ToastBinding.h"

#include <QPointer>

#include <optional>

namespace tallyvane::ui {

using views::robots::RobotCard;
using views::robots::RobotsState;

RobotsAdapter::RobotsAdapter(std::shared_ptr<ViewModel> viewModel, QObject* parent)
    : ViewModelAdapter(parent), m_viewModel(std::move(viewModel)) {
    const auto& state = m_viewModel->state();
    bindState(*this, state, {"robots", "cards", "navigateTo"});
    bindList(
        // By reference: each delivery compares the cards where they are rather than copying all of them.
        *this, "cards", state, [](const RobotsState& s) -> const std::vector<RobotCard>& { return s.cards; },
        [](const RobotCard& card) { return card.robotId; });
    // The route asked for is read when the flag rises; the move may be made later, once the entry is known.
    auto route = std::make_shared<std::optional<views::RobotTasksView>>();
    bindNavigationFlag(
        *this, state,
        [route](const RobotsState& s) {
            if (s.navigateTo) *route = s.navigateTo;
            return s.navigateTo.has_value();
        },
        [route](views::Navigator& navigator, std::uint64_t entryId) {
            const auto top = navigator.currentBackStackEntry();
            if (*route && top && top->id == entryId) navigator.navigateToScreen(**route);
        },
        [viewModel = std::weak_ptr<ViewModel>(m_viewModel)] {
            if (auto alive = viewModel.lock()) alive->onNavigationTaken();
        });
    bindToasts(*this, m_viewModel->snackbarError(), views::frame::BetterToastType::Error);
}

RobotsAdapter::~RobotsAdapter() = default;

void RobotsAdapter::onRefresh() {
    QPointer<RobotsAdapter> self(this);
    m_viewModel->onRefresh([self] {
        if (self) Q_EMIT self->refreshCompleted();
    });
}

void RobotsAdapter::toggleExpanded(const QString& robotId) {
    m_viewModel->toggleExpanded(robotId.toStdString());
}

void RobotsAdapter::onRobotClicked(const QString& robotId) {
    m_viewModel->onRobotClicked(robotId.toStdString());
}

}  // namespace tallyvane::ui
