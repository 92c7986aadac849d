/*
 * Checks how a flat keyed list is laid out as a grid in which each row offers a model of its own
 * entries. The tests replace the source's records, then compare the signals that were sent with
 * the layout read back through the models' roles. Together these show that a change is announced
 * where it happens and that the untouched rows keep their models.
 */
#include "ui/bridge/GridRowsModel.h"

#include "tests/ui/GuiApp.h"
#include "ui/bridge/KeyedListModel.h"

#include <gtest/gtest.h>
#include <boost/describe.hpp>

#include <QAbstractItemModelTester>

#include <ostream>
#include <string>
#include <vector>

namespace tallyvane::ui {
namespace grid_rows {

struct Entry {
    std::string id;
    std::string label;
    bool operator==(const Entry&) const = default;
};
// The order counts: the tests read the id at Qt::UserRole and the label at Qt::UserRole + 1.
BOOST_DESCRIBE_STRUCT(Entry, (), (id, label))

}  // namespace grid_rows

namespace {

using grid_rows::Entry;

// Ids count up from e0, so a longer list starts with the same keys as a shorter one, and a change
// of length is seen as growth or shrinkage at the end.
std::vector<Entry> entries(int count) {
    std::vector<Entry> made;
    for (int i = 0; i < count; ++i) made.push_back({"e" + std::to_string(i), "entry"});
    return made;
}

auto idOf() {
    return [](const Entry& entry) { return entry.id; };
}

// The role is found by its name, so its number may change. The cast gives null when the value is
// not an item model.
QAbstractItemModel* entriesOfRow(const GridRowsModel& rows, int row) {
    return qobject_cast<QAbstractItemModel*>(
        rows.data(rows.index(row), rows.roleNames().key("entries")).value<QObject*>());
}

// Each row's entries by id, "e0 e1|e2".
std::string layout(const GridRowsModel& rows) {
    std::string text;
    for (int row = 0; row < rows.rowCount(); ++row) {
        // Separators go before every row but the first, so an empty grid gives an empty string.
        if (row > 0) text += "|";
        const QAbstractItemModel* cells = entriesOfRow(rows, row);
        for (int cell = 0; cell < cells->rowCount(); ++cell) {
            if (cell > 0) text += " ";
            text += cells->data(cells->index(cell, 0), Qt::UserRole).toString().toStdString();
        }
    }
    return text;
}

struct GrowthCase {
    const char* name;
    int columns;
    int before;
    int after;
    std::string layoutBefore;
    // The rows the grid model inserted or removed, as "insert 2-2" or "remove 1-2".
    std::vector<std::string> signalled;
    std::string layoutAfter;
};

void PrintTo(const GrowthCase& c, std::ostream* out) {
    *out << c.name;
}

class GridRowsModelTest : public ::testing::TestWithParam<GrowthCase> {};

// The source's rows in rows of `columns`, the last one maybe shorter; as the source grows or shrinks, rows
// come and go at the end, and each row's entries follow.
TEST_P(GridRowsModelTest, LaysTheSourceOutInRowsAndFollowsItsLength) {
    guiApp();
    KeyedListModel source;
    source.setRecords(entries(GetParam().before), idOf());
    GridRowsModel rows(source, GetParam().columns);
    // Checks the grid against Qt's rules for models as its signals arrive, and ends the process at
    // the first breach. It is attached before the source changes, so it watches the change itself.
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(layout(rows), GetParam().layoutBefore);

    std::vector<std::string> lines;
    // Connected after the first layout, so only the signals of the change are recorded, in the
    // order they come.
    QObject::connect(&rows, &QAbstractItemModel::rowsInserted, &rows,
                     [&](const QModelIndex&, int from, int to) {
                         lines.push_back("insert " + std::to_string(from) + "-" + std::to_string(to));
                     });
    QObject::connect(&rows, &QAbstractItemModel::rowsRemoved, &rows,
                     [&](const QModelIndex&, int from, int to) {
                         lines.push_back("remove " + std::to_string(from) + "-" + std::to_string(to));
                     });
    // No case expects a reset, so a grid that rebuilt itself would fail even if its final layout
    // were right.
    QObject::connect(&rows, &QAbstractItemModel::modelReset, &rows, [&] { lines.push_back("reset"); });
    source.setRecords(entries(GetParam().after), idOf());

    EXPECT_EQ(lines, GetParam().signalled);
    EXPECT_EQ(layout(rows), GetParam().layoutAfter);
}

// The rows number the entries divided by the columns, rounded up. With two columns, going from 3
// to 4 entries stays at two rows, so the grid itself must say nothing; 4 to 5 goes from two rows
// to three, "insert 2-2"; 5 to 2 goes from three rows to one, "remove 1-2".
INSTANTIATE_TEST_SUITE_P(
    Lengths, GridRowsModelTest,
    ::testing::Values(GrowthCase{"OneColumn", 1, 2, 3, "e0|e1", {"insert 2-2"}, "e0|e1|e2"},
                      GrowthCase{"FillsTheShortLastRow", 2, 3, 4, "e0 e1|e2", {}, "e0 e1|e2 e3"},
                      GrowthCase{"StartsARow", 2, 4, 5, "e0 e1|e2 e3", {"insert 2-2"}, "e0 e1|e2 e3|e4"},
                      GrowthCase{"FromNothing", 2, 0, 3, "", {"insert 0-1"}, "e0 e1|e2"},
                      GrowthCase{"ShortensTheLastRow", 2, 4, 3, "e0 e1|e2 e3", {}, "e0 e1|e2"},
                      GrowthCase{"DropsRows", 2, 5, 2, "e0 e1|e2 e3|e4", {"remove 1-2"}, "e0 e1"},
                      GrowthCase{"ToNothing", 2, 3, 0, "e0 e1|e2", {"remove 0-1"}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A row's entries are one model for as long as the row stays, so its delegate keeps its cards; a change of
// an entry reaches that row's entries alone.
TEST(GridRowsModelEntriesTest, ARowKeepsItsEntriesAndOnlyTheyHearOfTheirChanges) {
    guiApp();
    KeyedListModel source;
    source.setRecords(entries(4), idOf());
    GridRowsModel rows(source, 2);
    QAbstractItemModel* first = entriesOfRow(rows, 0);
    QAbstractItemModel* second = entriesOfRow(rows, 1);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    int firstChanges = 0;
    int secondChanges = 0;
    QObject::connect(first, &QAbstractItemModel::dataChanged, first, [&] { ++firstChanges; });
    QObject::connect(second, &QAbstractItemModel::dataChanged, second, [&] { ++secondChanges; });

    std::vector<Entry> relabelled = entries(4);
    // With two columns, entry 3 is the second cell of row 1, so only the second model may report
    // it.
    relabelled[3].label = "relabelled";
    source.setRecords(relabelled, idOf());
    EXPECT_EQ(firstChanges, 0);
    EXPECT_EQ(secondChanges, 1);
    EXPECT_EQ(second->data(second->index(1, 0), Qt::UserRole + 1).toString(), "relabelled");

    std::vector<Entry> grown = entries(6);
    // entries makes the old label again, and without this line the change back would count as a
    // second one.
    grown[3].label = "relabelled";
    source.setRecords(grown, idOf());
    // The same objects as before, not equal copies: a view holding them keeps working.
    EXPECT_EQ(entriesOfRow(rows, 0), first);
    EXPECT_EQ(entriesOfRow(rows, 1), second);
    // Still just the change of label from before: the new row touches neither of the first two.
    EXPECT_EQ(firstChanges + secondChanges, 1);
    EXPECT_EQ(layout(rows), "e0 e1|e2 e3|e4 e5");
}

}  // namespace
}  // namespace tallyvane::ui
