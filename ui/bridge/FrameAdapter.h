#pragma once
// The frame's adapter: the one frame state of the process (status row, connection banners, link band) as
// the QML singleton `Frame`, read by every screen's scaffold. Without a view model it shows the frame's
// defaults. Lives on the GUI thread.

// The view model's header reaches the core's event streams, whose emit() Qt's empty `emit` macro would eat
// in a file that included Qt first (the shell does).
#pragma push_macro("emit")
#undef emit
#include "core/views/frame/FrameViewModel.h"
#pragma pop_macro("emit")

#include "ui/bridge/ViewModelAdapter.h"

#include <memory>

namespace tallyvane::ui {

class FrameAdapter : public ViewModelAdapter {
    Q_OBJECT

public:
    using ViewModel = views::frame::FrameViewModel;

    explicit FrameAdapter(std::shared_ptr<views::frame::FrameViewModel> viewModel, QObject* parent = nullptr);
    ~FrameAdapter() override;

private:
    std::shared_ptr<views::frame::FrameViewModel> m_viewModel;
};

}  // namespace tallyvane::ui
