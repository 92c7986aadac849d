/*
 * Checks that AppStateUtilityService stores a print task through the repository in a real SQLite
 * file, and that a database failure ends as one log entry and not as an exception. The test awaits
 * operations on `main`, while the repository is given the pool's executor.
 */
#include "core/storage/AppStateUtilityService.h"

#include "core/storage/OldPrintTaskRepository.h"
#include "core/storage/RoomDB.h"
#include "core/utility/IoPool.h"
#include "core/utility/ManualClock.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/storage/StorageTestSupport.h"
#include "tests/support/RecordingLogSink.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tallyvane::storage {
namespace {

using testing::awaitOn;
using ::testing::ElementsAre;

// The time is fixed, so two tasks made with the same arguments compare equal as a whole.
models::PrintTask task(std::int64_t id, std::int32_t requestNumber) {
    models::PrintTask printTask;
    printTask.id = id;
    printTask.createdAt = utility::Instant{std::chrono::milliseconds(1'700'000'000'000)};
    printTask.requestNumber = requestNumber;
    printTask.customerRequest.createdAt = printTask.createdAt;
    printTask.customerRequest.summary.translateToEnglish = "Napkins";
    printTask.organizationId = "org";
    return printTask;
}

class AppStateUtilityServiceTest : public ::testing::Test {
protected:
    fixtures::TempFolder folder;
    utility::IoPool pool{2};
    utility::asio::io_context main;
    utility::ManualClock clock;
    RoomDB database{folder / "DB.db"};
    OldPrintTaskRepository repository{database.oldPrintTaskDAO(), pool.executor(), clock};
    AppStateUtilityService service{repository};
    ::tallyvane::testing::RecordingLogSink log;

    // Runs before any member is destroyed, so the pool stops while the database and the repository
    // still exist.
    void TearDown() override { pool.stop(); }
};

TEST_F(AppStateUtilityServiceTest, TaskWithAStoredIdReplacesTheStoredOne) {
    awaitOn(main, service.addPrintTask(task(5, 1)));
    awaitOn(main, service.addPrintTask(task(5, 2)));
    // One element is expected, with request number 2: the second save replaced the first and did
    // not add a row.
    EXPECT_THAT(awaitOn(main, repository.getAll("org", std::nullopt)), ElementsAre(task(5, 2)));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(AppStateUtilityServiceTest, DatabaseFailureIsLoggedOnceAndSwallowed) {
    {
        // Sets a schema version that the service is expected to fail on. The block closes this
        // connection before the service is used, so the failure cannot come from a lock held here.
        SQLite::Database db((folder / "DB.db").string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("PRAGMA user_version = 4");
    }
    EXPECT_NO_THROW(awaitOn(main, service.addPrintTask(task(5, 1))));
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, utility::LogLevel::ERROR);
    // The task by its id and number; the guest's request stays out of the log.
    EXPECT_EQ(lines[0].message, "Failed to add print task: PrintTask(id=5, requestNumber=1)");
    // The cause has to be passed to the log along with the text, since the caller gets no
    // exception.
    EXPECT_TRUE(lines[0].hasError);
}

}  // namespace
}  // namespace tallyvane::storage
