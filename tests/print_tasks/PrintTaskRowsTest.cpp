/*
 * Turns print tasks into list rows and compares the rows field by field. robotServerPrint and
 * venueSettings supply a matching pair of task and settings; each row case then changes the task,
 * builds one row and checks what the change did. The list tests build several rows at once through
 * a counting string table, to show that shared texts are looked up once per list and that the rows
 * equal those built singly. The last test covers the text of the delete confirmation.
 */
#include "core/views/print_tasks/PrintTaskRows.h"

#include "core/printing_text/ReceiptText.h"
#include "core/printing_text/TimeText.h"
#include "tests/models/TestStringTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tallyvane::views::print_tasks {
namespace {

using models::PrintTask;

// The starting point for the cases: a print of the robot server that needs staff, has a place and
// was never printed. Its robotServiceName equals the serviceName in venueSettings, which is what
// lets a row find the configuration name "Venue".
PrintTask robotServerPrint() {
    PrintTask task;
    // This is 2^53 + 1. A double would turn it into 9007199254740992, so comparing the row's id
    // text also shows that the number stayed an integer.
    task.id = 9'007'199'254'740'993;
    task.requestNumber = 12;
    task.customerRequest.summary = {"Water", "Agua", "Water"};
    task.customerRequest.locationRequestShouldBeSentTo = models::Location{.name = "Table 4"};
    task.customerRequest.requiresStaff = true;
    task.robotServiceName = "Venue Server";
    return task;
}

// The same configuration is put in the list and made the current one, so the two places cannot
// disagree about the name.
models::UserSettings venueSettings() {
    models::UserSettings settings;
    models::RobotServerConnectionConfig venue{.serviceName = "Venue Server", .name = "Venue"};
    settings.robotServerConnectionConfigs = {venue};
    settings.currentRobotServerConnectionConfig = venue;
    return settings;
}

// `change` edits a fresh robotServerPrint before the row is built, and `expect` receives that
// edited task, so expected times can be computed from it rather than written out.
struct RowCase {
    const char* name;
    std::function<void(PrintTask&)> change;
    bool remoteList;
    std::function<void(const PrintTaskRow&, const PrintTask&)> expect;
};

void PrintTo(const RowCase& c, std::ostream* out) {
    *out << c.name;
}

class PrintTaskRowTest : public ::testing::TestWithParam<RowCase> {
protected:
    // This table answers with the key and its arguments in angle brackets, such as
    // "<location_and_location_name:Table 4>", so the expectations don't depend on any translation.
    tallyvane::testing::TestStringTable strings;
};

TEST_P(PrintTaskRowTest, ShowsTheLinesItsTaskCalls) {
    PrintTask task = robotServerPrint();
    GetParam().change(task);
    // The id and the title are checked here for all cases; the rest is left to `expect`, because
    // it depends on what the case changed.
    const PrintTaskRow row = printTaskRow(task, GetParam().remoteList, venueSettings(), strings);
    EXPECT_EQ(row.printTaskId, std::to_string(task.id));
    EXPECT_EQ(row.title, printing_text::getPrintTitle(task, strings));
    GetParam().expect(row, task);
}

INSTANTIATE_TEST_SUITE_P(
    Tasks, PrintTaskRowTest,
    ::testing::Values(RowCase{"RobotServerPrint", [](PrintTask&) {}, false,
                              [](const PrintTaskRow& row, const PrintTask& task) {
                                  EXPECT_EQ(row.configName, "Venue");
                                  EXPECT_EQ(row.requestNumber, 12);
                                  // The guest's wording comes first and the other one follows in
                                  // brackets. When the texts are equal, as in
                                  // SameEnglishAndNoPlace, the brackets are dropped and "Water"
                                  // stands alone.
                                  EXPECT_EQ(row.summary, "Agua (Water)");
                                  EXPECT_EQ(row.locationLine, "<location_and_location_name:Table 4>");
                                  EXPECT_TRUE(row.showStaffBadge);
                                  // The row shows the creation time of the customer request,
                                  // whereas deleteConfirmationText uses the creation time of the
                                  // task itself.
                                  EXPECT_EQ(row.createdTime, printing_text::humanReadableTimeOnly(
                                                                 task.customerRequest.createdAt, false,
                                                                 models::TimeFormat::TWELVE_HOUR));
                                  EXPECT_FALSE(row.printed);
                                  // With no lastPrintedAt the line is still shown, with the
                                  // unknown text in place of a time.
                                  EXPECT_EQ(row.printedLine, "<reprinted>: <unknown>");
                                  EXPECT_TRUE(row.reprintEnabled);
                              }},
                      RowCase{"CloudPrintInTheRemoteList",
                              [](PrintTask& t) {
                                  // A remote print id removes the location line in both lists. The
                                  // staff badge depends on the list as well: it is hidden here,
                                  // where remoteList is true, and kept in the next case, where it
                                  // is false.
                                  t.remotePrintId = "remote-1";
                                  t.robotServiceName.reset();
                              },
                              true,
                              [](const PrintTaskRow& row, const PrintTask&) {
                                  EXPECT_EQ(row.locationLine, std::nullopt);
                                  EXPECT_FALSE(row.showStaffBadge);
                                  EXPECT_EQ(row.configName, std::nullopt);
                              }},
                      RowCase{"CloudPrintInAnotherList", [](PrintTask& t) { t.remotePrintId = "remote-1"; },
                              false,
                              [](const PrintTaskRow& row, const PrintTask&) {
                                  EXPECT_EQ(row.locationLine, std::nullopt);
                                  EXPECT_TRUE(row.showStaffBadge);
                              }},
                      RowCase{"SameEnglishAndNoPlace",
                              [](PrintTask& t) {
                                  t.customerRequest.summary = {"Water", "Water", "Water"};
                                  // A missing place on a print without a remote id still gives a
                                  // location line, filled with the unknown text. That differs from
                                  // a remote print, which has no line at all.
                                  t.customerRequest.locationRequestShouldBeSentTo.reset();
                                  t.customerRequest.requiresStaff = false;
                              },
                              false,
                              [](const PrintTaskRow& row, const PrintTask&) {
                                  EXPECT_EQ(row.summary, "Water");
                                  EXPECT_EQ(row.locationLine, "<location_and_location_name:<unknown>>");
                                  EXPECT_FALSE(row.showStaffBadge);
                              }},
                      RowCase{"RequestNumberZeroAndPrinted",
                              [](PrintTask& t) {
                                  // Zero counts as having no request number, so the row holds
                                  // nullopt instead of 0.
                                  t.requestNumber = 0;
                                  t.lastPrintedAt = t.createdAt;
                                  // No configuration has this service name, so the row gets no
                                  // configuration name rather than that of the current server.
                                  t.robotServiceName = "Elsewhere";
                              },
                              false,
                              [](const PrintTaskRow& row, const PrintTask& task) {
                                  EXPECT_EQ(row.requestNumber, std::nullopt);
                                  EXPECT_EQ(row.configName, std::nullopt);
                                  EXPECT_TRUE(row.printed);
                                  EXPECT_EQ(row.printedLine,
                                            "<reprinted>: " + printing_text::humanReadableTimeOnly(
                                                                  *task.lastPrintedAt, false,
                                                                  models::TimeFormat::TWELVE_HOUR));
                              }}),
    [](const auto& info) { return std::string(info.param.name); });

// The echoing table, counting how often each text (key and arguments) is asked for.
class CountingStringTable : public tallyvane::testing::TestStringTable {
public:
    using resources::IStringTable::getString;

    // Only calls that reach this overload are counted. The using-declaration above keeps the other
    // overloads visible, since an override in a derived class would otherwise hide them.
    std::string getString(const resources::StringResource& resource,
                          const std::vector<std::string>& args) const override {
        std::string text = TestStringTable::getString(resource, args);
        // A new key starts at zero, so its first request makes it 1. The finished text is the key,
        // which keeps the same resource with different arguments apart.
        ++asked[text];
        return text;
    }

    // Mutable because getString is const in the interface.
    mutable std::map<std::string, int> asked;
};

TEST(PrintTaskRowsTest, AListAsksForEachTextOnceAndGivesTheCardsOfSingleTasks) {
    std::vector<PrintTask> tasks;
    for (int i = 0; i < 6; ++i) {
        PrintTask task = robotServerPrint();
        // The ids differ while most other values repeat, so a text asked for twice stands out in
        // the counts.
        task.id += i;
        if (i % 2) task.customerRequest.locationRequestShouldBeSentTo = models::Location{.name = "Table 9"};
        // Overrides the place set on the line above. Tasks 0, 2 and 4 end up at Table 4, tasks 1
        // and 3 at Table 9, and task 5 has none.
        if (i == 5) task.customerRequest.locationRequestShouldBeSentTo.reset();
        tasks.push_back(task);
    }
    CountingStringTable counting;
    const std::vector<PrintTaskRow> rows = printTaskRows(tasks, false, venueSettings(), counting);

    // Rows built one at a time with an uncounted table serve as the reference, so sharing texts
    // within a list may not change any card.
    tallyvane::testing::TestStringTable plain;
    ASSERT_EQ(rows.size(), tasks.size());
    for (std::size_t i = 0; i < tasks.size(); ++i)
        EXPECT_EQ(rows[i], printTaskRow(tasks[i], false, venueSettings(), plain)) << "task " << i;
    for (const auto& [text, times] : counting.asked) EXPECT_EQ(times, 1) << text;
    // The loop above would pass on an empty map. These three lines prove that the location texts
    // were really asked for, one for each distinct place.
    EXPECT_EQ(counting.asked.count("<location_and_location_name:Table 4>"), 1U);
    EXPECT_EQ(counting.asked.count("<location_and_location_name:Table 9>"), 1U);
    EXPECT_EQ(counting.asked.count("<location_and_location_name:<unknown>>"), 1U);

    // A second list asks again: nothing is kept from one list to the next.
    printTaskRows(tasks, false, venueSettings(), counting);
    // The counts carry on from the first list, so 2 means once per list. A count of 1 would mean
    // that a text was kept between calls.
    for (const auto& [text, times] : counting.asked) EXPECT_EQ(times, 2) << text;
}

TEST(PrintTaskRowsTest, TheDeleteConfirmationNamesTheRequestNumberAndTheTaskTime) {
    PrintTask task = robotServerPrint();
    task.requestNumber = 7;
    task.createdAt = *utility::parseIso8601("2025-03-14T04:37:00Z");
    EXPECT_EQ(
        deleteConfirmationText(task, venueSettings()),
        "7, " + printing_text::humanReadableTimeOnly(task.createdAt, false, models::TimeFormat::TWELVE_HOUR));
    // The confirmation writes a zero request number out as "0, ", although a row leaves it out.
    task.requestNumber = 0;
    EXPECT_EQ(deleteConfirmationText(task, venueSettings()).substr(0, 3), "0, ");
}

}  // namespace
}  // namespace tallyvane::views::print_tasks
