/*
 * Fetches remote prints over gRPC and turns the unknown ones into stored print tasks. getPrints
 * runs fetch through the frame; fetch loads one page and may launch fetchFollowUpPages for the
 * rest. Each page goes through getRemotePrints, which reads the stored cursor, makes the call,
 * matches the items against the print history, records the new ones and then stores the next
 * cursor. The pages therefore share no argument: the cursor in the data store is what moves one
 * page on to the next, so they must run one after another.
 */
#include "core/cloud/PrintGrpcService.h"

#include "core/cloud/CloudMessages.h"
#include "core/models/RemotePrint.h"
#include "core/utility/Instant.h"
#include "core/utility/Json.h"
#include "core/utility/Log.h"
#include "core/utility/RandomId.h"
#include "core/utility/TextForm.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace tallyvane::cloud {

using utility::Awaitable;
using utility::Log;

namespace {

constexpr const char* kLabel = "printGrpc.getPrints";

// For log and text output: absent text becomes "null", while present but empty text stays empty.
std::string orNull(const std::optional<std::string>& text) {
    return text ? *text : "null";
}

// Gives nothing both when no robot server connection is configured and when the connection names
// no organization.
std::optional<std::string> organizationIdOf(const models::UserSettings& settings) {
    const auto& connection = settings.currentRobotServerConnectionConfig;
    return connection ? connection->organizationId : std::nullopt;
}

}  // namespace

std::string toText(const PrintGrpcService::RemotePrintsResponse& response) {
    return "RemotePrintsResponse(printTasks=" + utility::toText(response.printTasks) +
           ", nextStartId=" + orNull(response.nextStartId) + ")";
}

// The references are kept, so the objects behind them must outlive the service. The scope is the
// last member and so is destroyed first, before the mutex and the frame that its follow-up pages
// use.
PrintGrpcService::PrintGrpcService(storage::ISettingsStore& settingsStore,
                                   storage::IOldPrintTaskRepository& oldPrintTaskRepository,
                                   storage::AppStateUtilityService& appStateUtilityService,
                                   storage::DataStoreRepository& dataStoreRepository, app::AppState& appState,
                                   remote::IAnalyticsEventSink& analytics,
                                   const resources::IStringTable& strings, utility::Executor io,
                                   utility::IClock& clock, Options options)
    : m_settingsStore(settingsStore),
      m_oldPrintTaskRepository(oldPrintTaskRepository),
      m_appStateUtilityService(appStateUtilityService),
      m_dataStoreRepository(dataStoreRepository),
      m_appState(appState),
      m_frame("Failed to shutdown print gRPC channel", appState, analytics, strings, io, clock,
              std::move(options)),
      m_serviceScope(utility::getNewCoroutineScope(io, "PrintGrpcService")) {}

Awaitable<std::vector<models::PrintTask>> PrintGrpcService::getPrints() {
    auto work = fetch();
    co_return co_await m_frame.onIo(std::move(work));
}

// Waits for the network before taking the mutex, so a fetch that is still offline does not hold up
// another one. The guard either ends with this coroutine or moves into the follow-up task, which
// keeps later fetches waiting until its pages are done.
Awaitable<std::vector<models::PrintTask>> PrintGrpcService::fetch() {
    co_await m_frame.waitForNetwork();
    utility::AsyncMutex::Guard fetchLock = co_await m_fetchMutex.scopedLock();
    Page first = co_await getRemotePrints();
    // Without an organization no cursor is kept, so a follow-up would only fetch the first page again.
    if (first.response.nextStartId && first.organizationId)
        m_serviceScope.launch(fetchFollowUpPages(std::move(fetchLock)));
    co_return std::move(first.response.printTasks);
}

// Holding the fetch mutex across the follow-up pages keeps every page of every fetch apart: two pages that
// read the same cursor would both record its new prints.
Awaitable<void> PrintGrpcService::fetchFollowUpPages(utility::AsyncMutex::Guard fetchLock) {
    // With cursor c0 stored, the first page stores c1, this one reads c1 and stores c2, and a
    // third reads c2 and stores c3. Fetching stops there even if more pages exist; the next
    // getPrints goes on from c3.
    Page second = co_await getRemotePrints();
    if (second.response.nextStartId && second.organizationId) co_await getRemotePrints();
    fetchLock.release();
}

// Loads and records a single page. A failed call ends the page with its exception before any print
// or cursor is stored, whereas one bad item costs only that item.
Awaitable<PrintGrpcService::Page> PrintGrpcService::getRemotePrints() {
    // Read once and used for the cursor, the history and the result, so a change of organization
    // during the call cannot store this page's cursor under another organization.
    const std::optional<std::string> organizationId = organizationIdOf(m_appState.userSettings());
    Log::i("Getting prints for organizationId: " + orNull(organizationId));

    std::optional<std::string> startId;
    if (organizationId) {
        auto reading = m_dataStoreRepository.getNextRemotePrintStartId(*organizationId);
        auto stored = co_await std::move(reading);
        // An unreadable cursor (already logged by the store) starts from the beginning.
        if (stored) startId = *stored;
    }
    Log::i("Requesting prints from gRPC with startId: " + orNull(startId) +
           ", organizationId: " + orNull(organizationId));

    print::GetPrintsRequest request = getPrintsRequest(startId);
    std::string accessCode = co_await getAuthMetadata();
    // Copied after the access code has been awaited, so the call uses the connection selected at
    // that moment.
    std::optional<models::RobotServerConnectionConfig> connection =
        m_appState.userSettings().currentRobotServerConnectionConfig;

    // Lives in this coroutine because the accept callback fills it by reference; it must not be
    // read before the call has been awaited.
    print::GetPrintsResponse response;
    GrpcClientFrame::Call call{.method = "/print.Print/GetPrints",
                               .label = kLabel,
                               .request = request.SerializeAsString(),
                               .accessCode = std::move(accessCode),
                               .connection = std::move(connection)};
    // A repeated `auth` must replace the earlier one, which the generated parser would merge into it.
    auto accept = [&response](const std::string& bytes) { response = parseGetPrintsResponse(bytes); };
    auto calling = m_frame.call(std::move(call), accept);
    co_await std::move(calling);
    Log::i("gRPC getPrints response: " + toText(response));

    // The credentials are optional, and a failure to store them is only logged, so the prints of
    // the page are still handled.
    if (response.has_auth()) {
        try {
            const print::RecordingAuth& auth = response.auth();
            m_appState.setTwAuth(
                models::TwAuth{auth.tw_account_sid(), auth.tw_key_sid(), auth.tw_key_secret()});
        } catch (...) {
            Log::e("Failed to parse auth for printGrpc.getPrints", std::current_exception());
        }
    }
    Log::i("Received " + std::to_string(response.printslist_size()) + " prints from gRPC");

    // Read again because the settings may have changed during the call. The service name selects
    // the history and is written into the new tasks.
    const std::optional<models::RobotServerConnectionConfig> current =
        m_appState.userSettings().currentRobotServerConnectionConfig;
    const std::optional<std::string> serviceName = current ? current->serviceName : std::nullopt;
    auto loading = m_oldPrintTaskRepository.getAll(organizationId, serviceName);
    std::vector<models::PrintTask> history = co_await std::move(loading);
    Log::i("Stored prints count for organization " + orNull(organizationId) + ": " +
           std::to_string(history.size()));
    // Tasks without a remote id can never match an item, so dropping them only shortens the
    // searches below.
    std::erase_if(history, [](const models::PrintTask& task) { return !task.remotePrintId; });

    std::vector<models::PrintTask> printTasks;
    int newPrints = 0;
    for (const print::PrintItem& item : response.printslist()) {
        // Both the id and the organization must match. The organization compared is the item's
        // own, not the selected one.
        auto known = std::find_if(history.begin(), history.end(), [&item](const models::PrintTask& task) {
            return task.remotePrintId == item.id() && task.organizationId &&
                   *task.organizationId == item.organization_id();
        });
        // A known print is returned as it was stored and gets no second request number, so
        // fetching the same page again does not duplicate it.
        if (known != history.end()) {
            printTasks.push_back(*known);
            continue;
        }
        // Everything that can be malformed is parsed before a request number is asked for, so an
        // unreadable item does not ask for one.
        try {
            auto customerRequest =
                utility::jsonConfig.decode<models::CustomerRequest>(item.customer_request());
            std::optional<utility::Instant> createdAt = utility::parseIso8601(item.created_at());
            if (!createdAt) throw std::invalid_argument("Not an ISO-8601 instant: " + item.created_at());
            models::RemotePrint remotePrint{item.id(), *createdAt, std::move(customerRequest),
                                            item.organization_id()};
            std::int32_t requestNumber = co_await m_settingsStore.getNextPrintTaskRequestNumber();
            Log::i("[" + std::to_string(newPrints) + "] - Next number: " + std::to_string(requestNumber) +
                   " for print task " + remotePrint.id);
            // Counts the items that were given a request number, including one whose recording
            // fails afterwards; it only feeds the log.
            ++newPrints;
            models::PrintTask task{.id = utility::generateRandomNumber(),
                                   .createdAt = remotePrint.createdAt,
                                   .requestNumber = requestNumber,
                                   .customerRequest = remotePrint.customerRequest,
                                   .lastPrintedAt = std::nullopt,
                                   .robotServiceName = serviceName,
                                   .remotePrintId = remotePrint.id,
                                   .organizationId = remotePrint.organizationId};
            // The task is moved into the result only after its recording has finished, so a print
            // that could not be recorded is not returned.
            auto recording = m_appStateUtilityService.addPrintTask(task);
            co_await std::move(recording);
            printTasks.push_back(std::move(task));
        } catch (...) {
            std::exception_ptr failure = std::current_exception();
            // Cancellation has to leave the loop; swallowed here, it would be logged as a bad item
            // and the page would carry on.
            if (utility::isCancellation(failure)) throw;
            Log::e("Failed to parse RemotePrint from gRPC response: " + toText(item), failure);
        }
    }
    // Recording follows the server's order, the result reverses it: items a, b, c numbered 7, 8, 9
    // are returned as 9, 8, 7.
    std::reverse(printTasks.begin(), printTasks.end());
    Log::i("Remote prints count: " + std::to_string(printTasks.size()));

    std::optional<std::string> nextStartId;
    if (response.has_next_start_id()) nextStartId = response.next_start_id();
    // Stored only after the items were handled. If the page is cancelled earlier, the old cursor
    // remains, the page is requested again and the prints already recorded are found in the
    // history.
    if (nextStartId && organizationId) {
        auto storing = m_dataStoreRepository.setNextRemotePrintStartId(*organizationId, *nextStartId);
        auto stored = co_await std::move(storing);
        if (stored)
            Log::i("Persisted nextStartId " + *nextStartId + " for organization " + *organizationId);
        else
            Log::w("Failed to persist nextStartId " + *nextStartId + " for organization " + *organizationId);
    }
    // The organization travels with the page so that the callers decide on a follow-up by the one
    // this page was requested for.
    co_return Page{RemotePrintsResponse{std::move(printTasks), std::move(nextStartId)}, organizationId};
}

Awaitable<std::string> PrintGrpcService::getAuthMetadata() {
    co_return co_await GrpcClientFrame::storedAccessCode(m_settingsStore);
}

// Contains no suspension point of its own: the frame's shutdown call has returned by the time the
// coroutine completes.
Awaitable<void> PrintGrpcService::shutdownChannel() {
    m_frame.shutdownChannel();
    co_return;
}

}  // namespace tallyvane::cloud
