#pragma once
// The frame's adapter: the one frame state of the process (status row, connection banners, link band) as
// the QML singleton `Frame`, read by every screen's scaffold. Without a view model it shows the frame's
// defaults. Lives on the GUI thread.

#include "core/views/frame/FrameViewModel.h"

#include "ui/bridge/HandedOver.h"
#include "ui/bridge/ViewModelAdapter.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

class QQmlEngine;

namespace tallyvane::ui {

class FrameAdapter : public tallyvane::ui::ViewModelAdapter {
    Q_OBJECT
    QML_NAMED_ELEMENT(Frame)
    QML_SINGLETON

public:
    // The QML singleton `Frame`: the object the shell handed over (handedOver<FrameAdapter>()).
    static FrameAdapter* create(QQmlEngine*, QJSEngine* engine) {
        return handedOverTo<FrameAdapter>(engine, "Frame");
    }

    using ViewModel = views::frame::FrameViewModel;

    explicit FrameAdapter(std::shared_ptr<views::frame::FrameViewModel> viewModel, QObject* parent = nullptr);
    ~FrameAdapter() override;

    Q_INVOKABLE void dismissMessage();

private:
    std::shared_ptr<views::frame::FrameViewModel> m_viewModel;
};

}  // namespace tallyvane::ui
