/*
 * Binds the shared frame state to QML when there is a view model, and otherwise publishes a
 * default FrameState once and ignores dismissals.
 */
#include "ui/bridge/FrameAdapter.h"

#include "ui/bridge/StateBinding.h"
#include "ui/bridge/VariantConversion.h"

namespace tallyvane::ui {

FrameAdapter::FrameAdapter(std::shared_ptr<views::frame::FrameViewModel> viewModel, QObject* parent)
    : ViewModelAdapter(parent), m_viewModel(std::move(viewModel)) {
    if (m_viewModel)
        bindState(*this, m_viewModel->state());
    else
        setState(toVariantMap(views::frame::FrameState{}));
}

FrameAdapter::~FrameAdapter() = default;

void FrameAdapter::dismissMessage() {
    if (m_viewModel) m_viewModel->dismissMessage();
}

}  // namespace tallyvane::ui
