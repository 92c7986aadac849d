// The print history with 100,000 tasks: upsert and getAll through the repository (JSON, I/O pool hop) and
// through the data-access object, beside the same statements run through the bare SQLite C API, the floor.
// The ratio line compares the repository's batch upsert with the bare statements in one transaction.

#include "bench/BenchSupport.h"
#include "core/storage/OldPrintTaskRepository.h"
#include "core/storage/RoomDB.h"
#include "core/utility/IoPool.h"
#include "core/utility/Json.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace tallyvane;
namespace asio = utility::asio;

// The benchmarks' item counts and the row-count checks rest on this number, so the made tasks, the
// stored rows and the reported rates stay in step.
constexpr int kTasks = 100'000;

// Nine placeholders, bound from 1 in this column order. On a known id the existing row is updated
// in place, so writing the same task twice leaves one row.
const char* const kUpsert =
    "INSERT INTO `OldPrintTaskEntity` (`id`,`createdAt`,`updatedAt`,`requestNumber`,`expiration`,`json`,"
    "`robotServiceName`,`remotePrintId`,`organizationId`) VALUES (?,?,?,?,?,?,?,?,?) "
    "ON CONFLICT(`id`) DO UPDATE SET `createdAt` = excluded.`createdAt`, `updatedAt` = excluded.`updatedAt`, "
    "`requestNumber` = excluded.`requestNumber`, `expiration` = excluded.`expiration`, `json` = "
    "excluded.`json`, `robotServiceName` = excluded.`robotServiceName`, `remotePrintId` = "
    "excluded.`remotePrintId`, `organizationId` = excluded.`organizationId`";
// Placeholders 1 and 2 take the organization, 3 and 4 the robot's service name. Binding NULL to a
// pair switches its side of the OR off; with both pairs NULL no row matches.
const char* const kSelect =
    "SELECT * FROM OldPrintTaskEntity WHERE ((? IS NOT NULL AND organizationId = ?) OR (? IS NOT NULL AND "
    "robotServiceName = ?)) ORDER BY createdAt DESC, requestNumber DESC";

// Owns a fresh folder under the system's temporary directory for as long as the object lives.
// Declare it before any database in it, so that the database is destroyed first.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tallyvane-bench.XXXXXX").string();
        // mkdtemp writes the folder's real name over the six X characters, so it needs the
        // string's own mutable buffer, and the path may be stored only after the call.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
        m_path = pattern;
    }
    ~ScratchFolder() {
        // The overload with an error code keeps a failed deletion from throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    std::filesystem::path operator/(const char* name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

const std::vector<models::PrintTask>& tasks() {
    // Built once, on the first call, and shared from then on; callers fetch it before their timed
    // part so that the making is not measured.
    static const std::vector<models::PrintTask> all = [] {
        std::vector<models::PrintTask> made;
        made.reserve(kTasks);
        for (int i = 0; i < kTasks; ++i) {
            models::PrintTask task;
            task.id = 1'700'000'000'000 + i;
            // Four tasks in a row share a creation time, so the query's second sort key has work
            // to do. Tasks 4 to 7 all get the base plus 1 ms and have request numbers 4 to 7, so
            // descending order returns 7 first.
            task.createdAt = utility::Instant{std::chrono::milliseconds(1'700'000'000'000 + i / 4)};
            task.requestNumber = i % 500;
            task.customerRequest.summary.translateToEnglish =
                "Two glasses of iced water for table " + std::to_string(i % 40);
            task.robotServiceName = "Zorv-1";
            task.organizationId = "org-1";
            made.push_back(std::move(task));
        }
        return made;
    }();
    return all;
}

// Runs a coroutine on a caller's loop, as a service would, until it ends.
void runOn(asio::io_context& caller, utility::Awaitable<void> work) {
    // The guard keeps run() going while the coroutine waits on another thread and this loop has
    // nothing queued. The completion handler drops it, and run() then returns.
    auto guard = asio::make_work_guard(caller);
    std::exception_ptr failure;
    asio::co_spawn(caller, std::move(work), [&](std::exception_ptr e) {
        failure = e;
        guard.reset();
    });
    // A loop that has run out of work stays stopped, and run() would return at once; restart()
    // lets one loop serve many calls.
    caller.restart();
    caller.run();
    // The coroutine's exception is carried out of the handler and thrown here, so a failed storage
    // call ends the benchmark and not just the coroutine.
    if (failure) std::rethrow_exception(failure);
}

// The rows the storage layer would write for the tasks, stamped once.
std::vector<storage::OldPrintTaskEntity> entities() {
    std::vector<storage::OldPrintTaskEntity> rows;
    rows.reserve(kTasks);
    // One fixed stamp for all rows, later than the newest task: the last one is created at the
    // base plus 24,999 ms, the stamp is the base plus 100,000 ms. Expiration is 72 hours, or
    // 259,200,000 ms, after the stamp.
    auto now = utility::Instant{std::chrono::milliseconds(1'700'000'100'000)};
    // The JSON is encoded here, so benchmarks that start from these rows do not count the encoding
    // as long as they call this before their clock starts.
    for (const auto& task : tasks())
        rows.push_back({.id = task.id,
                        .createdAt = task.createdAt,
                        .updatedAt = now,
                        .requestNumber = task.requestNumber,
                        .expiration = now + std::chrono::hours(72),
                        .json = utility::jsonConfig.encode(task),
                        .robotServiceName = task.robotServiceName,
                        .remotePrintId = task.remotePrintId,
                        .organizationId = task.organizationId});
    return rows;
}

// Stepping a statement reports success as DONE or ROW, the other calls as OK, so all three pass.
// The message belongs to the connection's latest call, so check each result before making another
// call on it.
void check(int code, sqlite3* db) {
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// Floor rounds towards the earlier millisecond on both sides of the epoch: -1.5 ms becomes -2,
// where a plain cast would give -1.
std::int64_t millis(utility::Instant instant) {
    return std::chrono::floor<std::chrono::milliseconds>(instant.time_since_epoch()).count();
}

// SQLITE_STATIC means SQLite keeps the pointer and makes no copy, so the text must stay unchanged
// until the statement has been stepped and reset. An absent text becomes NULL, not an empty
// string.
void bindText(sqlite3_stmt* statement, int index, const std::optional<std::string>& text) {
    if (text)
        sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
    else
        sqlite3_bind_null(statement, index);
}

// A file made by RoomDB (schema, WAL) opened with the bare C API and the same connection settings.
sqlite3* openBare(const std::filesystem::path& file) {
    // The temporary RoomDB is destroyed at the end of this statement, before the bare connection
    // opens the file. The open below does not ask for creation, so it relies on the file being
    // there.
    storage::RoomDB(file).oldPrintTaskDAO().deleteAll();
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
    // Unlike WAL mode, which is stored in the file, this setting belongs to the connection and has
    // to be made again on each one. The caller closes the returned handle.
    check(sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr), db);
    sqlite3_busy_timeout(db, 3000);
    return db;
}

// One write transaction per task, as the repository does, or all of them in one.
void bareUpsertAll(sqlite3* db, const std::vector<storage::OldPrintTaskEntity>& rows,
                   bool transactionPerRow) {
    sqlite3_stmt* statement = nullptr;
    // Prepared once and reused for all rows, so parsing the SQL is paid for a single time.
    check(sqlite3_prepare_v2(db, kUpsert, -1, &statement, nullptr), db);
    if (!transactionPerRow) check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    for (const auto& row : rows) {
        if (transactionPerRow) check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        // Bindings survive a reset, so all nine are set for each row, NULLs included; a skipped
        // one would carry over the previous row's value.
        sqlite3_bind_int64(statement, 1, row.id);
        sqlite3_bind_int64(statement, 2, millis(row.createdAt));
        sqlite3_bind_int64(statement, 3, millis(row.updatedAt));
        sqlite3_bind_int64(statement, 4, row.requestNumber);
        sqlite3_bind_int64(statement, 5, millis(row.expiration));
        sqlite3_bind_text(statement, 6, row.json.data(), static_cast<int>(row.json.size()), SQLITE_STATIC);
        bindText(statement, 7, row.robotServiceName);
        bindText(statement, 8, row.remotePrintId);
        bindText(statement, 9, row.organizationId);
        check(sqlite3_step(statement), db);
        // SQLite refuses new bindings on a statement that has been stepped and not reset.
        sqlite3_reset(statement);
        if (transactionPerRow) check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    }
    if (!transactionPerRow) check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    // Finalized here because sqlite3_close does not close a connection that still has an open
    // statement.
    sqlite3_finalize(statement);
}

// The floor for one transaction per task. The close is inside the timed part, so the checkpoint
// SQLite makes when the last connection to a WAL file closes is counted too.
void BM_UpsertBareSqlite(benchmark::State& state) {
    auto rows = entities();
    for (auto _ : state) {
        state.PauseTiming();
        ScratchFolder folder;
        sqlite3* db = openBare(folder / "DB.db");
        state.ResumeTiming();
        bareUpsertAll(db, rows, true);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * kTasks);
}

void BM_UpsertDao(benchmark::State& state) {
    auto rows = entities();
    for (auto _ : state) {
        state.PauseTiming();
        ScratchFolder folder;
        storage::RoomDB database(folder / "DB.db");
        // Runs while the clock is paused, so whatever the first use of a new database costs is not
        // counted.
        database.oldPrintTaskDAO().deleteAll();
        state.ResumeTiming();
        // Starts from ready rows on the calling thread, without JSON or a pool hop, so the
        // distance to the bare run is the price of the data-access layer.
        for (const auto& row : rows) database.oldPrintTaskDAO().upsert(row);
    }
    state.SetItemsProcessed(state.iterations() * kTasks);
}

void BM_UpsertRepository(benchmark::State& state) {
    const auto& all = tasks();
    utility::IoPool pool(2);
    asio::io_context caller;
    for (auto _ : state) {
        state.PauseTiming();
        ScratchFolder folder;
        storage::RoomDB database(folder / "DB.db");
        database.oldPrintTaskDAO().deleteAll();
        storage::OldPrintTaskRepository repository(database.oldPrintTaskDAO(), pool.executor());
        state.ResumeTiming();
        // Each upsert is awaited before the next begins, so there is one round trip per task. The
        // lambda's closure, through which the coroutine reaches its captures, lasts until runOn
        // returns.
        runOn(caller, [&]() -> utility::Awaitable<void> {
            for (const auto& task : all) co_await repository.upsert(task);
        }());
    }
    pool.stop();
    state.SetItemsProcessed(state.iterations() * kTasks);
}

// The same statements with one BEGIN and COMMIT around all rows; against the per-row run this
// shows what 100,000 separate transactions cost.
void BM_UpsertBareSqliteOneTransaction(benchmark::State& state) {
    auto rows = entities();
    for (auto _ : state) {
        state.PauseTiming();
        ScratchFolder folder;
        sqlite3* db = openBare(folder / "DB.db");
        state.ResumeTiming();
        bareUpsertAll(db, rows, false);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * kTasks);
}

// The repository's batch: JSON encoding, one I/O hop, one transaction.
double repositoryBatchSeconds(utility::IoPool& pool, asio::io_context& caller) {
    ScratchFolder folder;
    storage::RoomDB database(folder / "DB.db");
    database.oldPrintTaskDAO().deleteAll();
    storage::OldPrintTaskRepository repository(database.oldPrintTaskDAO(), pool.executor());
    // upsertAll consumes its list, so a copy is made before the clock starts and then moved in.
    std::vector<models::PrintTask> all = tasks();
    const auto start = std::chrono::steady_clock::now();
    runOn(caller, repository.upsertAll(std::move(all)));
    // The elapsed time is worked out before the locals are destroyed, so closing the database and
    // deleting the folder are not counted.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_UpsertRepositoryBatch(benchmark::State& state) {
    utility::IoPool pool(2);
    asio::io_context caller;
    // The time is handed in by hand, which takes effect through UseManualTime at the registration
    // below.
    for (auto _ : state) state.SetIterationTime(repositoryBatchSeconds(pool, caller));
    pool.stop();
    state.SetItemsProcessed(state.iterations() * kTasks);
}

// One file with every task stored, shared by the reading benchmarks.
struct FilledFile {
    ScratchFolder folder;
    // Initialized from the folder, so it must stay declared after it; members are initialized in
    // order of declaration.
    std::filesystem::path file = folder / "DB.db";
    FilledFile() {
        sqlite3* db = openBare(file);
        bareUpsertAll(db, entities(), false);
        // Closed after filling, so each reading benchmark opens its own connection to a file at
        // rest.
        sqlite3_close(db);
    }
};

FilledFile& filled() {
    // Filled on first use and deleted at exit. The library may call a benchmark function several
    // times to settle its iteration count, and the rows are still written only once.
    static FilledFile file;
    return file;
}

void BM_GetAllBareSqlite(benchmark::State& state) {
    sqlite3* db = nullptr;
    // The call to filled() comes before the loop, so filling the file is never part of the
    // measured time.
    check(sqlite3_open_v2(filled().file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db);
    sqlite3_stmt* statement = nullptr;
    check(sqlite3_prepare_v2(db, kSelect, -1, &statement, nullptr), db);
    for (auto _ : state) {
        std::vector<storage::OldPrintTaskEntity> rows;
        sqlite3_bind_text(statement, 1, "org-1", -1, SQLITE_STATIC);
        sqlite3_bind_text(statement, 2, "org-1", -1, SQLITE_STATIC);
        // No robot name is given, so only the organization side of the query selects rows, as in
        // the two benchmarks below.
        sqlite3_bind_null(statement, 3);
        sqlite3_bind_null(statement, 4);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            // SQLite's text pointer is valid only until the next step, so the text is copied at
            // once; NULL becomes an absent value.
            auto text = [&](int column) -> std::optional<std::string> {
                if (sqlite3_column_type(statement, column) == SQLITE_NULL) return std::nullopt;
                return std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
            };
            // Result columns count from 0, while bindings count from 1. The numbers rely on SELECT
            // * giving the table's columns in the order kUpsert lists them, from id at 0 to
            // organizationId at 8.
            rows.push_back(
                {.id = sqlite3_column_int64(statement, 0),
                 .createdAt = utility::Instant{std::chrono::milliseconds(sqlite3_column_int64(statement, 1))},
                 .updatedAt = utility::Instant{std::chrono::milliseconds(sqlite3_column_int64(statement, 2))},
                 .requestNumber = sqlite3_column_int(statement, 3),
                 .expiration =
                     utility::Instant{std::chrono::milliseconds(sqlite3_column_int64(statement, 4))},
                 .json = *text(5),
                 .robotServiceName = text(6),
                 .remotePrintId = text(7),
                 .organizationId = text(8)});
        }
        sqlite3_reset(statement);
        // A short result would look like a fast one, so a wrong count marks the run as failed.
        if (rows.size() != kTasks) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kTasks);
}

void BM_GetAllDao(benchmark::State& state) {
    storage::RoomDB database(filled().file);
    for (auto _ : state) {
        auto rows = database.oldPrintTaskDAO().getAll("org-1", std::nullopt);
        if (rows.size() != kTasks) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * kTasks);
}

void BM_GetAllRepository(benchmark::State& state) {
    utility::IoPool pool(2);
    asio::io_context caller;
    storage::RoomDB database(filled().file);
    storage::OldPrintTaskRepository repository(database.oldPrintTaskDAO(), pool.executor());
    for (auto _ : state) {
        std::size_t count = 0;
        // Only the count leaves the coroutine; the found tasks are destroyed inside it, so freeing
        // them is part of the measured time.
        runOn(caller, [&]() -> utility::Awaitable<void> {
            auto found = co_await repository.getAll("org-1", std::nullopt);
            count = found.size();
        }());
        if (count != kTasks) state.SkipWithError("wrong task count");
    }
    pool.stop();
    state.SetItemsProcessed(state.iterations() * kTasks);
}

}  // namespace

BENCHMARK(BM_UpsertBareSqlite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_UpsertDao)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
// The storage work runs on pool threads, so wall-clock time is used; the main thread's CPU time
// would leave that work out. One iteration already writes all 100,000 tasks.
BENCHMARK(BM_UpsertRepository)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_UpsertBareSqliteOneTransaction)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_UpsertRepositoryBatch)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_GetAllBareSqlite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GetAllDao)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GetAllRepository)->Unit(benchmark::kMillisecond)->UseRealTime();

namespace {

// The best of three rounds each, interleaved: the bare statements in one transaction, then the batch.
void printRatio() {
    // Encoded ahead of the rounds, so JSON encoding counts against the batch and not against the
    // bare statements.
    const auto rows = entities();
    utility::IoPool pool(2);
    asio::io_context caller;
    // Start values far above any real round in seconds, so the first round replaces them.
    double bare = 1e9;
    double ours = 1e9;
    for (int round = 0; round < 3; ++round) {
        {
            // The inner block removes this round's folder before the batch starts.
            ScratchFolder folder;
            sqlite3* db = openBare(folder / "DB.db");
            const auto start = std::chrono::steady_clock::now();
            bareUpsertAll(db, rows, false);
            bare = std::min(bare,
                            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            // Closed after the time is taken, unlike in the benchmarks above, so the closing
            // checkpoint is left out on both sides of the ratio.
            sqlite3_close(db);
        }
        ours = std::min(ours, repositoryBatchSeconds(pool, caller));
    }
    pool.stop();
    // With best rounds of 0.40 s bare and 0.52 s for the batch this prints 1.30; lower is better.
    std::printf("ratio history_upsert %.2f (goal: at most 1.5)\n", ours / bare);
}

}  // namespace

int main(int argc, char** argv) {
    return tallyvane::bench::runThenPrint(argc, argv, printRatio);
}
