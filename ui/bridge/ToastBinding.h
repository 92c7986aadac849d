#pragma once
// Binds a view model's stream of toast texts to its adapter's `toast(type, text)` signal through the core's
// toast feed: debounced, and taken only while the adapter's entry is at least started. Call on the GUI
// thread; the binding lives as long as the adapter, the stream as long as the view model.

#include "core/utility/EventStream.h"

#include "core/utility/IClock.h"
#include "core/utility/SystemClock.h"
#include "core/views/frame/ToastFeed.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/VariantConversion.h"
#include "ui/bridge/ViewModelAdapter.h"

#include <QPointer>

#include <memory>
#include <string>

namespace tallyvane::ui {

inline void bindToasts(ViewModelAdapter& adapter, const utility::EventStream<std::string>& messages,
                       views::frame::BetterToastType type,
                       utility::IClock& clock = utility::SystemClock::instance(),
                       views::frame::ToastFeed::Options options = {}) {
    QPointer<ViewModelAdapter> target(&adapter);
    auto feed = std::make_shared<views::frame::ToastFeed>(
        messages, type, guiExecutor(), clock,
        [target](const views::frame::Toast& toast) {
            if (target)
                Q_EMIT target->toast(toVariant(toast.type).toString(), QString::fromStdString(toast.text));
        },
        options);
    adapter.whileStarted([feed] { feed->start(); }, [feed] { feed->stop(); });
    adapter.keep(std::move(feed));
}

}  // namespace tallyvane::ui
