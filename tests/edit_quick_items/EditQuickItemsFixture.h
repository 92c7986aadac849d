#pragma once
// The quick-items editor's view model over a real state store and the real string tables, with a utility
// service in memory that publishes what it stores, as the real one does. The view model runs on a main loop
// the test drives; the checks' text look-ups run on an I/O loop of their own, so a test can hold a check
// half-way (main turned, I/O not) and act meanwhile.

#include "core/app/AppState.h"
#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "core/utility/AsyncMutex.h"
#include "core/views/edit_quick_items/EditPickupDeliverQuickItemsViewModel.h"
#include "tests/fakes/FakeUtilityService.h"
#include "tests/fixtures/FakePermissions.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tallyvane::views::edit_quick_items::testing {

// Stores in memory and publishes the stored settings to the state store; counts the settings changes and
// can fail them, as a full disk would.
class EditorUtilityService : public fakes::FakeUtilityService {
public:
    explicit EditorUtilityService(tallyvane::app::AppState& appState) : m_appState(appState) {}

    utility::Awaitable<void> saveUserSettings(models::UserSettings userSettings) override {
        ++saveCalls;
        auto saving = FakeUtilityService::saveUserSettings(userSettings);
        co_await std::move(saving);
        m_appState.setUserSettings(userSettings);
    }
    utility::Awaitable<models::UserSettings> updateUserSettings(
        std::function<models::UserSettings(models::UserSettings)> change) override {
        ++updateCalls;
        if (beforeUpdate) beforeUpdate();
        auto updating = FakeUtilityService::updateUserSettings(std::move(change));
        auto settings = co_await std::move(updating);
        m_appState.setUserSettings(settings);
        co_return settings;
    }

    // What is stored, in this service and (unless `publish` is false) in the state store.
    void store(const models::UserSettings& stored, bool publish = true) {
        locked([&] {
            settings = stored;
            return 0;
        });
        if (publish) m_appState.setUserSettings(stored);
    }
    std::vector<std::string> storedItems() {
        return locked([&] { return settings.pickupDeliverQuickItems; });
    }

    // Runs as a settings change starts, on the caller's executor.
    std::function<void()> beforeUpdate;
    int saveCalls = 0;
    int updateCalls = 0;

private:
    tallyvane::app::AppState& m_appState;
};

class EditQuickItemsFixture : public ::testing::Test {
protected:
    using ViewModel = EditPickupDeliverQuickItemsViewModel;

    ~EditQuickItemsFixture() override {
        if (viewModel) viewModel->clear();
        viewModel.reset();
        settle();
    }

    void haveStoredItems(std::vector<std::string> items) {
        models::UserSettings settings;
        settings.pickupDeliverQuickItems = std::move(items);
        utilityService.store(settings);
    }

    void create() {
        viewModel = std::make_unique<ViewModel>(utilityService, appState, strings, haptics,
                                                mainLoop.get_executor(), ioLoop.get_executor());
        m_states = viewModel->state().subscribe(
            mainLoop.get_executor(),
            [this](const EditPickupDeliverQuickItemsState& s) { seen.push_back(s); });
        settle();
        seen.clear();
    }

    EditPickupDeliverQuickItemsState current() const { return viewModel->state().value(); }
    std::vector<QuickItemField> items() const { return current().pickupDeliverQuickItems; }
    std::vector<std::string> values() const {
        std::vector<std::string> texts;
        for (const QuickItemField& item : items()) texts.push_back(item.value);
        return texts;
    }
    std::int64_t idAt(std::size_t position) const { return items().at(position).id; }
    const QuickItemField* itemWithId(std::int64_t id) const {
        m_lookup = items();
        auto found = std::find_if(m_lookup.begin(), m_lookup.end(),
                                  [id](const QuickItemField& item) { return item.id == id; });
        return found == m_lookup.end() ? nullptr : &*found;
    }
    // The list as the screen hands it over, with these texts and fresh ids.
    std::vector<QuickItemField> listOf(const std::vector<std::string>& texts) {
        std::vector<QuickItemField> list;
        for (const std::string& text : texts)
            list.push_back(QuickItemField{.id = ++m_lastTestId, .value = text});
        return list;
    }

    // Turns only the main loop: a check started meanwhile waits for its texts on the I/O loop.
    void turnMain() {
        for (int round = 0; round < 100; ++round) {
            mainLoop.restart();
            if (mainLoop.poll() == 0) return;
        }
    }
    // Lets the I/O loop work one step at a time until the oldest waiting check is back on the main loop,
    // then turns the main loop: that check has answered, the later ones still wait.
    bool answerOldestCheck() {
        ioLoop.restart();
        for (int step = 0; step < 100 && ioLoop.run_one() > 0; ++step) {
            mainLoop.restart();
            if (mainLoop.poll_one() > 0) {
                turnMain();
                return true;
            }
        }
        return false;
    }
    // Runs both loops until neither has work.
    void settle() {
        for (int round = 0; round < 100; ++round) {
            mainLoop.restart();
            ioLoop.restart();
            if (mainLoop.poll() + ioLoop.poll() == 0) return;
        }
    }

    // The outcome of one onSave, started on the main loop.
    struct SaveOutcome {
        bool done = false;
        std::exception_ptr failure;
    };
    std::shared_ptr<SaveOutcome> startSave() {
        auto outcome = std::make_shared<SaveOutcome>();
        ViewModel* model = viewModel.get();
        boost::asio::co_spawn(
            mainLoop,
            [model, outcome]() -> utility::Awaitable<void> {
                try {
                    auto saving = model->onSave();
                    co_await std::move(saving);
                } catch (...) {
                    outcome->failure = std::current_exception();
                }
                outcome->done = true;
            },
            boost::asio::detached);
        return outcome;
    }
    std::shared_ptr<SaveOutcome> save() {
        auto outcome = startSave();
        settle();
        EXPECT_TRUE(outcome->done);
        return outcome;
    }
    static std::string messageOf(const std::exception_ptr& failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            return e.what();
        }
    }

    boost::asio::io_context mainLoop;
    boost::asio::io_context ioLoop;
    tallyvane::app::AppState appState;
    EditorUtilityService utilityService{appState};
    resources::Resources strings{resources::locateResourceRoot(), "en_US.UTF-8"};
    fixtures::FakeReorderHapticFeedback haptics;
    std::unique_ptr<ViewModel> viewModel;
    std::vector<EditPickupDeliverQuickItemsState> seen;

private:
    std::int64_t m_lastTestId = 1000;
    mutable std::vector<QuickItemField> m_lookup;
    utility::ObservableValue<EditPickupDeliverQuickItemsState>::Subscription m_states;
};

}  // namespace tallyvane::views::edit_quick_items::testing
