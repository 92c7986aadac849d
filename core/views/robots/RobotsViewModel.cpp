#include "core/views/robots/RobotsViewModel.h"

#include "core/models/StringKeys.h"
#include "core/utility/ClientDisconnectedException.h"
#include "core/utility/CoroutineScope.h"
#include "core/utility/ExceptionKind.h"
#include "core/utility/FailureOf.h"
#include "core/utility/JsonEnum.h"
#include "core/utility/Log.h"
#include "core/utility/RandomId.h"
#include "core/utility/TextForm.h"
#include "core/utility/Utility.h"
#include "core/views/robots/RobotCardRows.h"

#include <boost/asio/cancellation_state.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace tallyvane::views::robots {

using robotlink::ZorvClientConnectionStatusEnum;
using robotlink::ZorvClientMessage;
using robotlink::ZorvClientMessageType;
using robotlink::ZorvServerMessage;
using robotlink::ZorvServerMessageType;
using utility::Awaitable;
using utility::Log;

std::string RobotsState::textForm() const {
    return "RobotsState(numRobots=" + std::to_string(numRobots) + ", robots=" + utility::toText(robots) +
           ", refreshingData=" + (refreshingData ? "true" : "false") + ")";
}

struct RobotsViewModel::Core {
    Core(robotlink::IMultiRobotComsClient& robotClient, app::AppState& store,
         const resources::IStringTable& texts, utility::CoroutineContextProvider executors,
         utility::IClock& time, Options durations)
        : client(robotClient),
          appState(store),
          strings(texts),
          contexts(std::move(executors)),
          clock(time),
          options(durations),
          lifetimeScope(utility::getNewCoroutineScope(contexts.io, "RobotsViewModel")),
          pollScope(utility::getNewCoroutineScope(contexts.io, "RobotsViewModel poll")) {}

    // One atomic change of the state, its edit made on a copy and made again on a newer record when another
    // change came first (as editCopy does); a change of the cards counts up their version.
    template <typename Edit>
    void updateState(Edit edit) {
        for (;;) {
            const auto current = state.snapshot();
            RobotsState next = *current;
            edit(next);
            stampCards(*current, next);
            if (state.compareAndSet(current, std::move(next))) return;
        }
    }

    // A card equal to the one before it at its place keeps its version; any other takes the new one.
    static void stampCards(const RobotsState& before, RobotsState& next) {
        const std::uint64_t version = before.cardsVersion + 1;
        bool changed = next.cards.size() != before.cards.size();
        next.cardVersions.resize(next.cards.size());
        for (std::size_t i = 0; i < next.cards.size(); ++i) {
            const bool same =
                i < before.cards.size() && i < before.cardVersions.size() && next.cards[i] == before.cards[i];
            next.cardVersions[i] = same ? before.cardVersions[i] : version;
            changed = changed || !same;
        }
        if (changed) next.cardsVersion = version;
    }

    RobotCard cardOf(const models::Robot& robot, bool followed, utility::Instant now) const {
        return robotCard(robot, followed ? waitLocationText(robot, now, strings).text : std::string(),
                         strings);
    }

    bool followed(const std::string& robotId) const {
        std::lock_guard lock(watchMutex);
        return watchers.contains(robotId);
    }

    bool anyFollowed() const {
        std::lock_guard lock(watchMutex);
        return !watchers.empty();
    }

    void setWatched(const std::string& robotId, bool watching) {
        std::lock_guard lock(watchMutex);
        if (watching) {
            ++watchers[robotId];
            return;
        }
        auto found = watchers.find(robotId);
        if (found != watchers.end() && --found->second <= 0) watchers.erase(found);
    }

    // Replaces the robots of `s` and their cards. A card whose robot is unchanged at the same place is kept
    // as it is unless its line follows the clock or carries a line nobody follows any more, so a reply that
    // changes one robot works out one card. The followers are read inside the edit: one who comes while a
    // reply is worked out changes the state first, and the reply's edit is then made again.
    void setRobotsAndCards(RobotsState& s, std::vector<models::Robot> robots) const {
        const auto now = clock.now();
        std::string languageSample = strings.getString(models::keys::unknown);
        const bool sameLanguage = languageSample == s.cardsLanguageSample;
        std::vector<RobotCard> cards;
        cards.reserve(robots.size());
        for (std::size_t i = 0; i < robots.size(); ++i) {
            const models::Robot& robot = robots[i];
            const bool follows = followed(robot.id);
            const bool unchanged = sameLanguage && i < s.robots.size() && i < s.cards.size() &&
                                   s.robots[i] == robot && s.cards[i].robotId == robot.id;
            const bool kept = unchanged && !follows && waitLocationOf(s.cards[i]).empty();
            cards.push_back(kept ? s.cards[i] : cardOf(robot, follows, now));
        }
        s.cards = std::move(cards);
        s.robots = std::move(robots);
        s.cardsLanguageSample = std::move(languageSample);
    }

    // Works out again every card whose line is followed, and clears the line of a card nobody follows.
    void refreshWaitLocations() {
        updateState([this](RobotsState& s) {
            const auto now = clock.now();
            for (std::size_t i = 0; i < s.cards.size() && i < s.robots.size(); ++i) {
                const bool follows = followed(s.robots[i].id);
                if (follows || !waitLocationOf(s.cards[i]).empty())
                    s.cards[i] = cardOf(s.robots[i], follows, now);
            }
        });
    }

    void updateStateFromAppState() {
        const std::vector<models::Robot> robots = appState.getRobots();
        updateState([&](RobotsState& s) {
            s.numRobots = static_cast<std::int32_t>(robots.size());
            setRobotsAndCards(s, robots);
        });
    }

    void setRefreshing(bool refreshing) {
        updateState([refreshing](RobotsState& s) { s.refreshingData = refreshing; });
    }

    Awaitable<void> getRobots() {
        if (client.getClientConnectionStatus() != ZorvClientConnectionStatusEnum::CONNECTED) co_return;
        setRefreshing(true);
        // A reply that comes once the venue's data was forgotten belongs to the venue left behind.
        const std::uint64_t venue = appState.venueDataGeneration.value();
        std::exception_ptr failure;
        try {
            ZorvClientMessage request{.id = utility::generateRandomId(),
                                      .type = ZorvClientMessageType::GetRobots};
            auto sending = client.sendMessageToServer(std::move(request), true);
            std::optional<ZorvServerMessage> reply = co_await std::move(sending);
            if (!reply) throw std::runtime_error(strings.getString(models::keys::response_is_null));
            if (reply->type != ZorvServerMessageType::Robots)
                throw std::runtime_error(strings.getString(models::keys::unexpected_response_type,
                                                           {std::string(utility::enumName(reply->type))}));
            if (!reply->robotsResponse)
                throw std::runtime_error(strings.getString(models::keys::response_is_null));
            std::vector<models::Robot> robots = std::move(reply->robotsResponse->robots);
            Log::i("Robots from RobotsViewModel: " + std::to_string(robots.size()));
            if (appState.venueDataGeneration.value() == venue)
                appState.setRobots(std::move(robots), "RobotsViewModel.getRobots()");
            updateStateFromAppState();
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            Log::e(utility::readableMessage(failure), failure);
            // The state is read in place: once this fetch is cancelled, awaiting another coroutine throws at
            // once and the flag below would stay up.
            const auto cancellation = co_await boost::asio::this_coro::cancellation_state;
            const bool cancelled = utility::isCancellation(failure) ||
                                   cancellation.cancelled() != boost::asio::cancellation_type::none;
            if (!cancelled && !utility::isFailureOf<utility::ClientDisconnectedException>(failure)) {
                try {
                    auto showing = snackbarError.emit(utility::readableMessage(failure));
                    co_await std::move(showing);
                } catch (...) {
                    // Only a cancellation ends the emission early; the flag below is cleared all the same.
                }
            }
        }
        setRefreshing(false);
    }

    // `stopped` is this loop's own flag: a wake-up already queued when the loop is cancelled must not start
    // another fetch.
    Awaitable<void> pollLoop(std::shared_ptr<std::atomic<bool>> stopped) {
        try {
            while (!stopped->load()) {
                auto fetching = getRobots();
                co_await std::move(fetching);
                if (stopped->load()) break;
                co_await clock.sleepFor(options.pollingInterval);
            }
        } catch (...) {
            // Whatever ends the loop ends it quietly.
        }
    }

    void cancelPolling() {
        pollStopped->store(true);
        pollScope.cancel();
        pollScope = utility::getNewCoroutineScope(contexts.io, "RobotsViewModel poll");
        pollStopped = std::make_shared<std::atomic<bool>>(false);
    }

    robotlink::IMultiRobotComsClient& client;
    app::AppState& appState;
    const resources::IStringTable& strings;
    const utility::CoroutineContextProvider contexts;
    utility::IClock& clock;
    const Options options;

    utility::ObservableValue<RobotsState> state;
    utility::EventStream<std::string> snackbarError;
    // Work started by the user; it ends with the view model, not with a pause.
    utility::CoroutineScope lifetimeScope;
    // The polling loop; replaced at every resume and pause, on the main executor only.
    utility::CoroutineScope pollScope;
    std::shared_ptr<std::atomic<bool>> pollStopped = std::make_shared<std::atomic<bool>>(false);
    // The robots whose wait-location line open cards follow, each with the number of cards that follow it.
    // Written on the main executor, read wherever the cards are made.
    mutable std::mutex watchMutex;
    std::map<std::string, int, std::less<>> watchers;
};

RobotsViewModel::RobotsViewModel(robotlink::IMultiRobotComsClient& multiRobotComsService,
                                 app::AppState& appState, const resources::IStringTable& strings,
                                 utility::CoroutineContextProvider contexts, utility::IClock& clock,
                                 Options options)
    : ViewModelWithLifecycle(contexts.main),
      m_core(std::make_shared<Core>(multiRobotComsService, appState, strings, contexts, clock, options)),
      m_waitLocationTicker(contexts.main, clock, options.waitLocationPeriod.count(),
                           options.waitLocationPeriod.count(), [this] {
                               // The timer never ticks after the view model cancelled it on the way out.
                               m_core->refreshWaitLocations();
                               updateWaitLocationTicker();
                           }) {
    onCreate();
    updateStateFromAppState();
    // The robots of a venue left behind go from the cards at once, whether the screen is shown or not.
    m_venueSubscription = appState.venueDataGeneration.subscribe(
        contexts.main, [core = std::weak_ptr<Core>(m_core)](std::uint64_t) {
            if (auto alive = core.lock()) alive->updateStateFromAppState();
        });
}

RobotsViewModel::~RobotsViewModel() {
    m_venueSubscription.cancel();
    m_waitLocationTicker.cancel();
    m_core->pollStopped->store(true);
    m_core->pollScope.cancel();
    m_core->lifetimeScope.cancel();
}

const utility::ObservableValue<RobotsState>& RobotsViewModel::state() const {
    return m_core->state;
}

const utility::EventStream<std::string>& RobotsViewModel::snackbarError() const {
    return m_core->snackbarError;
}

void RobotsViewModel::onDestroy() {
    ViewModelWithLifecycle::onDestroy();
    m_resumed = false;
    updateWaitLocationTicker();
    m_core->cancelPolling();
    m_core->lifetimeScope.cancel();
}

void RobotsViewModel::onPause() {
    ViewModelWithLifecycle::onPause();
    m_resumed = false;
    updateWaitLocationTicker();
    cancelPollDataTimer();
}

void RobotsViewModel::onResume() {
    ViewModelWithLifecycle::onResume();
    m_resumed = true;
    updateStateFromAppState();
    startPollDataTimer();
    updateWaitLocationTicker();
}

void RobotsViewModel::onRefresh(std::function<void()> onComplete) {
    auto core = m_core;
    core->lifetimeScope.launch([core, onComplete = std::move(onComplete)]() -> Awaitable<void> {
        co_await core->clock.sleepFor(core->options.refreshDelay);
        auto fetching = core->getRobots();
        co_await std::move(fetching);
        boost::asio::post(core->contexts.main, onComplete);
    });
}

Awaitable<void> RobotsViewModel::getRobots() {
    auto core = m_core;
    auto fetching = core->getRobots();
    co_await std::move(fetching);
}

void RobotsViewModel::startPollDataTimer() {
    cancelPollDataTimer();
    auto core = m_core;
    auto stopped = core->pollStopped;
    core->pollScope.launch([core, stopped]() -> Awaitable<void> {
        auto polling = core->pollLoop(stopped);
        co_await std::move(polling);
    });
}

void RobotsViewModel::cancelPollDataTimer() {
    m_core->cancelPolling();
}

void RobotsViewModel::updateStateFromAppState() {
    m_core->updateStateFromAppState();
}

void RobotsViewModel::watchWaitLocation(const std::string& robotId, bool watching) {
    m_core->setWatched(robotId, watching);
    m_core->refreshWaitLocations();
    updateWaitLocationTicker();
}

void RobotsViewModel::onRobotClicked(const std::string& robotId) {
    m_core->updateState([&](RobotsState& s) { s.navigateTo = RobotTasksView{robotId}; });
}

void RobotsViewModel::onNavigationTaken() {
    m_core->updateState([](RobotsState& s) { s.navigateTo.reset(); });
}

void RobotsViewModel::updateWaitLocationTicker() {
    if (m_resumed && m_core->anyFollowed()) {
        if (!m_waitLocationTicker.isRunning()) m_waitLocationTicker.start();
    } else {
        m_waitLocationTicker.cancel();
    }
}

}  // namespace tallyvane::views::robots
