/*
 * Checks how the texts of a pending task are formatted and translated. Two table-driven suites
 * call the pure functions for item lines and target language. The other tests run the whole pass:
 * they set deviceLanguage, translation or mlService first, because create() starts the pass with
 * what it finds there, and then read the result from state(). Most of them use a fake that records
 * its calls. Two put an MLService in its place, one timed out by the test's clock and one answered
 * by an installed Apertium.
 */
#include "core/services/MLService.h"
#include "core/services/MLServiceHelper.h"
#include "core/services/TranslationHost.h"
#include "core/utility/SystemClock.h"
#include "core/views/pending_task/ItemLines.h"
#include "platform/linux/ApertiumTranslator.h"
#include "platform/linux/Cld2LanguageRecognizer.h"
#include "tests/pending_tasks/PendingTaskFixture.h"
#include "tests/services/ServicesTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tallyvane::pending_tasks::testing {
namespace {

using models::CustomerRequestItem;
using models::CustomerRequestItemOperation;
using models::CustomerRequestItemType;
using models::PendingTaskType;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using views::pending_task::formatItemLines;
using views::pending_task::PendingTaskState;
using views::pending_task::targetLanguageCode;

// The English name also serves as the customer name, and as the staff name when `staff` is empty.
// A test passes `staff` only where it must tell staff lines from English ones, as with "Bread" and
// "Pan".
CustomerRequestItem item(CustomerRequestItemOperation operation, CustomerRequestItemType type,
                         std::string english, std::int32_t quantity, std::string staff = "") {
    return {.operation = operation,
            .type = type,
            .itemName = {.translateForCustomer = english,
                         .translateForStaff = staff.empty() ? english : staff,
                         .translateToEnglish = english},
            .quantity = quantity};
}

// Leaves the staff name empty, so all three names are equal and a staff line reads the same as its
// English line.
CustomerRequestItem orderable(std::string english, std::int32_t quantity = 1) {
    return item(CustomerRequestItemOperation::ADD, CustomerRequestItemType::ORDERABLE, std::move(english),
                quantity);
}

// ---- The item lines ----

struct LinesCase {
    // Becomes the last part of the test's name, so it must be unique in its table and hold only
    // letters, digits or underscores.
    const char* name;
    // Holds one name per line, in the order of `items`. Absent and empty differ: an absent text
    // gives no result at all, while "" is one line with an empty name and still gets its operation
    // and quantity.
    std::optional<std::string> text;
    std::vector<CustomerRequestItem> items;
    std::optional<std::string> expected;
};

class FormatItemLinesTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(FormatItemLinesTest, PairsEachLineWithTheItemAtItsPosition) {
    // This table renders a string as its key in angle brackets, so "[<add>]" shows which string
    // was looked up and the rows don't depend on its wording.
    tallyvane::testing::TestStringTable strings;
    EXPECT_EQ(formatItemLines(GetParam().text, GetParam().items, strings), GetParam().expected);
}

// Position alone ties a line to its item, so blank lines must count. "Water\n\nBread" is three
// lines, and Bread takes the third item; skipping the blank would give it the second item's
// operation and quantity. With "Tea\nwith milk" and one item, the second line finds no item and
// gets no prefix.
INSTANTIATE_TEST_SUITE_P(
    Texts, FormatItemLinesTest,
    ::testing::Values(
        LinesCase{"OneItem", "Water", {orderable("Water", 2)}, "[<add>] 2 x Water"},
        LinesCase{"TwoItems",
                  "Water\nBread",
                  {orderable("Water", 2), item(CustomerRequestItemOperation::CANCEL,
                                               CustomerRequestItemType::ORDERABLE, "Bread", 1)},
                  "[<add>] 2 x Water\n[<cancel>] 1 x Bread"},
        LinesCase{"EmptyName",
                  "",
                  {item(CustomerRequestItemOperation::MODIFY, CustomerRequestItemType::ORDERABLE, "", 1)},
                  "[<modify>] 1 x "},
        LinesCase{"EmptyNameAmongOthers",
                  "Water\n\nBread",
                  {orderable("Water"), orderable(""), orderable("Bread")},
                  "[<add>] 1 x Water\n[<add>] 1 x \n[<add>] 1 x Bread"},
        LinesCase{
            "ZeroQuantity",
            "Tea",
            {item(CustomerRequestItemOperation::QUESTION, CustomerRequestItemType::ORDERABLE, "Tea", 0)},
            "[<question>] 0 x Tea"},
        LinesCase{"NegativeQuantity", "Tea", {orderable("Tea", -12)}, "[<add>] -12 x Tea"},
        LinesCase{
            "LineWithoutItemKeptAsItIs", "Tea\nwith milk", {orderable("Tea")}, "[<add>] 1 x Tea\nwith milk"},
        LinesCase{"Absent", std::nullopt, {orderable("Tea")}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct TargetCase {
    const char* name;
    const char* deviceLanguage;
    const char* expected;
};

class TargetLanguageTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(TargetLanguageTest, TargetIsTheLanguageBeforeTheRegion) {
    EXPECT_EQ(targetLanguageCode(GetParam().deviceLanguage), GetParam().expected);
}

// The code is cut at the first hyphen, so "zh-Hans-CN" gives "zh" and not "zh-Hans". An empty
// device language falls back to "en".
INSTANTIATE_TEST_SUITE_P(Languages, TargetLanguageTest,
                         ::testing::Values(TargetCase{"WithRegion", "es-MX", "es"},
                                           TargetCase{"Bare", "zh", "zh"},
                                           TargetCase{"WithScriptAndRegion", "zh-Hans-CN", "zh"},
                                           TargetCase{"None", "", "en"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The pass ----

class PendingTaskTranslationTest : public PendingTaskFixture {
protected:
    // A takeout with a split bill, two non-orderable and two orderable items, mixed in the request's order.
    static models::PendingTask fullRequest() {
        auto request = guestRequest("p-1", PendingTaskType::OrderTakeoutRequest);
        // The three wordings differ from each other, so a summary taken from the wrong field fails
        // the comparison.
        request.customerRequest.summary = {.translateForCustomer = "Quiero agua",
                                           .translateForStaff = "Quiere agua",
                                           .translateToEnglish = "Wants water"};
        request.customerRequest.requestItems.splitBill =
            models::Translation{"Cuentas separadas", "Cuentas separadas", "Separate bills"};
        // The two types alternate, so splitting them into groups must keep the order inside each
        // group: Water, Bread for the orderable ones and Napkin, Straw for the others. The
        // differing quantities 2, 3, 1, 4 reveal a line paired with the wrong item.
        request.customerRequest.requestItems.items = {
            orderable("Water", 2),
            item(CustomerRequestItemOperation::QUESTION, CustomerRequestItemType::NON_ORDERABLE, "Napkin", 3,
                 "Servilleta"),
            item(CustomerRequestItemOperation::CANCEL, CustomerRequestItemType::ORDERABLE, "Bread", 1, "Pan"),
            item(CustomerRequestItemOperation::ADD, CustomerRequestItemType::NON_ORDERABLE, "Straw", 4,
                 "Pajita"),
        };
        return request;
    }
};

TEST_F(PendingTaskTranslationTest, StaffAndEnglishFirstThenFourCallsInOrderIntoTheDeviceLanguage) {
    deviceLanguage = "es-MX";
    std::vector<PendingTaskState> atFirstCall;
    // Runs inside each translation call, before its answer reaches the state, which lets the test
    // see what the screen shows while the pass is still under way.
    translation.onCall = [&] {
        // Keeps the snapshot of the first of the four calls. At the later ones some local texts
        // are already filled in, and the checks for empty ones would fail.
        if (atFirstCall.empty()) atFirstCall.push_back(state());
    };
    create("p-1", {fullRequest()});

    using Call = RecordingTranslation::Call;
    // The source is the English text each time, never the staff or customer one. An item group
    // goes out as one call with its names joined by newlines, without operation or quantity; those
    // are added to the answer afterwards.
    EXPECT_THAT(translation.calls, ElementsAre(Call{"Separate bills", "es"}, Call{"Wants water", "es"},
                                               Call{"Napkin\nStraw", "es"}, Call{"Water\nBread", "es"}));
    // Stops the test here if no call was made, since front() on an empty vector is undefined.
    ASSERT_EQ(atFirstCall.size(), 1u);
    const auto& first = atFirstCall.front();
    EXPECT_TRUE(first.loadingTranslation);
    EXPECT_EQ(first.staffTranslatedSummary, "Quiere agua");
    EXPECT_EQ(first.englishTranslatedSummary, "Wants water");
    EXPECT_EQ(first.staffTranslatedNonOrderableItemsText, "[<question>] 3 x Servilleta\n[<add>] 4 x Pajita");
    EXPECT_EQ(first.englishTranslatedNonOrderableItemsText, "[<question>] 3 x Napkin\n[<add>] 4 x Straw");
    EXPECT_EQ(first.staffTranslatedOrderableItemsText, "[<add>] 2 x Water\n[<cancel>] 1 x Pan");
    EXPECT_EQ(first.englishTranslatedOrderableItemsText, "[<add>] 2 x Water\n[<cancel>] 1 x Bread");
    // Before its translation arrives the summary is an empty string, while an item text is absent.
    EXPECT_EQ(first.localTranslatedSummary, "");
    EXPECT_EQ(first.localTranslatedOrderableItemsText, std::nullopt);

    const auto done = state();
    EXPECT_FALSE(done.loadingTranslation);
    EXPECT_EQ(done.localTranslatedSplitBill, "es:Separate bills");
    EXPECT_EQ(done.localTranslatedSummary, "es:Wants water");
    // The fake marks each line with "es:", so the prefix lands behind the quantity. This shows
    // that operation and quantity were put around the translated name and were not sent for
    // translation.
    EXPECT_EQ(done.localTranslatedNonOrderableItemsText, "[<question>] 3 x es:Napkin\n[<add>] 4 x es:Straw");
    EXPECT_EQ(done.localTranslatedOrderableItemsText, "[<add>] 2 x es:Water\n[<cancel>] 1 x es:Bread");
    EXPECT_EQ(done.detail.staffSplitBill, "Cuentas separadas");
    EXPECT_EQ(done.detail.englishSplitBill, "Separate bills");
}

TEST_F(PendingTaskTranslationTest, EmptyGroupsAndNoSplitBillAskNothingAndShowNothing) {
    deviceLanguage = "";
    auto request = guestRequest("p-1", PendingTaskType::GenericRequest);
    request.customerRequest.summary.translateToEnglish = "";
    create("p-1", {request});

    // An empty English summary is still handed over; with no preferred language the target is English.
    EXPECT_THAT(translation.calls, ElementsAre(RecordingTranslation::Call{"", "en"}));
    const auto done = state();
    EXPECT_FALSE(done.loadingTranslation);
    // The fake's "es:" is fixed and doesn't follow the target, which is "en" here. It proves that
    // the answer to the empty summary was stored.
    EXPECT_EQ(done.localTranslatedSummary, "es:");
    EXPECT_EQ(done.localTranslatedSplitBill, std::nullopt);
    // A group without items must stay absent in all three versions; an empty string would count as
    // a text with one blank line.
    for (const auto& text :
         {done.staffTranslatedNonOrderableItemsText, done.englishTranslatedNonOrderableItemsText,
          done.localTranslatedNonOrderableItemsText, done.staffTranslatedOrderableItemsText,
          done.englishTranslatedOrderableItemsText, done.localTranslatedOrderableItemsText})
        EXPECT_EQ(text, std::nullopt);
}

struct MismatchCase {
    const char* name;
    // Takes the place of the fake's usual answer and gets the joined names of the group, or the
    // summary.
    std::function<std::string(const std::string&)> answer;
};

// The fixture already derives from the test base class, so only the parameter interface is added.
// TestWithParam would bring in that base a second time.
class PendingTaskTranslationMismatchTest : public PendingTaskTranslationTest,
                                           public ::testing::WithParamInterface<MismatchCase> {};

TEST_P(PendingTaskTranslationMismatchTest, GroupWhoseLinesDoNotMatchItsItemsShowsItsEnglishLines) {
    auto request = guestRequest("p-1", PendingTaskType::GenericRequest);
    // The blank name in the middle makes the joined text "Water\n\nBread". Without its blank line
    // the answer has two lines for three items, and pairing by position would show Bread with
    // quantity 1 instead of 3. The pass must therefore give up the whole group's translation.
    request.customerRequest.requestItems.items = {orderable("Water", 2), orderable("", 1),
                                                  orderable("Bread", 3)};
    translation.answer = GetParam().answer;
    create("p-1", {request});

    const auto done = state();
    EXPECT_FALSE(done.loadingTranslation);
    // Pins the English lines to a known text first, so the next comparison can't pass with both
    // sides absent.
    ASSERT_EQ(done.englishTranslatedOrderableItemsText, "[<add>] 2 x Water\n[<add>] 1 x \n[<add>] 3 x Bread");
    EXPECT_EQ(done.localTranslatedOrderableItemsText, done.englishTranslatedOrderableItemsText);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PendingTaskTranslationMismatchTest,
    ::testing::Values(
        // As the translation service does: the blank name's line is dropped.
        MismatchCase{"FewerLines",
                     [](const std::string& text) { return services::MLService::withoutBlankLines(text); }},
        MismatchCase{"MoreLines", [](const std::string& text) { return text + "\nextra"; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The real translation service with no host to answer: every call runs into its time-out and comes back in
// English, and the pass still ends.
TEST_F(PendingTaskTranslationTest, TranslationTimeOutsStillEndTheLoading) {
    services::MLServiceHelper helper{main.get_executor()};
    services::testing::TableLanguageRecognizer recognizer;
    recognizer.fallback = "en";
    // Reports a translator as available although no host is there to answer, so the calls are made
    // and wait instead of being turned down at the start.
    services::MLService service{helper, recognizer, [] { return true; }, clock};
    mlService = &service;
    create("p-1", {fullRequest()});
    // The calls follow one another, and each starts its own time-out only after the one before has
    // ended. The clock therefore moves in steps, with settle() letting the next call begin; one
    // jump of 40000 ms would end just the first. Four rounds match the four texts of
    // fullRequest(), and the limit keeps a stuck pass from looping forever.
    for (int call = 0; call < 4 && state().loadingTranslation; ++call) {
        clock.advance(std::chrono::milliseconds(10000));
        settle();
    }
    const auto done = state();
    EXPECT_FALSE(done.loadingTranslation);
    EXPECT_EQ(done.localTranslatedSplitBill, "Separate bills");
    EXPECT_EQ(done.localTranslatedSummary, "Wants water");
    // The time-out hands back the English names, so pairing them with their items gives exactly
    // the English lines.
    EXPECT_EQ(done.localTranslatedOrderableItemsText, done.englishTranslatedOrderableItemsText);
    EXPECT_EQ(done.localTranslatedNonOrderableItemsText, done.englishTranslatedNonOrderableItemsText);
    // The view model works with the service declared in this test. It must go first, and its
    // coroutines must finish, before the locals are destroyed.
    viewModel.reset();
    settle();
}

// The warning above the texts: shown, with the translator's name, only when the device's language is one
// the translator cannot produce.
struct WarningCase {
    const char* name;
    const char* deviceLanguage;
    std::optional<std::string> expected;
};

class PendingTaskTranslationWarningTest : public PendingTaskTranslationTest,
                                          public ::testing::WithParamInterface<WarningCase> {};

TEST_P(PendingTaskTranslationWarningTest, WarnsOnlyForALanguageTheTranslatorCannotProduce) {
    // Has to be set before create(), which reads it for the warning.
    deviceLanguage = GetParam().deviceLanguage;
    create("p-1", {guestRequest("p-1", PendingTaskType::GenericRequest)});
    EXPECT_EQ(state().detail.translationDisabledBy, GetParam().expected);
    // It stays through later changes of the state.
    viewModel->onTranslationMode(views::pending_task::TranslationMode::ENGLISH);
    // Changing the mode publishes a new state, so the second check shows that the warning is
    // carried over.
    settle();
    EXPECT_EQ(state().detail.translationDisabledBy, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Languages, PendingTaskTranslationWarningTest,
                         ::testing::Values(WarningCase{"Covered", "es-MX", std::nullopt},
                                           WarningCase{"NotCovered", "zh-CN", "Listed"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PendingTaskTranslationTest, RealApertiumTranslatesTheRequestIntoSpanish) {
    // Apertium needs real time, so the fixture's hand-driven clock would not do for the time-outs
    // here.
    utility::SystemClock systemClock;
    platform::linux::ApertiumTranslator translator(systemClock);
    // The pair is looked up only if Apertium itself is there. A machine without them skips the
    // test instead of failing it.
    if (!translator.isAvailable() || !translator.installedPair("en", "es"))
        GTEST_SKIP() << "Apertium or its English-Spanish pair is not installed (Debian packages apertium and "
                        "apertium-eng-spa)";
    platform::linux::Cld2LanguageRecognizer recognizer;
    services::MLServiceHelper helper{main.get_executor()};
    services::TranslationHost host{helper, translator, [] { return std::string("es-ES"); },
                                   m_pool.executor()};
    services::MLService service{helper, recognizer, [&translator] { return translator.isAvailable(); },
                                systemClock};
    // The host must be running before create() starts the pass; with nobody to answer, the calls
    // would time out and return English.
    host.start();
    mlService = &service;
    deviceLanguage = "es-ES";
    auto request = guestRequest("p-1", PendingTaskType::GenericRequest);
    request.customerRequest.summary.translateToEnglish = "I would like some water, please.";
    request.customerRequest.requestItems.items = {orderable("The table is dirty.", 1)};
    create("p-1", {request});

    // Waits for real work to finish, where a single settle() could return too early. A failed wait
    // doesn't leave the test, so the view model is still destroyed before the service it uses.
    EXPECT_TRUE(settleUntil([&] { return !state().loadingTranslation; }));
    // Looks for one expected word, because the full sentence depends on the installed language
    // data.
    EXPECT_THAT(state().localTranslatedSummary, HasSubstr("agua"));
    EXPECT_THAT(state().localTranslatedOrderableItemsText.value_or(""), HasSubstr("[<add>] 1 x "));
    EXPECT_THAT(state().localTranslatedOrderableItemsText.value_or(""), HasSubstr("mesa"));
    viewModel.reset();
    settle();
}

}  // namespace
}  // namespace tallyvane::pending_tasks::testing
