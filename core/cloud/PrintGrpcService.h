#pragma once
// Pages through the remote prints of the selected organization: each new print becomes a print task with the
// next request number in the print history, the recording credentials go to the state store and the paging
// cursor is stored per organization. Pages run on the I/O pool, one at a time under the fetch mutex; the
// follow-up pages run on the client's own scope. One instance for the process: destroy it only when no fetch
// is running.

#include "core/cloud/GrpcClientFrame.h"
#include "core/cloud/IPrintGrpcService.h"
#include "core/storage/AppStateUtilityService.h"
#include "core/storage/DataStoreRepository.h"
#include "core/storage/IOldPrintTaskRepository.h"
#include "core/storage/ISettingsStore.h"
#include "core/utility/AsyncMutex.h"
#include "core/utility/CoroutineScope.h"

#include <optional>
#include <string>
#include <vector>

namespace tallyvane::cloud {

class PrintGrpcService final : public IPrintGrpcService {
public:
    using Options = GrpcClientFrame::Options;

    // One page: its print tasks in the reverse of the server's order, and its cursor when the server set one
    // (present even when empty).
    struct RemotePrintsResponse {
        std::vector<models::PrintTask> printTasks;
        std::optional<std::string> nextStartId;
        bool operator==(const RemotePrintsResponse&) const = default;
    };

    PrintGrpcService(storage::ISettingsStore& settingsStore,
                     storage::IOldPrintTaskRepository& oldPrintTaskRepository,
                     storage::AppStateUtilityService& appStateUtilityService,
                     storage::DataStoreRepository& dataStoreRepository, app::AppState& appState,
                     remote::IAnalyticsEventSink& analytics, const resources::IStringTable& strings,
                     utility::Executor io, utility::IClock& clock, Options options = {});

    // The first page of this fetch. When it names a next page and an organization is selected, up to two more
    // pages follow in the background; the fetch mutex passes to them, so a later fetch starts after them.
    utility::Awaitable<std::vector<models::PrintTask>> getPrints() override;
    utility::Awaitable<void> shutdownChannel() override;

private:
    struct Page {
        RemotePrintsResponse response;
        std::optional<std::string> organizationId;
    };

    utility::Awaitable<std::vector<models::PrintTask>> fetch();
    utility::Awaitable<void> fetchFollowUpPages(utility::AsyncMutex::Guard fetchLock);
    utility::Awaitable<Page> getRemotePrints();
    utility::Awaitable<std::string> getAuthMetadata();

    storage::ISettingsStore& m_settingsStore;
    storage::IOldPrintTaskRepository& m_oldPrintTaskRepository;
    storage::AppStateUtilityService& m_appStateUtilityService;
    storage::DataStoreRepository& m_dataStoreRepository;
    app::AppState& m_appState;
    GrpcClientFrame m_frame;
    utility::AsyncMutex m_fetchMutex;
    utility::CoroutineScope m_serviceScope;
};

// "RemotePrintsResponse(printTasks=[...], nextStartId=c9)", "null" for an absent cursor.
std::string toText(const PrintGrpcService::RemotePrintsResponse& response);

}  // namespace tallyvane::cloud
