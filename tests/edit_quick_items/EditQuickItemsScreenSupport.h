#pragma once
// The quick-items editor's page over its real adapter and view model, the real string tables and a real
// state store, everything on Qt's loop: the view model's main executor and its I/O executor are both the GUI
// thread's, so turning Qt's loop runs the checks and saves. Rounds are bounded, never timed.

#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "core/views/Navigator.h"
#include "tests/edit_quick_items/EditQuickItemsFixture.h"
#include "tests/fixtures/RenderCheck.h"
#include "tests/ui/GuiApp.h"
#include "ui/bridge/EditPickupDeliverQuickItemsAdapter.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/shell/AppShell.h"

#include <QQuickItem>
#include <QTest>

#include <chrono>
#include <functional>
#include <memory>
#include <variant>

namespace tallyvane::ui::testing {

class EditQuickItemsScreenFixture : public ::testing::Test {
protected:
    using ViewModel = views::edit_quick_items::EditPickupDeliverQuickItemsViewModel;

    ~EditQuickItemsScreenFixture() override {
        render.reset();
        delete adapter;
        if (viewModel) viewModel->clear();
        viewModel.reset();
        for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
    }

    void makeViewModel() {
        viewModel = std::make_shared<ViewModel>(utilityService, appState, resources, haptics, guiExecutor(),
                                                guiExecutor());
    }
    // Draws the page over the view model made so far, or a new one.
    void open(QSize size = {800, 600}) {
        if (!viewModel) makeViewModel();
        adapter = new EditPickupDeliverQuickItemsAdapter(viewModel);
        render = std::make_unique<fixtures::RenderCheck>(size);
        navigator.navigateToScreen(views::EditPickupDeliverQuickItemsView{});
        adapter->attachEntry(navigator, navigator.currentBackStackEntry()->id);
        ASSERT_TRUE(render->load(QUrl("qrc:/qt/qml/Tallyvane/screens/EditPickupDeliverQuickItemsView.qml"),
                                 {{"vm", QVariant::fromValue<QObject*>(adapter)}}));
        // The move here started the back button's debounce.
        now += std::chrono::seconds(1);
    }

    bool editorShown() const {
        return std::holds_alternative<views::EditPickupDeliverQuickItemsView>(
            navigator.currentBackStackEntry()->route);
    }

    // Turns Qt's loop without waiting for events, a bounded number of rounds.
    static bool pumpUntil(const std::function<bool()>& done, int rounds = 20000) {
        for (int i = 0; i < rounds && !done(); ++i) QCoreApplication::processEvents();
        return done();
    }
    static void pump() {
        for (int i = 0; i < 200; ++i) QCoreApplication::processEvents();
    }

    // The first visible item of the window (dialogs included) with this name, under `under` when given.
    QQuickItem* find(const QString& name, QQuickItem* under = nullptr) const {
        return fixtures::RenderCheck::findVisible(under ? under : render->window().contentItem(), name);
    }
    QQuickItem* waitFor(const QString& name, QQuickItem* under = nullptr) {
        QQuickItem* found = nullptr;
        pumpUntil([&] { return (found = find(name, under)) != nullptr; });
        return found;
    }
    void tap(QQuickItem* item) {
        ASSERT_NE(item, nullptr);
        const QPointF centre = item->mapToScene({item->width() / 2, item->height() / 2});
        QTest::mouseClick(&render->window(), Qt::LeftButton, {}, centre.toPoint());
    }

    QGuiApplication& app = guiApp();
    resources::Resources resources{resources::locateResourceRoot(), "en_US.UTF-8"};
    // Far from any earlier back step, so the first one is taken.
    std::chrono::nanoseconds now = std::chrono::hours(1);
    views::Navigator navigator{{}, nullptr, [this] { return now; }};
    AppShell shell{navigator, resources};
    tallyvane::app::AppState appState;
    views::edit_quick_items::testing::EditorUtilityService utilityService{appState};
    fixtures::FakeReorderHapticFeedback haptics;
    std::shared_ptr<ViewModel> viewModel;
    EditPickupDeliverQuickItemsAdapter* adapter = nullptr;
    std::unique_ptr<fixtures::RenderCheck> render;
};

}  // namespace tallyvane::ui::testing
