/*
 * Runs the print task history against a real SQLite file in a temporary folder, with a manual
 * clock deciding what has expired. Tasks go in through the repository's coroutines, which run on a
 * worker pool and are awaited from the test thread; results are checked both through the
 * repository and by reading the rows over a separate connection. Several tests also change the
 * file behind the repository's back, to show that reads follow the file, that damaged rows are
 * left out and that open errors surface. The parameterized suites reuse the same fixture and
 * differ only in their tables.
 */
#include "core/storage/OldPrintTaskRepository.h"
#include "core/storage/RoomDB.h"

#include "core/utility/IoPool.h"
#include "core/utility/Json.h"
#include "core/utility/ManualClock.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/storage/StorageTestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace tallyvane::storage {
namespace {

using namespace std::chrono;
using testing::awaitOn;
using ::testing::ElementsAre;
using utility::Awaitable;

// Three days in milliseconds: 3 * 24 * 3600 * 1000 = 259,200,000. It has to equal the repository's
// default expiry, because the fixture passes no option.
constexpr milliseconds kExpiry{259'200'000};

// Builds a task whose request carries the same creation time and a summary made from the id, such
// as "Table 7", so that tasks with different ids differ in their JSON too.
models::PrintTask task(std::int64_t id, std::int64_t createdAtMillis, std::int32_t requestNumber,
                       std::optional<std::string> organizationId,
                       std::optional<std::string> robotServiceName) {
    models::PrintTask printTask;
    printTask.id = id;
    printTask.createdAt = utility::Instant{milliseconds(createdAtMillis)};
    printTask.requestNumber = requestNumber;
    printTask.customerRequest.createdAt = printTask.createdAt;
    printTask.customerRequest.summary.translateToEnglish = "Table " + std::to_string(id);
    printTask.organizationId = std::move(organizationId);
    printTask.robotServiceName = std::move(robotServiceName);
    return printTask;
}

// Keeps the order of the tasks, so a comparison of ids checks the sorting as well as the
// selection.
std::vector<std::int64_t> idsOf(const std::vector<models::PrintTask>& tasks) {
    std::vector<std::int64_t> ids;
    for (const auto& t : tasks) ids.push_back(t.id);
    return ids;
}

// Members are destroyed in reverse order, so the repository goes before the database whose DAO it
// was given, and both go before the pool, the clock and the folder. Keep that order when adding
// members.
class OldPrintTaskRepositoryTest : public ::testing::Test {
protected:
    fixtures::TempFolder folder;
    std::filesystem::path file = folder / "DB.db";
    utility::IoPool pool{2};
    utility::asio::io_context main;
    utility::ManualClock clock;
    // Constructing this does not yet open the file: tests below still prepare the file afterwards
    // and see the effect on the first real query.
    std::optional<RoomDB> database{std::in_place, file};
    std::optional<OldPrintTaskRepository> repository{std::in_place, database->oldPrintTaskDAO(),
                                                     pool.executor(), clock};

    // Stops the workers while the repository and the database still exist, as members are
    // destroyed only after TearDown.
    void TearDown() override { pool.stop(); }

    // Drives the operation on the test's own io_context until it finishes; an exception thrown
    // inside the operation comes out here, which the EXPECT_THROW checks rely on.
    template <class T>
    T await(Awaitable<T> operation) {
        return awaitOn(main, std::move(operation));
    }

    // The stored rows as SQLite sees them.
    std::vector<OldPrintTaskEntity> rows() {
        // Uses its own read-only connection, so only what has really reached the file is seen.
        // Such a connection does not create a file, so something must have been written first.
        // Rows come sorted by id, which lets tests index them.
        std::vector<OldPrintTaskEntity> found;
        SQLite::Database db(file.string(), SQLite::OPEN_READONLY);
        SQLite::Statement query(db, "SELECT * FROM OldPrintTaskEntity ORDER BY id");
        // Keeps NULL apart from an empty string. It reads the statement's current row, so it may
        // be called only after a successful executeStep.
        auto text = [&](const char* name) -> std::optional<std::string> {
            if (query.getColumn(name).isNull()) return std::nullopt;
            return query.getColumn(name).getString();
        };
        while (query.executeStep())
            found.push_back(
                {.id = query.getColumn("id").getInt64(),
                 .createdAt = utility::Instant{milliseconds(query.getColumn("createdAt").getInt64())},
                 .updatedAt = utility::Instant{milliseconds(query.getColumn("updatedAt").getInt64())},
                 .requestNumber = query.getColumn("requestNumber").getInt(),
                 .expiration = utility::Instant{milliseconds(query.getColumn("expiration").getInt64())},
                 .json = query.getColumn("json").getString(),
                 .robotServiceName = text("robotServiceName"),
                 .remotePrintId = text("remotePrintId"),
                 .organizationId = text("organizationId")});
        return found;
    }
};

TEST_F(OldPrintTaskRepositoryTest, UpsertStoresTheWholeTaskAndReadsItBack) {
    // The id is 2^53 + 1, which a double cannot hold: passing through one would turn the final 3
    // into a 2. The odd milliseconds would likewise expose rounding to seconds.
    models::PrintTask stored = task(9'007'199'254'740'993, 1'700'000'000'123, 4, "org", "Zorv-1");
    stored.remotePrintId = "remote-1";
    stored.lastPrintedAt = utility::Instant{milliseconds(1'700'000'000'999)};
    await(repository->upsert(stored));

    EXPECT_THAT(await(repository->getAll("org", std::nullopt)), ElementsAre(stored));
    auto found = rows();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].createdAt, stored.createdAt);
    // The update time comes from the injected clock and not from the task, and the expiration is
    // counted from that same moment.
    EXPECT_EQ(found[0].updatedAt, clock.now());
    EXPECT_EQ(found[0].expiration, clock.now() + kExpiry);
    EXPECT_EQ(found[0].json, utility::jsonConfig.encode(stored));
    EXPECT_EQ(found[0].remotePrintId, "remote-1");
}

TEST_F(OldPrintTaskRepositoryTest, UpsertingTheSameIdTwiceLeavesOneRowWithTheSecondValues) {
    await(repository->upsert(task(7, 1000, 1, "org", std::nullopt)));
    // Moves the clock between the two writes; without this the time checks below would also pass
    // if the first row's times had been kept.
    clock.advance(5s);
    models::PrintTask second = task(7, 2000, 2, "org", "Zorv-1");
    await(repository->upsert(second));

    auto found = rows();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].requestNumber, 2);
    EXPECT_EQ(found[0].robotServiceName, "Zorv-1");
    EXPECT_EQ(found[0].updatedAt, clock.now());
    EXPECT_EQ(found[0].expiration, clock.now() + kExpiry);
    EXPECT_THAT(await(repository->getAll("org", std::nullopt)), ElementsAre(second));
}

TEST_F(OldPrintTaskRepositoryTest, BlankServerNameIsStoredAsNullAndBlankOrganizationAsItIs) {
    // The organization is two spaces and the server name three, so a mix-up of the two columns
    // would show.
    await(repository->upsert(task(1, 1000, 1, "  ", "   ")));
    auto found = rows();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].robotServiceName, std::nullopt);
    EXPECT_EQ(found[0].organizationId, "  ");
    // The row does hold this very organization, yet a blank argument counts as absent and selects
    // nothing.
    EXPECT_TRUE(await(repository->getAll("  ", std::nullopt)).empty());
}

// One call of getAll and the ids it must return, in order. The name becomes part of the test name,
// so it must be made of letters and digits and be unique in the table.
struct ArgumentsCase {
    const char* name;
    std::optional<std::string> organizationId;
    std::optional<std::string> robotServiceName;
    std::vector<std::int64_t> expectedIds;
};

class GetAllArgumentsTest : public OldPrintTaskRepositoryTest,
                            public ::testing::WithParamInterface<ArgumentsCase> {
protected:
    // Tasks 2 and 3 share the creation time 3000 but have request numbers 1 and 5, to settle ties.
    // Task 4 differs from 1 and 3 in the case of its server name.
    void SetUp() override {
        await(repository->upsert(task(1, 1000, 1, "A", "svc")));
        await(repository->upsert(task(2, 3000, 1, "A", std::nullopt)));
        await(repository->upsert(task(3, 3000, 5, "B", "svc")));
        await(repository->upsert(task(4, 2000, 1, "B", "Svc")));
    }
};

TEST_P(GetAllArgumentsTest, SelectsByOrganizationOrServerNewestFirst) {
    EXPECT_EQ(idsOf(await(repository->getAll(GetParam().organizationId, GetParam().robotServiceName))),
              GetParam().expectedIds);
}

// A row is selected when either argument matches, and blank arguments drop out. For "A" with
// "svc", the organization gives 1 and 2 and the server gives 1 and 3; task 1 matches twice but
// appears once. Task 3 precedes 2 at the equal time 3000 with request number 5 against 1, and task
// 1 from time 1000 comes last, hence 3, 2, 1.
INSTANTIATE_TEST_SUITE_P(
    Arguments, GetAllArgumentsTest,
    ::testing::Values(ArgumentsCase{"BothNull", std::nullopt, std::nullopt, {}},
                      ArgumentsCase{"EmptyAndSpaces", "", "   ", {}},
                      ArgumentsCase{"SpacesAndNull", " \t", std::nullopt, {}},
                      ArgumentsCase{"OrganizationOnly", "A", std::nullopt, {2, 1}},
                      ArgumentsCase{"OrganizationWithBlankServer", "A", "  ", {2, 1}},
                      ArgumentsCase{"ServerOnly", std::nullopt, "svc", {3, 1}},
                      ArgumentsCase{"ServerWithEmptyOrganization", "", "svc", {3, 1}},
                      ArgumentsCase{"ServerOfOtherCaseMatchesNothing", std::nullopt, "SVC", {}},
                      ArgumentsCase{"EitherMatchesEachOnce", "A", "svc", {3, 2, 1}},
                      ArgumentsCase{"EqualTimesHigherNumberFirst", "B", std::nullopt, {3, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

// A history read again after a change shows the change, whoever made it; a read with other arguments reads
// those.
class RereadTest;

// The change takes the fixture by reference while the fixture's base is parameterized by this
// struct, so the fixture has to be declared ahead of it.
struct RereadCase {
    const char* name;
    std::function<void(RereadTest&)> change;
    std::optional<std::string> organizationId;
    std::vector<std::int64_t> expectedIds;
};

// The table's lambdas are not members of the fixture, so the protected members they use are made
// public here.
class RereadTest : public OldPrintTaskRepositoryTest, public ::testing::WithParamInterface<RereadCase> {
public:
    // What the changes of the table use.
    using OldPrintTaskRepositoryTest::await;
    using OldPrintTaskRepositoryTest::clock;
    using OldPrintTaskRepositoryTest::file;
    using OldPrintTaskRepositoryTest::pool;
    using OldPrintTaskRepositoryTest::repository;
};

TEST_P(RereadTest, ShowsTheHistoryAsItIsNow) {
    await(repository->upsert(task(1, 1000, 1, "A", std::nullopt)));
    await(repository->upsert(task(2, 2000, 1, "A", std::nullopt)));
    await(repository->upsert(task(3, 3000, 1, "B", std::nullopt)));
    // This first read matters: it gives the repository the chance to hold on to a result that the
    // change then makes stale. Without it the second read would be a first one and prove little.
    ASSERT_EQ(idsOf(await(repository->getAll("A", std::nullopt))), (std::vector<std::int64_t>{2, 1}));
    GetParam().change(*this);
    EXPECT_EQ(idsOf(await(repository->getAll(GetParam().organizationId, std::nullopt))),
              GetParam().expectedIds);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RereadTest,
    ::testing::Values(
        RereadCase{"Nothing", [](RereadTest&) {}, "A", {2, 1}},
        RereadCase{"OtherArguments", [](RereadTest&) {}, "B", {3}},
        RereadCase{"UpsertOfThisRepository",
                   [](RereadTest& t) { t.await(t.repository->upsert(task(4, 4000, 1, "A", std::nullopt))); },
                   "A",
                   {4, 2, 1}},
        RereadCase{
            "DeleteAll", [](RereadTest& t) { EXPECT_EQ(t.await(t.repository->deleteAll()), 3); }, "A", {}},
        RereadCase{"DeleteExpired",
                   [](RereadTest& t) {
                       // All three tasks were stored at the same clock time, so one full expiry
                       // brings every one of them to its limit.
                       t.clock.advance(kExpiry);
                       EXPECT_EQ(t.await(t.repository->deleteExpired()), 3);
                   },
                   "A",
                   {}},
        RereadCase{"AnotherRepositoryOverTheSameFile",
                   [](RereadTest& t) {
                       // A second database object on the same file stands for another writer; the
                       // fixture's repository is told nothing about the upsert.
                       RoomDB other(t.file);
                       OldPrintTaskRepository writer(other.oldPrintTaskDAO(), t.pool.executor(), t.clock);
                       t.await(writer.upsert(task(5, 5000, 1, "A", std::nullopt)));
                   },
                   "A",
                   {5, 2, 1}},
        RereadCase{"AnotherConnectionChangingAStoredTask",
                   [](RereadTest& t) {
                       SQLite::Database db(t.file.string(), SQLite::OPEN_READWRITE);
                       // Only the column changes, while the stored JSON still names organization
                       // "A". Task 2 must vanish from the history of "A", so selection goes by the
                       // column.
                       db.exec("UPDATE OldPrintTaskEntity SET organizationId = 'B' WHERE id = 2");
                   },
                   "A",
                   {1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OldPrintTaskRepositoryTest, BlankArgumentsNeverTouchTheDatabase) {
    {
        // The inner scope closes this connection before the repository is used.
        SQLite::Database db(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // With this schema version the database refuses to open, so any call that touches it
        // throws. An empty result from the loop below therefore means that the file was left
        // alone.
        db.exec("PRAGMA user_version = 4");
    }
    for (auto [organizationId, robotServiceName] :
         std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>>{
             {std::nullopt, std::nullopt}, {"", " "}, {"\t", std::nullopt}})
        EXPECT_TRUE(await(repository->getAll(organizationId, robotServiceName)).empty());
    // Shows that the trap is armed: the first argument that isn't blank does open the database and
    // fails.
    EXPECT_THROW(await(repository->getAll("A", std::nullopt)), DatabaseOpenError);
}

TEST_F(OldPrintTaskRepositoryTest, DatabaseErrorsReachTheCaller) {
    {
        SQLite::Database db(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("PRAGMA user_version = 4");
    }
    // Each operation opens the database on a worker, and its failure has to travel back through
    // the awaited coroutine instead of turning into a zero count or a silent return.
    EXPECT_THROW(await(repository->upsert(task(1, 1000, 1, "A", std::nullopt))), DatabaseOpenError);
    EXPECT_THROW(await(repository->deleteExpired()), DatabaseOpenError);
    EXPECT_THROW(await(repository->deleteAll()), DatabaseOpenError);
}

TEST_F(OldPrintTaskRepositoryTest, RowExpiresAtItsExactMillisecondAndAFreshUpsertRenewsIt) {
    await(repository->upsert(task(1, 1000, 1, "A", std::nullopt)));
    await(repository->upsert(task(2, 1000, 2, "A", std::nullopt)));
    // Write E for the expiry and count from the start: both rows expire at E. The clock now stands
    // at E - 1 ms, and storing task 2 again moves its limit to 2E - 1 ms.
    clock.advance(kExpiry - 1ms);
    await(repository->upsert(task(2, 1000, 2, "A", std::nullopt)));
    EXPECT_EQ(await(repository->deleteExpired()), 0);

    // The clock reaches exactly E, and task 1 goes: a row is expired at its limit, not one
    // millisecond later.
    clock.advance(1ms);
    EXPECT_EQ(await(repository->deleteExpired()), 1);
    EXPECT_EQ(idsOf(await(repository->getAll("A", std::nullopt))), std::vector<std::int64_t>{2});

    // From E this leads to 2E - 2 ms, one millisecond short of the renewed limit of task 2, so
    // nothing may be deleted yet.
    clock.advance(kExpiry - 2ms);
    EXPECT_EQ(await(repository->deleteExpired()), 0);
    clock.advance(1ms);
    EXPECT_EQ(await(repository->deleteExpired()), 1);
}

TEST_F(OldPrintTaskRepositoryTest, RowWithMalformedJsonIsSkippedButStillCounted) {
    await(repository->upsert(task(1, 1000, 1, "A", std::nullopt)));
    await(repository->upsert(task(2, 2000, 1, "A", std::nullopt)));
    await(repository->upsert(task(3, 3000, 1, "A", std::nullopt)));
    {
        SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
        // This text breaks off in the middle, so it fails as JSON syntax; the next one parses but
        // does not make a task. Both kinds of damage must cost only their own row.
        db.exec("UPDATE OldPrintTaskEntity SET json = '{\"id\": 2, \"createdAt\":' WHERE id = 2");
        db.exec(
            "UPDATE OldPrintTaskEntity SET json = '{\"id\": 3}' WHERE id = 3");  // required members missing
    }
    EXPECT_EQ(idsOf(await(repository->getAll("A", std::nullopt))), std::vector<std::int64_t>{1});
    // Deleting counts rows without decoding them, so the two unreadable ones are included.
    EXPECT_EQ(await(repository->deleteAll()), 3);
    EXPECT_TRUE(rows().empty());
}

TEST_F(OldPrintTaskRepositoryTest, ExpiryIsAnOption) {
    // Shares the fixture's DAO, pool and clock, so the expiry alone differs. With the default of
    // three days nothing would be deleted after 10 ms.
    OldPrintTaskRepository shortLived(database->oldPrintTaskDAO(), pool.executor(), clock, {.expiry = 10ms});
    await(shortLived.upsert(task(1, 1000, 1, "A", std::nullopt)));
    clock.advance(10ms);
    EXPECT_EQ(await(shortLived.deleteExpired()), 1);
}

}  // namespace
}  // namespace tallyvane::storage

namespace tallyvane::storage {
namespace {

// A batch writes in order in one step: of two tasks with one id the later one stays, a task already stored
// is replaced, and the batch's rows land beside the single upserts made before and after it.
TEST_F(OldPrintTaskRepositoryTest, ABatchKeepsTheLatestOfEachId) {
    await(repository->upsert(task(1, 1'000, 1, "org", std::nullopt)));
    auto first = task(2, 2'000, 2, "org", std::nullopt);
    auto replaced = task(1, 3'000, 9, "org", std::nullopt);
    auto later = task(2, 4'000, 7, "org", std::nullopt);
    later.customerRequest.summary.translateToEnglish = "second";
    // An id one above 2^53, which would lose its last digit if the batch path bound it as a
    // double.
    const std::int64_t beyondDoubles = (std::int64_t{1} << 53) + 1;
    // Task 2 occurs twice, with request numbers 2 and then 7, and task 1 replaces the stored row
    // numbered 1 with 9. Four batch entries thus leave three rows.
    await(
        repository->upsertAll({first, replaced, later, task(beyondDoubles, 5'000, 3, "org", std::nullopt)}));
    // An empty batch is allowed and must leave the stored rows as they are.
    await(repository->upsertAll({}));
    await(repository->upsert(task(4, 6'000, 4, "org", std::nullopt)));

    const auto stored = rows();
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[0].id, 1);
    EXPECT_EQ(stored[0].requestNumber, 9);
    EXPECT_EQ(stored[1].id, 2);
    EXPECT_EQ(stored[1].requestNumber, 7);
    EXPECT_EQ(utility::jsonConfig.decode<models::PrintTask>(stored[1].json)
                  .customerRequest.summary.translateToEnglish,
              "second");
    EXPECT_EQ(stored[2].id, 4);
    EXPECT_EQ(stored[3].id, beyondDoubles);
    // Sorted by creation time, 6000, 5000, 4000, 3000, and not by id: the largest id comes second.
    EXPECT_EQ(idsOf(await(repository->getAll("org", std::nullopt))),
              (std::vector<std::int64_t>{4, beyondDoubles, 2, 1}));
}

}  // namespace
}  // namespace tallyvane::storage

namespace tallyvane::storage {
namespace {

// A long history is decoded by two threads of the pool when it has them, and by the reading thread alone when
// it has not: either way every record comes back newest first, with each damaged one (one in each half of the
// read) left out, and a pool of one thread does not stall.
class LongHistoryTest : public OldPrintTaskRepositoryTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(LongHistoryTest, ReadsEveryRecordInOrderLeavingOutTheDamagedOnes) {
    // Creation times grow with the ids, so newest first means ids counting down from 300.
    constexpr std::int64_t kRows = 300;
    std::vector<models::PrintTask> stored;
    for (std::int64_t id = 1; id <= kRows; ++id)
        stored.push_back(task(id, 1'000 * id, static_cast<std::int32_t>(id), "org", std::nullopt));
    await(repository->upsertAll(stored));
    {
        SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
        // In a read that starts at 300, id 280 is the 21st row and id 20 the 281st, which puts one
        // damaged row in each half.
        db.exec("UPDATE OldPrintTaskEntity SET json = '{\"id\": 20}' WHERE id IN (20, 280)");
    }
    // The history is written through the fixture's pool and read through this one, so only the
    // reading depends on the number of threads.
    utility::IoPool readers{GetParam()};
    OldPrintTaskRepository reading(database->oldPrintTaskDAO(), readers.executor(), clock);

    std::vector<std::int64_t> expected;
    for (std::int64_t id = kRows; id >= 1; --id)
        if (id != 20 && id != 280) expected.push_back(id);
    // The result has 298 ids. Joining the halves in the wrong order, or leaving a gap for a
    // damaged row, would break the equality.
    EXPECT_EQ(idsOf(await(reading.getAll("org", std::nullopt))), expected);
    // Ends the reading threads while the repository that used them still exists.
    readers.stop();
}

INSTANTIATE_TEST_SUITE_P(PoolSizes, LongHistoryTest, ::testing::Values(1u, 2u),
                         [](const auto& info) { return std::to_string(info.param) + "Threads"; });

}  // namespace
}  // namespace tallyvane::storage
