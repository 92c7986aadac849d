#pragma once
// Binds a view model to its adapter. Each binding delivers on the GUI thread, whichever thread published,
// and lives as long as the adapter. Call on the GUI thread.
// - bindState: the state record as `state`, the current record at once, then every new one; members shown
//   as keyed lists are left out of the map.
// - bindList: a list member as the keyed list model `lists.<name>`.
// - bindNavigationFlag: a flag that asks for a move; each time it turns true the move is made once and the
//   view model is told it was taken.
// - bindEvents: an event stream as the adapter's `event(name, value)` signal, collected only while the
//   entry is at least started (an event meanwhile is lost, as the stream keeps none).

#include "core/utility/EventStream.h"

#include "core/utility/CoroutineScope.h"
#include "core/utility/ObservableValue.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/KeyedListModel.h"
#include "ui/bridge/VariantConversion.h"
#include "ui/bridge/ViewModelAdapter.h"

#include <QPointer>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tallyvane::ui {

template <class State>
void bindState(ViewModelAdapter& adapter, const utility::ObservableValue<State>& state,
               std::initializer_list<std::string_view> listedMembers = {}) {
    std::vector<std::string_view> skipped(listedMembers);
    adapter.setState(toVariantMap(state.value(), skipped));
    QPointer<ViewModelAdapter> target(&adapter);
    auto subscription = std::make_shared<typename utility::ObservableValue<State>::Subscription>(
        state.subscribe(guiExecutor(), [target, skipped](const State& value) {
            if (target) target->setState(toVariantMap(value, skipped));
        }));
    adapter.keep(std::move(subscription));
}

// `listOf(state)` gives the list, `keyOf(record)` a record's id.
template <class State, class ListOf, class KeyOf>
void bindList(ViewModelAdapter& adapter, const QString& name, const utility::ObservableValue<State>& state,
              ListOf listOf, KeyOf keyOf) {
    auto* model = new KeyedListModel(&adapter);
    model->setRecords(listOf(state.value()), keyOf);
    adapter.addList(name, model);
    QPointer<KeyedListModel> target(model);
    auto subscription = std::make_shared<typename utility::ObservableValue<State>::Subscription>(
        state.subscribe(guiExecutor(), [target, listOf, keyOf](const State& value) {
            if (target) target->setRecords(listOf(value), keyOf);
        }));
    adapter.keep(std::move(subscription));
}

// `flagOf(state)` is the flag; `taken()` tells the view model the move was made.
template <class State, class FlagOf>
void bindNavigationFlag(ViewModelAdapter& adapter, const utility::ObservableValue<State>& state,
                        FlagOf flagOf, ViewModelAdapter::Move move, std::function<void()> taken) {
    QPointer<ViewModelAdapter> target(&adapter);
    auto raised = std::make_shared<bool>(false);
    auto subscription = std::make_shared<typename utility::ObservableValue<State>::Subscription>(
        state.subscribe(guiExecutor(), [target, raised, flagOf, move, taken](const State& value) {
            const bool now = flagOf(value);
            const bool turnedTrue = now && !*raised;
            *raised = now;
            if (target && turnedTrue) target->requestMove(move, taken);
        }));
    adapter.keep(std::move(subscription));
}

template <class Event>
void bindEvents(ViewModelAdapter& adapter, const QString& name, const utility::EventStream<Event>& stream) {
    auto scope = std::make_shared<utility::CoroutineScope>(guiExecutor(), "events " + name.toStdString());
    auto job = std::make_shared<utility::Job>();
    QPointer<ViewModelAdapter> target(&adapter);
    adapter.whileStarted(
        [scope, job, target, name, &stream] {
            *job = scope->launch([target, name, &stream]() -> utility::Awaitable<void> {
                auto collecting = stream.collect([target, name](Event event) {
                    if (target) Q_EMIT target->event(name, toVariant(event));
                });
                co_await std::move(collecting);
            });
        },
        [job] { job->cancel(); });
    adapter.keep(std::move(scope));
}

}  // namespace tallyvane::ui
