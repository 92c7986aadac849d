/*
 * Checks the signals a KeyedListModel sends when its records are replaced, and what it shows
 * afterwards. The two table-driven tests fill a model with a first list, read its rows, connect a
 * SignalLog and hand over a second list; the logged lines must then equal the expected ones in
 * content and order. The reads come before the log because a row not yet read changes without role
 * names, which would alter the logged text. A QAbstractItemModelTester watches the model in the
 * table and permutation tests, while the last two tests check roles and unread rows on a plain
 * model.
 */
#include "tests/ui/GuiApp.h"
#include "ui/bridge/KeyedListModel.h"

#include <gtest/gtest.h>
#include <boost/describe.hpp>

#include <QAbstractItemModelTester>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tallyvane::ui {
namespace sample_rows {

struct Row {
    std::string id;
    std::string name;
    int count = 0;
    bool operator==(const Row&) const = default;
};
// Roles follow the order of this member list: id gets Qt::UserRole, name the next number and count
// the one after. Reordering it breaks the tests that read by role number.
BOOST_DESCRIBE_STRUCT(Row, (), (id, name, count))

}  // namespace sample_rows

namespace {

using sample_rows::Row;

// Every signal the model sends, as text: "insert 1-2", "remove 0-0", "move 3>0", "change 1-1 count" (with
// the names of the roles it names), "reset".
class SignalLog {
public:
    // The connections have the model as their context and hold this log by pointer, so they
    // outlast the log: the model must send nothing once the log is gone.
    explicit SignalLog(KeyedListModel& model) {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model,
                         [this](const QModelIndex&, int first, int last) { add("insert", first, last); });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &model,
                         [this](const QModelIndex&, int first, int last) { add("remove", first, last); });
        // rowsMoved gives its target as the row before which the moved ones go, counted before the
        // move. When d goes from the end of a, b, c, d to the front, first is 3 and to is 0, hence
        // "move 3>0".
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, &model,
                         [this](const QModelIndex&, int first, int, const QModelIndex&, int to) {
                             lines.push_back("move " + std::to_string(first) + ">" + std::to_string(to));
                         });
        QObject::connect(
            &model, &QAbstractItemModel::dataChanged, &model,
            [this, &model](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                std::string line = "change " + std::to_string(from.row()) + "-" + std::to_string(to.row());
                // An empty role list, which in Qt means that every role may have changed, adds
                // nothing, so the line ends after the rows, as in "change 0-1".
                for (int role : roles) line += " " + model.roleNames().value(role).toStdString();
                lines.push_back(line);
            });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &model,
                         [this] { lines.push_back("reset"); });
        // countChanged goes into the same list as the row signals, so the expected lines also fix
        // that it comes after them.
        QObject::connect(&model, &KeyedListModel::countChanged, &model, [this] { lines.push_back("count"); });
    }
    std::vector<std::string> lines;

private:
    void add(const char* what, int first, int last) {
        lines.push_back(std::string(what) + " " + std::to_string(first) + "-" + std::to_string(last));
    }
};

// Each row gets count 1 and a name made from its id, so two calls with the same ids give equal
// rows. A case has to set another count or name to make a row differ.
std::vector<Row> rows(std::initializer_list<const char*> ids) {
    std::vector<Row> made;
    for (const char* id : ids) made.push_back({id, std::string("name ") + id, 1});
    return made;
}

struct DiffCase {
    // Also the suffix of the generated test's name, so it must be unique in its table and hold
    // only letters, digits or underscores.
    const char* name;
    std::vector<Row> before;
    std::vector<Row> after;
    // The whole log in the order of sending, with "count" last when the number of rows differs.
    // Empty means that no signal may be sent at all.
    std::vector<std::string> expected;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
    // bytes.
    friend void PrintTo(const DiffCase& c, std::ostream* os) { *os << c.name; }
};

// Works on its own copy, so calls can be nested to change several rows. The index is not checked:
// at must be below the list's size.
std::vector<Row> withCount(std::vector<Row> list, std::size_t at, int count) {
    list[at].count = count;
    return list;
}

std::vector<Row> withName(std::vector<Row> list, std::size_t at, std::string name) {
    list[at].name = std::move(name);
    return list;
}

class KeyedListModelTest : public ::testing::TestWithParam<DiffCase> {
protected:
    // Members are built in this order and destroyed in reverse: the application exists before the
    // model, and the tester is attached to a complete model and gone before the model is.
    QGuiApplication& app = guiApp();
    KeyedListModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};

    static auto keyOf() {
        return [](const Row& row) { return row.id; };
    }

    // The model shows exactly `list`, row by row and role by role.
    void expectShows(const std::vector<Row>& list) {
        // A failed ASSERT leaves only this helper, not the calling test. It guards the loop below,
        // which would index past the end of list if the model had more rows.
        ASSERT_EQ(model.rowCount(), static_cast<int>(list.size()));
        ASSERT_EQ(model.count(), static_cast<int>(list.size()));
        for (int i = 0; i < model.rowCount(); ++i) {
            const QVariantMap shown = model.get(i);
            const Row& row = list[static_cast<std::size_t>(i)];
            EXPECT_EQ(shown.value("id").toString().toStdString(), row.id) << "row " << i;
            EXPECT_EQ(shown.value("name").toString().toStdString(), row.name) << "row " << i;
            EXPECT_EQ(shown.value("count").toInt(), row.count) << "row " << i;
        }
    }
};

TEST_P(KeyedListModelTest, SendsOnlyTheSignalsOfWhatChanged) {
    model.setRecords(GetParam().before, keyOf());
    // This also reads every row through get, which lets a later change name its roles; without it
    // "change 1-1 count" would arrive as "change 1-1".
    expectShows(GetParam().before);
    SignalLog log(model);
    model.setRecords(GetParam().after, keyOf());
    EXPECT_EQ(log.lines, GetParam().expected);
    expectShows(GetParam().after);
}

// Row numbers in an expected line hold at the moment of its signal, after the earlier ones.
// InsertRemoveAndChangeAtOnce goes from a, b, c to a, c by removing row 1, to n, a, c by inserting
// at 0, and to n, a, c, m by inserting at 3; c then stands at row 2, where its new count is
// signalled. DuplicateIdsAreRowsOfTheirOwn pairs equal ids by occurrence: the first x moves from 1
// to 0, the second stays at 2 and changes, and the third is inserted at 3.
INSTANTIATE_TEST_SUITE_P(
    Diffs, KeyedListModelTest,
    ::testing::Values(
        DiffCase{"Append", rows({"a", "b"}), rows({"a", "b", "c", "d"}), {"insert 2-3", "count"}},
        DiffCase{"RemoveInTheMiddle", rows({"a", "b", "c", "d"}), rows({"a", "d"}), {"remove 1-2", "count"}},
        DiffCase{"Move", rows({"a", "b", "c", "d"}), rows({"d", "a", "b", "c"}), {"move 3>0"}},
        DiffCase{"OneFieldChanged",
                 rows({"a", "b", "c"}),
                 withCount(rows({"a", "b", "c"}), 1, 7),
                 {"change 1-1 count"}},
        DiffCase{"ARunOfChangesNamesTheRolesOfEach",
                 rows({"a", "b", "c", "d"}),
                 withCount(withName(rows({"a", "b", "c", "d"}), 1, "renamed"), 2, 4),
                 {"change 1-2 name count"}},
        DiffCase{"EqualState", rows({"a", "b", "c"}), rows({"a", "b", "c"}), {}},
        DiffCase{"DuplicateIdsAreRowsOfTheirOwn",
                 rows({"a", "x", "x"}),
                 withCount(rows({"x", "a", "x", "x"}), 2, 5),
                 {"move 1>0", "insert 3-3", "change 2-2 count", "count"}},
        DiffCase{"InsertRemoveAndChangeAtOnce",
                 rows({"a", "b", "c"}),
                 withCount(rows({"n", "a", "c", "m"}), 2, 9),
                 {"remove 1-1", "insert 0-0", "insert 3-3", "change 2-2 count", "count"}},
        DiffCase{"EmptyToRowsAndBack", rows({"a", "b"}), {}, {"remove 0-1", "count"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The starting list is fixed at a, b, c, d with count 1, so a case gives only the list that
// follows it.
struct ChangedRowsCase {
    const char* name;
    std::vector<Row> after;
    // The rows the caller names as the only ones that can differ.
    std::vector<std::size_t> changedRows;
    std::vector<std::string> expected;
    friend void PrintTo(const ChangedRowsCase& c, std::ostream* os) { *os << c.name; }
};

class KeyedListModelChangedRowsTest : public ::testing::TestWithParam<ChangedRowsCase> {
protected:
    QGuiApplication& app = guiApp();
    KeyedListModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

// Named rows are compared and signalled as setRecords does, a run of them in one signal; a list of another
// length or a named row with another key is shown as setRecords shows it.
TEST_P(KeyedListModelChangedRowsTest, ComparesOnlyTheNamedRows) {
    const auto keyOf = [](const Row& row) { return row.id; };
    model.setRecords(rows({"a", "b", "c", "d"}), keyOf);
    for (int i = 0; i < model.rowCount(); ++i) model.get(i);
    SignalLog log(model);
    // Takes the complete new list, not just the changed rows; changedRows holds indexes into it.
    model.setChangedRecords(GetParam().after, GetParam().changedRows, keyOf);
    EXPECT_EQ(log.lines, GetParam().expected);
    ASSERT_EQ(model.rowCount(), static_cast<int>(GetParam().after.size()));
    for (int i = 0; i < model.rowCount(); ++i) {
        const Row& row = GetParam().after[static_cast<std::size_t>(i)];
        EXPECT_EQ(model.get(i).value("id").toString().toStdString(), row.id) << "row " << i;
        EXPECT_EQ(model.get(i).value("count").toInt(), row.count) << "row " << i;
    }
}

// Rows 1 and 2 touch and share one signal, while 0 and 3 are sent apart. AnotherLength has five
// rows against four, and AnotherKey puts c where the named row 1 held b, so both give an insert or
// a move although the caller named only changed rows.
INSTANTIATE_TEST_SUITE_P(
    Rows, KeyedListModelChangedRowsTest,
    ::testing::Values(
        ChangedRowsCase{"OneRow", withCount(rows({"a", "b", "c", "d"}), 2, 5), {2}, {"change 2-2 count"}},
        ChangedRowsCase{"ANamedRowThatStayedSendsNothing", rows({"a", "b", "c", "d"}), {1, 3}, {}},
        ChangedRowsCase{"AdjacentRowsInOneSignal",
                        withCount(withCount(rows({"a", "b", "c", "d"}), 1, 5), 2, 6),
                        {1, 2},
                        {"change 1-2 count"}},
        ChangedRowsCase{"RowsApart",
                        withCount(withCount(rows({"a", "b", "c", "d"}), 0, 5), 3, 6),
                        {0, 3},
                        {"change 0-0 count", "change 3-3 count"}},
        ChangedRowsCase{"AnotherLength", rows({"a", "b", "c", "d", "e"}), {4}, {"insert 4-4", "count"}},
        ChangedRowsCase{"AnotherKey", rows({"a", "c", "b", "d"}), {1, 2}, {"move 2>1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Any order of the same rows is reached by moves alone, and every row keeps its record.
TEST(KeyedListModelOrderTest, EveryPermutationIsMovesOnly) {
    guiApp();
    // Must start sorted: next_permutation steps through the 120 orders and returns false once it
    // wraps round to the sorted one, which ends the loop. The first pass therefore sets an
    // unchanged order and logs nothing.
    std::vector<std::string> ids{"a", "b", "c", "d", "e"};
    const auto keyOf = [](const Row& row) { return row.id; };
    do {
        KeyedListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setRecords(rows({"a", "b", "c", "d", "e"}), keyOf);
        SignalLog log(model);
        std::vector<Row> after;
        for (const std::string& id : ids) after.push_back({id, "name " + id, 1});
        model.setRecords(after, keyOf);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; a "count", "reset" or "change" line gives npos and fails.
        for (const std::string& line : log.lines) EXPECT_EQ(line.rfind("move ", 0), 0u) << line;
        for (int i = 0; i < model.rowCount(); ++i)
            EXPECT_EQ(model.get(i).value("id").toString().toStdString(),
                      after[static_cast<std::size_t>(i)].id);
    } while (std::next_permutation(ids.begin(), ids.end()));
}

TEST(KeyedListModelRolesTest, RolesAreTheDescribedMembersAndTheFirstListResets) {
    guiApp();
    KeyedListModel model;
    // Connected before the first list so that the log catches the reset; the other tests attach it
    // only once the model is filled.
    SignalLog log(model);
    model.setRecords(rows({"a"}), [](const Row& row) { return row.id; });
    EXPECT_EQ(log.lines, (std::vector<std::string>{"reset", "count"}));
    const QHash<int, QByteArray> roles = model.roleNames();
    EXPECT_EQ(roles.value(Qt::UserRole), "id");
    EXPECT_EQ(roles.value(Qt::UserRole + 1), "name");
    EXPECT_EQ(roles.value(Qt::UserRole + 2), "count");
    EXPECT_EQ(roles.size(), 3);
    EXPECT_EQ(model.data(model.index(0), Qt::UserRole + 1).toString(), "name a");
    // A role outside the described ones yields an invalid value, and a row past the end an empty
    // map.
    EXPECT_FALSE(model.data(model.index(0), Qt::DisplayRole).isValid());
    EXPECT_TRUE(model.get(5).isEmpty());
}

// A row no view has read yet changes with a signal naming every role, and is then read as it is now; a row
// that was read names only what changed.
TEST(KeyedListModelRolesTest, ARowNoViewReadChangesWithEveryRole) {
    guiApp();
    KeyedListModel model;
    auto keyOf = [](const Row& row) { return row.id; };
    model.setRecords(rows({"a", "b"}), keyOf);
    // Reads row 0 alone and leaves row 1 unread. Both change below and share one signal, and the
    // unread row keeps that signal from naming single roles.
    EXPECT_EQ(model.data(model.index(0), Qt::UserRole + 2).toInt(), 1);
    SignalLog log(model);
    model.setRecords(withCount(withCount(rows({"a", "b"}), 0, 2), 1, 3), keyOf);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"change 0-1"}));
    EXPECT_EQ(model.data(model.index(0), Qt::UserRole + 2).toInt(), 2);
    // Besides checking the value, this reads row 1 for the first time, so its next change, from 3
    // to 4, names count. Row 0 keeps its 2 and stays out of that signal.
    EXPECT_EQ(model.data(model.index(1), Qt::UserRole + 2).toInt(), 3);
    log.lines.clear();
    model.setRecords(withCount(withCount(rows({"a", "b"}), 0, 2), 1, 4), keyOf);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"change 1-1 count"}));
}

}  // namespace
}  // namespace tallyvane::ui
