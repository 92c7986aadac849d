#pragma once
// The detail view model of one pending request over the real client, poller and utility service (see
// PendingTasksFixture), with a translation service that answers at once and records what it was asked.

#include "core/services/IMLService.h"
#include "core/views/pending_task/PendingTaskViewModel.h"
#include "tests/fakes/FakeTranslator.h"
#include "tests/pending_tasks/PendingTasksFixture.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tallyvane::pending_tasks::testing {

// Answers every translation through `answer` (by default "es:" before each line) and records each call.
class RecordingTranslation : public services::IMLService {
public:
    struct Call {
        std::string text;
        std::string targetLangCode;
        bool operator==(const Call&) const = default;
    };

    utility::Awaitable<std::string> translateText(std::string text, std::string targetLangCode) override {
        calls.push_back({text, targetLangCode});
        if (onCall) onCall();
        co_return answer(text);
    }

    static std::string prefixLines(const std::string& text) {
        std::string out = "es:";
        for (char c : text) out += c == '\n' ? std::string("\nes:") : std::string(1, c);
        return out;
    }

    std::function<std::string(const std::string&)> answer = prefixLines;
    std::function<void()> onCall;
    std::vector<Call> calls;
};

inline models::RobotTask currentTaskOf(models::ActionIntent intent) {
    const auto fixed = utility::parseIso8601("2026-03-14T09:05:00Z").value();
    return models::RobotTask{.id = "task-7",
                             .status = models::RobotTaskStatus::Running,
                             .createdAt = fixed,
                             .location = models::Location{"Table 4", models::LocationType::TABLE},
                             .actionIntent = intent,
                             .canStartAt = fixed};
}

inline models::CustomerInfo guest() {
    return {.requestType = models::CustomerInfoType::DineIn, .name = "Quorrel", .count = 2};
}

// A request of `type` from robot "r-3", with the summary "Agua" / "Water".
inline models::PendingTask guestRequest(std::string id, models::PendingTaskType type,
                                        std::optional<models::CustomerInfo> info = guest(),
                                        std::optional<models::RobotTask> current = std::nullopt) {
    models::CustomerRequest request{.customerInfo = std::move(info),
                                    .summary = {.translateForCustomer = "Agua",
                                                .translateForStaff = "Agua",
                                                .translateToEnglish = "Water"},
                                    .context = "Guest asked for water"};
    return models::PendingTask{.id = std::move(id),
                               .robot = {.id = "r-3", .name = "Robot 3"},
                               .currentTask = std::move(current),
                               .customerRequest = std::move(request),
                               .type = type};
}

class PendingTaskFixture : public PendingTasksFixture {
public:
    using ViewModel = views::pending_task::PendingTaskViewModel;
    using State = views::pending_task::PendingTaskState;

    ~PendingTaskFixture() override {
        if (viewModel) viewModel->clear();
        viewModel.reset();
        settle();
    }

    // The view model of the request `id` as the screen gets it; `requests` go into AppState first.
    ViewModel& create(const std::string& id, std::vector<models::PendingTask> requests = {}) {
        if (!requests.empty()) appState.pendingTasks.setValue(std::move(requests));
        viewModel = std::make_unique<ViewModel>(
            views::PendingTaskView{id}, utilityService, client(), *mlService, translator, *m_poller, appState,
            *strings, [this] { return deviceLanguage; }, main.get_executor(), clock);
        settle();
        return *viewModel;
    }
    State state() const { return viewModel->state().value(); }

    bool inAppState(const std::string& id) const {
        for (const auto& task : appState.pendingTasks.value())
            if (task.id == id) return true;
        return false;
    }

    // Opens the follow-up's dialogs as the screen does: for a seating request the picker (once its tables
    // are in) and a chosen table, then the confirmation.
    void prepareFollowUp() {
        viewModel->onSpecialAction();
        if (state().showLocationAlert) {
            ASSERT_TRUE(settleUntil([&] { return !state().locations.empty(); }));
            const auto table = state().locations.front();
            viewModel->dismissAlerts();
            viewModel->onLocationSelected(table);
        }
        ASSERT_TRUE(state().showConfirmSendRequestAlert);
        viewModel->dismissAlerts();
    }

    void answerLocations(std::vector<models::Location> locations) {
        reply(ZorvClientMessageType::GetLocations, [locations](const ZorvClientMessage& asked) {
            return ZorvServerMessage{.id = asked.id,
                                     .type = ZorvServerMessageType::Locations,
                                     .locationsResponse = robotlink::LocationsResponse{locations}};
        });
    }
    void acceptRobotActionsWith(const std::string& robotName) {
        reply(ZorvClientMessageType::RunRobotAction, [robotName](const ZorvClientMessage& asked) {
            return ZorvServerMessage{.id = asked.id,
                                     .type = ZorvServerMessageType::RunRobotActionResponse,
                                     .runRobotActionResponse =
                                         robotlink::RunRobotActionResponse{{.id = "r-9", .name = robotName}}};
        });
    }

    std::string deviceLanguage = "es-MX";
    RecordingTranslation translation;
    // The translation service the view model gets.
    services::IMLService* mlService = &translation;
    fakes::FakeTranslator translator;
    // The string table the view model reads.
    const resources::IStringTable* strings = &m_strings;
    std::unique_ptr<ViewModel> viewModel;
};

}  // namespace tallyvane::pending_tasks::testing
