/*
 * Runs the Qt Quick cases of tst_RequestScreens.qml from inside one GoogleTest test. The test
 * fills a world with three requests, wraps it in a probe and registers the probe as a QML
 * singleton, through which the cases get adapters, the current route and counts of sent messages.
 * One world and one probe serve the whole run. The probe has to be registered before
 * quick_test_main starts, and the detail view models are cleared once it has returned.
 */
#include "core/views/Routes.h"
#include "tests/request_screens/RequestScreensWorld.h"
#include "ui/bridge/PendingTaskAdapter.h"
#include "ui/bridge/PendingTasksAdapter.h"

#include <gtest/gtest.h>

#include <QtQuickTest/quicktest.h>
#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace tallyvane::request_screens {
namespace {

using models::PendingTaskType;

// What the Qt Quick tests reach of the world: the list's adapter on a real back stack, detail adapters of
// chosen requests, the route on top and the requests the robot server was sent.
class RequestScreensProbe : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* listAdapter READ listAdapter CONSTANT)

public:
    explicit RequestScreensProbe(RequestScreensWorld& world) : m_world(world) {
        views::Navigator& navigator = world.startNavigation();
        // A copy of the entry: its view model feeds the adapter and its id ties that adapter to
        // the same place on the back stack.
        const views::BackStackEntry list = *navigator.currentBackStackEntry();
        m_list = new ui::PendingTasksAdapter(
            std::dynamic_pointer_cast<RequestScreensWorld::ListViewModel>(list.viewModel), this);
        m_list->attachEntry(navigator, list.id);
    }

    QObject* listAdapter() const { return m_list; }

    // A detail of request `id`, its follow-up title read as blank when `blankFollowUpTitle` is set.
    Q_INVOKABLE QObject* detailAdapter(const QString& id, bool blankFollowUpTitle) {
        const resources::IStringTable* tables = m_world.strings;
        // The blanking table is in place only while makeDetail runs, then the usual one returns.
        // It is a member of the probe, so it outlives this call for a view model that keeps hold
        // of it.
        if (blankFollowUpTitle) m_world.strings = &m_blanking;
        auto viewModel = m_world.makeDetail(id.toStdString());
        m_world.strings = tables;
        // Kept so that clearDetails can reach every detail made during the run.
        m_detailViewModels.push_back(viewModel);
        return new ui::PendingTaskAdapter(viewModel, this);
    }

    Q_INVOKABLE QString currentRoute() const {
        return QString::fromStdString(views::routeText(m_world.navigator().currentBackStackEntry()->route));
    }

    Q_INVOKABLE void backToList() {
        // Pops until the navigator refuses, so the depth of the stack does not matter.
        while (m_world.navigator().tryPopBackStack(false)) {
        }
    }

    Q_INVOKABLE int sentOfType(const QString& type) const {
        int count = 0;
        for (const auto& message : m_world.client.sentMessages())
            count += utility::enumName(message.type) == type.toStdString();
        return count;
    }

    void clearDetails() {
        for (auto& viewModel : m_detailViewModels) viewModel->clear();
    }

private:
    RequestScreensWorld& m_world;
    BlankingStrings m_blanking{m_world.resources, {"go_to_entrance_to_seat_customer"}};
    ui::PendingTasksAdapter* m_list = nullptr;
    std::vector<std::shared_ptr<RequestScreensWorld::DetailViewModel>> m_detailViewModels;
};

TEST(RequestScreensQuickTest, PassesEveryCase) {
    RequestScreensWorld world;
    auto acknowledged = guestRequest("p-2", "Extra napkins", "Extra napkins");
    acknowledged.acknowledged = true;
    auto dineIn = guestRequest("p-3", "Mesa para dos", "Table for two", PendingTaskType::DineInRequest);
    dineIn.customerRequest.customerInfo =
        models::CustomerInfo{.requestType = models::CustomerInfoType::DineIn, .name = "Quorrel", .count = 2};
    world.setRequests({guestRequest("p-1", "Agua", "Water"), acknowledged, dineIn});
    RequestScreensProbe probe(world);
    // QML does not take ownership of the instance, so the probe must outlive the run.
    qmlRegisterSingletonInstance("Tallyvane.Testing", 1, 0, "RequestScreensProbe", &probe);

    std::string program = "tallyvane_request_screens_tests";
    std::string input = "-input";
    std::string file = std::string(TALLYVANE_REQUEST_SCREENS_QUICK_TESTS) + "/tst_RequestScreens.qml";
    // The module Tallyvane, from the resources (AppShell::prepareEngine).
    std::string import = "-import";
    std::string modules = "qrc:/qt/qml";
    // quick_test_main wants writable char pointers, hence the named strings. The array has six
    // entries, the last a null terminator, so the count passed is 6 - 1 = 5.
    std::vector<char*> argv{program.data(), input.data(),   file.data(),
                            import.data(),  modules.data(), nullptr};
    EXPECT_EQ(quick_test_main(static_cast<int>(argv.size()) - 1, argv.data(), "RequestScreens", nullptr), 0);
    probe.clearDetails();
}

}  // namespace
}  // namespace tallyvane::request_screens

#include "RequestScreensQuickTest.moc"
