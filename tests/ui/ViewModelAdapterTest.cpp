/*
 * Checks how view model state reaches QML: first the conversion of a C++ record into a
 * QVariantMap, then its delivery to an adapter. The sample types cover the kinds of field the
 * conversion handles, and SampleViewModel changes one of them. Changes go through guiExecutor(),
 * so they reach the adapter only when the GUI thread processes events; both adapter tests rely on
 * that, one to receive a change from a worker thread and one to remove the adapter in time.
 */
#include "core/utility/Instant.h"
#include "core/views/ViewModelWithLifecycle.h"
#include "tests/ui/GuiApp.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/StateBinding.h"
#include "ui/bridge/VariantConversion.h"

#include <gtest/gtest.h>
#include <boost/describe.hpp>

#include <QEventLoop>
#include <QThread>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tallyvane::ui {
namespace sample {

enum class Mood { Calm, Busy };
// Gives the conversion the enumerators' names, so that Busy arrives in QML as "Busy" and not as a
// number.
BOOST_DESCRIBE_ENUM(Mood, Calm, Busy)

struct Item {
    std::string name;
    std::int64_t id = 0;
    bool operator==(const Item&) const = default;
};
BOOST_DESCRIBE_STRUCT(Item, (), (name, id))

struct SampleState {
    std::vector<Item> items;
    std::optional<std::string> note;
    std::optional<Item> selected;
    Mood mood = Mood::Calm;
    std::int64_t big = 0;
    int small = 0;
    double ratio = 0;
    bool flag = false;
    utility::Instant at{};
    std::map<std::string, int> counts;
    bool operator==(const SampleState&) const = default;
};
// The conversion knows only the members listed here, so a new field must be added to this list as
// well to appear in the map.
BOOST_DESCRIBE_STRUCT(SampleState, (), (items, note, selected, mood, big, small, ratio, flag, at, counts))

class SampleViewModel : public views::ViewModelWithState<SampleState> {
public:
    using ViewModelWithState::ViewModelWithState;
    void setSmall(int value) {
        updateState([value](SampleState& s) { s.small = value; });
    }
};

}  // namespace sample

namespace {

using sample::Item;
using sample::Mood;
using sample::SampleState;

TEST(VariantConversionTest, ConvertsANestedRecord) {
    SampleState state;
    // The first id is 2^53 + 1, the smallest positive integer a double cannot hold: as a
    // JavaScript number it would become 9007199254740992. So 64-bit values are expected as
    // strings, while an int stays a number.
    state.items = {{"tray", 9'007'199'254'740'993}, {"cup", 2}};
    state.selected = Item{"tray", 1};
    state.mood = Mood::Busy;
    state.big = -9'223'372'036'854'775'807;
    state.small = 7;
    state.ratio = 0.5;
    state.flag = true;
    // The last three digits, 123, must come back as the fraction ".123" of the text.
    state.at = utility::Instant{std::chrono::milliseconds(1'700'000'000'123)};
    state.counts = {{"a", 1}};

    QVariantMap map = toVariantMap(state);

    QVariantList items = map.value("items").toList();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].toMap().value("name").toString(), "tray");
    EXPECT_EQ(items[0].toMap().value("id"), QVariant(QString("9007199254740993")));
    EXPECT_TRUE(map.value("note").isNull());
    // value() gives a null variant for an absent key too, so the line above would also pass if
    // `note` had been dropped.
    EXPECT_TRUE(map.contains("note"));
    EXPECT_EQ(map.value("selected").toMap().value("id"), QVariant(QString("1")));
    EXPECT_EQ(map.value("mood"), QVariant(QString("Busy")));
    EXPECT_EQ(map.value("big"), QVariant(QString("-9223372036854775807")));
    EXPECT_EQ(map.value("small"), QVariant(7));
    EXPECT_EQ(map.value("ratio"), QVariant(0.5));
    EXPECT_EQ(map.value("flag"), QVariant(true));
    EXPECT_EQ(map.value("at"), QVariant(QString("2023-11-14T22:13:20.123Z")));
    EXPECT_EQ(map.value("counts").toMap().value("a"), QVariant(1));
    // One key for each of the ten members of SampleState, with none added.
    EXPECT_EQ(map.size(), 10);
}

TEST(ViewModelAdapterTest, DeliversAChangeMadeOnAWorkerThreadOnTheGuiThread) {
    QGuiApplication& app = guiApp();
    sample::SampleViewModel viewModel(guiExecutor());
    ViewModelAdapter adapter;
    bindState(adapter, viewModel.state());
    // Binding delivers the current state at once, before any event is processed.
    EXPECT_EQ(adapter.state().value("small"), QVariant(0));

    QThread* deliveredOn = nullptr;
    QEventLoop loop;
    // Connected after bindState, so the first delivery does not count and only the worker's change
    // can end the loop.
    QObject::connect(&adapter, &ViewModelAdapter::stateChanged, &adapter, [&] {
        deliveredOn = QThread::currentThread();
        loop.quit();
    });
    std::thread worker([&] { viewModel.setSmall(42); });
    // Joined before the loop starts, so the change is already made but its delivery still waits in
    // the GUI thread's queue; exec() then runs it, and the handler's quit() ends the loop.
    worker.join();
    loop.exec();

    EXPECT_EQ(deliveredOn, app.thread());
    EXPECT_EQ(adapter.state().value("small"), QVariant(42));
}

TEST(ViewModelAdapterTest, AnAdapterGoneBeforeDeliveryReceivesNothing) {
    guiApp();
    sample::SampleViewModel viewModel(guiExecutor());
    auto adapter = std::make_unique<ViewModelAdapter>();
    bindState(*adapter, viewModel.state());
    // The order matters: the change is queued while the adapter is alive, and the adapter is
    // destroyed before any event can deliver it.
    viewModel.setSmall(1);
    adapter.reset();
    // The queued delivery finds no adapter and does nothing.
    QCoreApplication::processEvents();
    // A second pass, for anything the first one may have queued.
    QCoreApplication::processEvents();
    // The view model holds the new value regardless, so only the delivery was dropped.
    EXPECT_EQ(viewModel.state().value().small, 1);
}

}  // namespace
}  // namespace tallyvane::ui
