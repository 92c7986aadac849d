/*
 * Checks that a ListSliceModel shows a fixed run of a source model's rows and reports only what
 * concerns that run. The range test builds slices at several positions over five rows and compares
 * their ids and roles. The change test lays a slice over rows 2 and 3, replaces the source's
 * records once, and compares what the slice signals with the ids it then shows. Nothing is set on
 * the slice after its construction: every change reaches it through the source.
 */
#include "ui/bridge/ListSliceModel.h"

#include "tests/ui/GuiApp.h"
#include "ui/bridge/KeyedListModel.h"

#include <gtest/gtest.h>
#include <boost/describe.hpp>

#include <QAbstractItemModelTester>

#include <ostream>
#include <string>
#include <vector>

namespace tallyvane::ui {
namespace slice_rows {

struct Item {
    std::string id;
    int count = 0;
    bool operator==(const Item&) const = default;
};
// id has to stay first: it then has the role Qt::UserRole, by which idsShownBy reads it.
BOOST_DESCRIBE_STRUCT(Item, (), (id, count))

}  // namespace slice_rows

namespace {

using slice_rows::Item;

std::vector<Item> items(std::initializer_list<const char*> ids) {
    std::vector<Item> made;
    for (const char* id : ids) made.push_back({id, 1});
    return made;
}

std::vector<Item> withCount(std::vector<Item> list, std::size_t at, int count) {
    list[at].count = count;
    return list;
}

auto idOf() {
    return [](const Item& item) { return item.id; };
}

// Rows are counted in the given model, so for a slice row 0 is the first row of its run, not of
// the source.
std::vector<std::string> idsShownBy(const QAbstractItemModel& model) {
    std::vector<std::string> ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.push_back(model.data(model.index(row, 0), Qt::UserRole).toString().toStdString());
    return ids;
}

// What the slice told its views, as text: "change 0-1 count", "reset".
void logSignals(ListSliceModel& slice, std::vector<std::string>& lines) {
    // The lambdas keep references to lines and slice, so lines must stay alive for as long as the
    // slice can signal.
    QObject::connect(
        &slice, &QAbstractItemModel::dataChanged, &slice,
        [&lines, &slice](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
            std::string line = "change " + std::to_string(from.row()) + "-" + std::to_string(to.row());
            for (int role : roles) line += " " + slice.roleNames().value(role).toStdString();
            lines.push_back(line);
        });
    QObject::connect(&slice, &QAbstractItemModel::modelReset, &slice, [&lines] { lines.push_back("reset"); });
    // Both signals have the same signature, so their member pointers fit in one list. No case
    // expects "structure": the slice answers rows that come or go with a reset or with silence,
    // and an insertion or removal signal of its own fails the comparison.
    for (auto structural : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        QObject::connect(&slice, structural, &slice, [&lines] { lines.push_back("structure"); });
}

struct SliceCase {
    const char* name;
    // Counted in the source's rows, from 0; it may lie past the last one.
    int first;
    int length;
    std::vector<std::string> shown;
};

// Stands in the namespace of its type, where GoogleTest looks it up to print a failing case by
// name.
void PrintTo(const SliceCase& c, std::ostream* out) {
    *out << c.name;
}

class ListSliceModelRangeTest : public ::testing::TestWithParam<SliceCase> {};

// The slice holds the source's rows from `first`, at most `length` of them, with the source's roles.
TEST_P(ListSliceModelRangeTest, ShowsTheRowsOfItsRun) {
    guiApp();
    KeyedListModel source;
    source.setRecords(items({"a", "b", "c", "d", "e"}), idOf());
    // Built on a source that already has its rows, and destroyed before it because it is declared
    // later.
    ListSliceModel slice(source, GetParam().first, GetParam().length);
    QAbstractItemModelTester tester(&slice, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(idsShownBy(slice), GetParam().shown);
    EXPECT_EQ(slice.roleNames(), source.roleNames());
}

// With five source rows, first 4 and length 2 would cover rows 4 and 5, but only row 4 exists, so
// e is shown alone. First 6 lies past the end and gives an empty slice.
INSTANTIATE_TEST_SUITE_P(Runs, ListSliceModelRangeTest,
                         ::testing::Values(SliceCase{"AtTheStart", 0, 2, {"a", "b"}},
                                           SliceCase{"InTheMiddle", 2, 2, {"c", "d"}},
                                           SliceCase{"ShortAtTheEnd", 4, 2, {"e"}},
                                           SliceCase{"PastTheEnd", 6, 2, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ChangeCase {
    const char* name;
    // The source's complete list after the change; it starts as a, b, c, d, e, each with count 1.
    std::vector<Item> after;
    // What the slice of rows 2 and 3 (c and d at first) signals, and then shows.
    std::vector<std::string> signalled;
    std::vector<std::string> shown;
};

void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.name;
}

class ListSliceModelChangeTest : public ::testing::TestWithParam<ChangeCase> {};

// A change inside the run is passed on for its rows alone; one outside it says nothing. A row that comes or
// goes at or before the run's end renews the run; one after it leaves the run alone.
TEST_P(ListSliceModelChangeTest, FollowsTheSource) {
    guiApp();
    KeyedListModel source;
    source.setRecords(items({"a", "b", "c", "d", "e"}), idOf());
    ListSliceModel slice(source, 2, 2);
    QAbstractItemModelTester tester(&slice, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Read once, as a view does, so a change names its roles.
    for (int row = 0; row < source.rowCount(); ++row) source.get(row);
    std::vector<std::string> lines;
    // Connected after the slice is built and the rows are read, so lines holds only what the
    // replacement below causes.
    logSignals(slice, lines);

    source.setRecords(GetParam().after, idOf());

    EXPECT_EQ(lines, GetParam().signalled);
    EXPECT_EQ(idsShownBy(slice), GetParam().shown);
}

// Signalled rows count from the slice's start: source row 3 is slice row 1. ARunAcrossItsStart
// changes source rows 1 and 2, of which only row 2 lies in the run, leaving slice row 0. The run
// stays at rows 2 and 3 whatever ids they hold: n put in front shifts b and c into it, and so does
// e moved to the front, while removing c brings in d and e. Each of these gives a single reset, as
// does losing all rows, which leaves the slice empty.
INSTANTIATE_TEST_SUITE_P(
    Changes, ListSliceModelChangeTest,
    ::testing::Values(
        ChangeCase{"InsideTheRun",
                   withCount(items({"a", "b", "c", "d", "e"}), 3, 5),
                   {"change 1-1 count"},
                   {"c", "d"}},
        ChangeCase{"BeforeTheRun", withCount(items({"a", "b", "c", "d", "e"}), 0, 5), {}, {"c", "d"}},
        ChangeCase{"AfterTheRun", withCount(items({"a", "b", "c", "d", "e"}), 4, 5), {}, {"c", "d"}},
        ChangeCase{"ARunAcrossItsStart",
                   withCount(withCount(items({"a", "b", "c", "d", "e"}), 1, 5), 2, 5),
                   {"change 0-0 count"},
                   {"c", "d"}},
        ChangeCase{"ARowAddedAfter", items({"a", "b", "c", "d", "e", "f"}), {}, {"c", "d"}},
        ChangeCase{"ARowRemovedAfter", items({"a", "b", "c", "d"}), {}, {"c", "d"}},
        ChangeCase{"ARowAddedBefore", items({"n", "a", "b", "c", "d", "e"}), {"reset"}, {"b", "c"}},
        ChangeCase{"ARowRemovedInside", items({"a", "b", "d", "e"}), {"reset"}, {"d", "e"}},
        ChangeCase{"RowsMovedAcrossIt", items({"e", "a", "b", "c", "d"}), {"reset"}, {"b", "c"}},
        ChangeCase{"AllRowsGone", {}, {"reset"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallyvane::ui
