/*
 * Checks that the deferred print history statements open their database at the first statement,
 * keep using it afterwards and try again after a failed opening. The test double is both the
 * database and its statement object, so one vector holds whatever rows the wrapper passes on.
 */
#include "core/di/DeferredOldPrintTaskDAO.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

namespace tallyvane::di {
namespace {

// A database whose statements count their calls and keep the rows upserted.
class CountingDatabase final : public storage::IPrintHistoryDatabase, public storage::IOldPrintTaskDAO {
public:
    // The database hands out itself, so the statement object lives exactly as long as the database
    // does.
    storage::IOldPrintTaskDAO& oldPrintTaskDAO() override { return *this; }
    // The exchange empties the rows and gives back the old ones, so the result is the count before
    // the delete: 3 rows return 3 and leave none.
    int deleteAll() override { return static_cast<int>(std::exchange(rows, {}).size()); }
    int deleteExpired(std::optional<utility::Instant>) override { return 0; }
    std::vector<storage::OldPrintTaskEntity> getAll(const std::optional<std::string>&,
                                                    const std::optional<std::string>&) override {
        return rows;
    }
    // The row count serves as the version, which lets a test tell how many rows arrived.
    std::int64_t dataVersion() override { return static_cast<std::int64_t>(rows.size()); }
    void upsert(const storage::OldPrintTaskEntity& row) override { rows.push_back(row); }
    void upsertAll(std::span<const storage::OldPrintTaskEntity> more) override {
        rows.insert(rows.end(), more.begin(), more.end());
    }

    std::vector<storage::OldPrintTaskEntity> rows;
};

TEST(DeferredOldPrintTaskDAOTest, TheDatabaseIsOpenedByTheFirstStatementOnlyAndServesTheRest) {
    int opened = 0;
    DeferredOldPrintTaskDAO statements([&] {
        ++opened;
        return std::make_unique<CountingDatabase>();
    });
    EXPECT_EQ(opened, 0);

    statements.upsert(storage::OldPrintTaskEntity{});
    // Two default rows on top of the one above make the 3 that the next checks expect.
    statements.upsertAll(std::vector<storage::OldPrintTaskEntity>(2));
    EXPECT_EQ(statements.getAll(std::nullopt, std::nullopt).size(), 3u);
    EXPECT_EQ(statements.dataVersion(), 3);
    EXPECT_EQ(statements.deleteAll(), 3);
    EXPECT_EQ(opened, 1);
}

TEST(DeferredOldPrintTaskDAOTest, AFailedOpeningFailsThatStatementAndTheNextOneTriesAgain) {
    bool fail = true;
    DeferredOldPrintTaskDAO statements([&]() -> std::unique_ptr<storage::IPrintHistoryDatabase> {
        if (fail) throw std::runtime_error("module tallyvane_sqlite: cannot open");
        return std::make_unique<CountingDatabase>();
    });

    EXPECT_THROW(statements.upsert(storage::OldPrintTaskEntity{}), std::runtime_error);
    // The factory holds `fail` by reference, so this changes what the next opening does.
    fail = false;
    statements.upsert(storage::OldPrintTaskEntity{});
    // One row, not two: the row whose statement failed was not kept and written later.
    EXPECT_EQ(statements.dataVersion(), 1);
}

}  // namespace
}  // namespace tallyvane::di
