#pragma once
// Binds a view model's observable state to its adapter: the current record at once, then every new record
// converted on and delivered to the GUI thread, whichever thread published it. Call on the GUI thread.

#include "core/utility/ObservableValue.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/VariantConversion.h"
#include "ui/bridge/ViewModelAdapter.h"

#include <QPointer>

#include <memory>

namespace tallyvane::ui {

template <class State>
void bindState(ViewModelAdapter& adapter, const utility::ObservableValue<State>& state) {
    adapter.setState(toVariantMap(state.value()));
    QPointer<ViewModelAdapter> target(&adapter);
    auto subscription = std::make_shared<typename utility::ObservableValue<State>::Subscription>(
        state.subscribe(guiExecutor(), [target](const State& value) {
            if (target) target->setState(toVariantMap(value));
        }));
    adapter.keep(std::move(subscription));
}

}  // namespace tallyvane::ui
