/*
 * Turns notification taps and sign-out requests into changes of the stored connection. A tap
 * travels from AppState::pendingNotificationClick through collectNotificationClicks() and
 * handleNotificationClick(), which waits for the settings and looks up the organization, to
 * switchTo(), which stores the connection found. Taps and switches run in m_scope and end with
 * stop(); signOut() runs in its caller's coroutine, so stop() does not cancel it.
 */
#include "core/upkeep/OrganizationSwitcher.h"

#include "core/resources/Res.h"
#include "core/upkeep/CollectValues.h"
#include "core/upkeep/ConnectionConfigTerms.h"
#include "core/utility/FailureOf.h"
#include "core/utility/Log.h"
#include "core/utility/TextForm.h"
#include "core/utility/Utility.h"
#include "core/utility/WithTimeout.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

namespace tallyvane::upkeep {

using models::RobotServerConnectionConfig;
using NotificationPayload = tallyvane::app::AppState::NotificationPayload;
using utility::Awaitable;
using utility::Log;

namespace {

// Named as the root screen's scope taps were handled in before, so an escaping failure reads the same.
constexpr const char* kScopeName = "viewModelScope";

}  // namespace

OrganizationSwitcher::OrganizationSwitcher(services::IUtilityService& utilityService,
                                           robotlink::IMultiRobotComsClient& multiRobotComsClient,
                                           tallyvane::app::AppState& appState,
                                           const resources::IStringTable& strings, utility::MainExecutor main,
                                           utility::IClock& clock, Options options)
    : m_utilityService(utilityService),
      m_multiRobotComsClient(multiRobotComsClient),
      m_appState(appState),
      m_strings(strings),
      m_main(std::move(main)),
      m_clock(clock),
      m_options(options),
      m_scope(utility::getNewCoroutineScope(m_main, kScopeName)) {
    // No tap is handled until start() replaces this closed scope.
    m_scope.cancel();
}

OrganizationSwitcher::~OrganizationSwitcher() {
    stop();
}

void OrganizationSwitcher::start() {
    m_scope = utility::getNewCoroutineScope(m_main, kScopeName);
    m_scope.launch([this]() { return collectNotificationClicks(); });
}

void OrganizationSwitcher::stop() {
    m_scope.cancel();
}

Awaitable<void> OrganizationSwitcher::signOut(models::SignOutRequest request) {
    auto operation = m_utilityService.signOutOrganization(request.config);
    // The failure comes back as a value instead of being thrown, so the message and the disconnect
    // below still happen when the sign-out could not be stored.
    auto failure = co_await utility::failureOf(std::move(operation));
    if (failure) Log::e("Error during signOutOrganization on unauthenticated", failure);
    if (request.reason == models::SignOutRequest::Reason::SERVER_REFUSED_PASSWORD)
        tellPasswordRefused(request.config);
    co_await m_multiRobotComsClient.disconnectFromServer();
}

void OrganizationSwitcher::tellPasswordRefused(const RobotServerConnectionConfig& config) {
    namespace strings = resources::Res::string;
    // The name staff gave the connection, else the server's; the password itself never shows.
    const std::string name = isNotBlank(config.name)          ? *config.name
                             : isNotBlank(config.serviceName) ? *config.serviceName
                                                              : std::string();
    // An empty name means that neither the connection nor its server has one to show, and the
    // title then comes from the string that takes no argument.
    tallyvane::app::UnshownMessage message{
        .title = name.empty() ? m_strings.getString(strings::signed_out_of_venue)
                              : m_strings.getString(strings::signed_out_of_named_venue, {name}),
        .message = m_strings.getString(strings::venue_server_refused_password)};
    // The next list is built from the one the store passes in, so messages already waiting there
    // are kept.
    m_appState.unshownMessages.update([&message](const std::vector<tallyvane::app::UnshownMessage>& shown) {
        std::vector<tallyvane::app::UnshownMessage> next = shown;
        // A server that refuses every attempt says the same thing each time: once is enough.
        if (std::find(next.begin(), next.end(), message) == next.end()) next.push_back(message);
        return next;
    });
}

// Taps are handled strictly in turn, and only the latest one waits: if B and then C are tapped
// while A is being handled, C follows A and B is never seen.
Awaitable<void> OrganizationSwitcher::collectNotificationClicks() {
    auto collecting =
        collectValues(m_appState.pendingNotificationClick,
                      [this](const std::optional<NotificationPayload>& click) -> Awaitable<void> {
                          // Nothing is pending at first, and clearing a handled tap below reports
                          // an empty value here again.
                          if (!click) co_return;
                          auto handling = handleNotificationClick(*click);
                          std::exception_ptr failure;
                          // C++ does not allow co_await inside a catch block, so the failure is
                          // carried out of it and dealt with after the tap is cleared.
                          try {
                              co_await std::move(handling);
                          } catch (...) {
                              failure = std::current_exception();
                          }
                          // Clears only the tap just handled: one that came in meanwhile stays pending for
                          // the next pass.
                          m_appState.pendingNotificationClick.update(
                              [&click](const std::optional<NotificationPayload>& current) {
                                  return current == click ? std::nullopt : current;
                              });
                          // By now the tap is cleared whether or not its handling threw, so a
                          // failing tap is not left pending.
                          if (!failure) co_return;
                          // A cancelled scope shows up as an exception too. It has to travel on
                          // and end the collecting; swallowed, it would be logged as a failed tap
                          // and the loop would go back to waiting.
                          const bool cancelled = co_await utility::isCancelled();
                          if (cancelled) std::rethrow_exception(failure);
                          // A tap that could not be handled is dropped; later taps are still handled.
                          Log::e(utility::readableMessage(failure), failure);
                      });
    co_await std::move(collecting);
}

Awaitable<void> OrganizationSwitcher::handleNotificationClick(NotificationPayload payloadData) {
    Log::i("Notification clicked, Notification payloadData: " + utility::toText(payloadData));
    // A tap can arrive before the stored settings are loaded. Later taps wait during this time as
    // well, for up to 5 seconds with the default options.
    const bool ready = co_await waitForUserSettingsReady(m_options.userSettingsReadyTimeout);
    if (!ready) {
        Log::w("User settings not ready; skipping notification click handling");
        co_return;
    }
    const auto entry = payloadData.find("organizationId");
    // A notification that names no organization asks for no switch, so it ends here without a
    // warning.
    if (entry == payloadData.end() || !isNotBlank(entry->second)) co_return;
    const std::string organizationId = entry->second;

    // A copy of its own: the references and the iterator below point into it, so it has to live as
    // long as they do.
    const auto settings = m_appState.userSettings();
    const auto& current = settings.currentRobotServerConnectionConfig;
    // The organization is already the current one, and storing it again would change nothing for
    // the tap.
    if (current && current->organizationId == organizationId) co_return;

    const auto& saved = settings.robotServerConnectionConfigs;
    // Where several saved connections belong to the organization, the first in the list wins.
    const auto found = std::find_if(saved.begin(), saved.end(), [&organizationId](const auto& config) {
        return config.organizationId == organizationId;
    });
    if (found == saved.end()) {
        Log::w("No saved organization config found for organizationId=" + organizationId);
        co_return;
    }
    // Launched and not awaited, so the tap counts as handled before the connection is stored. The
    // connection is copied into the launch because the settings it was found in end with this
    // coroutine.
    m_scope.launch([this, config = *found, organizationId]() { return switchTo(config, organizationId); });
}

Awaitable<void> OrganizationSwitcher::switchTo(RobotServerConnectionConfig config,
                                               std::string organizationId) {
    // A failure to store is caught here and only logged, since no one awaits this coroutine for a
    // result.
    auto operation = m_utilityService.setRobotServerConnectionConfig(std::move(config));
    auto failure = co_await utility::failureOf(std::move(operation));
    // Storing the configuration is what switches the organization: only a stored one is reported.
    if (failure)
        Log::e("Failed to switch to organizationId=" + organizationId, failure);
    else
        Log::i("Switched current organization to organizationId=" + organizationId);
}

// Settings count as ready once they hold a current or a saved connection. With neither, as before
// the first sign-in, the wait runs into the time-out and the answer is false; any other failure of
// the wait reads as not ready too.
Awaitable<bool> OrganizationSwitcher::waitForUserSettingsReady(std::chrono::milliseconds timeout) {
    auto ready = m_appState.userSettingsState.first([](const models::UserSettings& settings) {
        return settings.currentRobotServerConnectionConfig.has_value() ||
               !settings.robotServerConnectionConfigs.empty();
    });
    auto waiting = utility::withTimeout(std::move(ready), timeout, m_clock, "User settings not ready");
    auto failure = co_await utility::failureOf(std::move(waiting));
    co_return !failure;
}

}  // namespace tallyvane::upkeep
