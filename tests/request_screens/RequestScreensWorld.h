#pragma once
// The two request screens with their real view models and adapters over in-memory services: a scriptable
// robot-server client, a poller the test reports through, a utility service with fixed locations and the
// real string tables. The view models run on the GUI executor, as in the app, and their timers on a manual
// clock; a navigator builds them for its routes, so an adapter's moves land on a real back stack. GUI thread
// only.

#include "core/app/AppState.h"
#include "core/resources/IStringTable.h"
#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "core/services/IMLService.h"
#include "core/utility/Instant.h"
#include "core/utility/ManualClock.h"
#include "core/views/Navigator.h"
#include "core/views/pending_task/PendingTaskViewModel.h"
#include "core/views/pending_tasks/PendingTasksViewModel.h"
#include "tests/fakes/FakeMultiRobotComsClient.h"
#include "tests/fakes/FakePollPendingTasksService.h"
#include "tests/fakes/FakeTranslator.h"
#include "tests/fakes/FakeUtilityService.h"
#include "tests/fixtures/FakePermissions.h"
#include "tests/ui/GuiApp.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/shell/AppShell.h"

#include <QList>
#include <QQuickItem>
#include <QString>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tallyvane::request_screens {

// Answers each text with "es:" before it; while `hold` is set a translation waits until the clock has moved
// a day, which no test does.
class StubTranslation : public services::IMLService {
public:
    explicit StubTranslation(utility::IClock& clock) : m_clock(clock) {}

    utility::Awaitable<std::string> translateText(std::string text, std::string) override {
        if (hold) {
            auto waiting = m_clock.sleepFor(std::chrono::hours(24));
            co_await std::move(waiting);
        }
        co_return "es:" + text;
    }

    bool hold = false;

private:
    utility::IClock& m_clock;
};

// The real tables, with the listed keys read as a blank text.
class BlankingStrings : public resources::IStringTable {
public:
    BlankingStrings(const resources::IStringTable& tables, std::vector<std::string> blankKeys)
        : m_tables(tables), m_blankKeys(std::move(blankKeys)) {}

    std::string getString(const resources::StringResource& resource,
                          const std::vector<std::string>& args) const override {
        if (std::find(m_blankKeys.begin(), m_blankKeys.end(), resource.key) != m_blankKeys.end()) return " ";
        return m_tables.getString(resource, args);
    }

private:
    const resources::IStringTable& m_tables;
    std::vector<std::string> m_blankKeys;
};

// A request of `type` with the staff and English summaries given, made at a fixed time.
inline models::PendingTask guestRequest(
    std::string id, std::string staffSummary, std::string englishSummary,
    models::PendingTaskType type = models::PendingTaskType::GenericRequest) {
    models::PendingTask task;
    task.id = std::move(id);
    task.createdAt = utility::parseIso8601("2026-03-14T09:05:00Z").value();
    task.robot = {.id = "r-3", .name = "Robot 3"};
    task.customerRequest.summary = {.translateForCustomer = staffSummary,
                                    .translateForStaff = staffSummary,
                                    .translateToEnglish = std::move(englishSummary)};
    task.type = type;
    return task;
}

// The shown items named `objectName` under `root`, dialogs included when `root` is the window's content item.
inline QList<QQuickItem*> shownItems(QQuickItem* root, const QString& objectName) {
    QList<QQuickItem*> found;
    if (!root || !root->isVisible()) return found;
    if (root->objectName() == objectName) found.push_back(root);
    for (QQuickItem* child : root->childItems()) found += shownItems(child, objectName);
    return found;
}

class RequestScreensWorld {
public:
    using ListViewModel = views::pending_tasks::PendingTasksViewModel;
    using DetailViewModel = views::pending_task::PendingTaskViewModel;

    // `locale`: the language of the tables and of every page drawn, fixed for the world's life.
    explicit RequestScreensWorld(std::string_view locale = "en_US.UTF-8")
        : resources{resources::locateResourceRoot(), locale} {
        utility.locked([this] {
            utility.locations = {{"Table 1", models::LocationType::TABLE},
                                 {"Table 2", models::LocationType::TABLE}};
        });
    }

    // A cleared view model's waits on the clock end on the GUI executor, after the clock's timer thread has
    // reported the cancellation: they must end while the clock is still there.
    ~RequestScreensWorld() {
        m_navigator.reset();
        ui::processUntil([this] { return clock.sleeperCount() == 0; });
    }
    RequestScreensWorld(const RequestScreensWorld&) = delete;
    RequestScreensWorld& operator=(const RequestScreensWorld&) = delete;

    // Puts the requests into AppState and lets the view models take them in.
    // The venue's requests as its server's reply leaves them.
    void setRequests(std::vector<models::PendingTask> requests) {
        appState.pendingTasks.setValue(std::move(requests));
        appState.pendingTasksLoaded.setValue(true);
        settle();
    }

    // Runs what the GUI executor has ready.
    static void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    std::shared_ptr<ListViewModel> makeList() {
        return std::make_shared<ListViewModel>(client, poller, appState, notifications, ui::guiExecutor(),
                                               clock);
    }
    std::shared_ptr<DetailViewModel> makeDetail(const std::string& id) {
        return std::make_shared<DetailViewModel>(
            views::PendingTaskView{id}, utility, client, translation, translator, poller, appState, *strings,
            [this] { return deviceLanguage; }, ui::guiExecutor(), clock);
    }

    // Starts the back stack at the list; the navigator builds each screen's view model.
    views::Navigator& startNavigation() {
        m_navigator = std::make_unique<views::Navigator>(
            [this](const views::Route& route) -> std::shared_ptr<views::ViewModelWithLifecycle> {
                if (std::holds_alternative<views::PendingTasksView>(route)) return makeList();
                if (const auto* detail = std::get_if<views::PendingTaskView>(&route))
                    return makeDetail(detail->pendingTaskId);
                return nullptr;
            },
            nullptr, &views::Navigator::steadyNow, views::PendingTasksView{});
        m_navigator->setHostResumed(true);
        settle();
        return *m_navigator;
    }
    views::Navigator& navigator() { return *m_navigator; }

    QGuiApplication& app = ui::guiApp();
    resources::Resources resources{resources::locateResourceRoot(), "en_US.UTF-8"};
    const resources::IStringTable* strings = &resources;
    app::AppState appState;
    utility::ManualClock clock;
    fakes::FakeMultiRobotComsClient client;
    fakes::FakePollPendingTasksService poller;
    fakes::FakeUtilityService utility;
    StubTranslation translation{clock};
    fakes::FakeTranslator translator;
    fixtures::FakeNotificationPermission notifications;
    std::string deviceLanguage = "es-MX";

private:
    // The shell registers the QML module; its own navigator shows nothing.
    views::Navigator m_shellNavigator{{}, nullptr};

public:
    ui::AppShell shell{m_shellNavigator, resources};

private:
    // Last: its view models go before the services they use.
    std::unique_ptr<views::Navigator> m_navigator;
};

}  // namespace tallyvane::request_screens
