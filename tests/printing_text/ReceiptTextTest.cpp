/*
 * Checks the text put on a printed request: the receipt body, its title, the squeezing of line
 * breaks and the name of the connection a print belongs to. Small builders make translations,
 * items and requests, and tables of cases feed them through one parameterized test per function.
 * Labels come from kStrings, which answers with the key in angle brackets, so the expected text
 * shows which label was asked for. BlankingStringTable wraps kStrings to make chosen labels blank
 * for the title cases.
 */
#include "core/printing_text/ReceiptText.h"
#include "tests/models/TestStringTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace tallyvane::printing_text {
namespace {

using namespace models;

const testing::TestStringTable kStrings;

// With all three texts equal, the staff and English wording match, so the printout shows the text
// once, without a part in parentheses.
Translation same(const std::string& text) {
    return {text, text, text};
}
// The first wording gets a prefix that no expected text contains, so a printout that used it by
// mistake would fail.
Translation texts(const std::string& staff, const std::string& english) {
    return {"guest:" + english, staff, english};
}

CustomerRequestItem item(CustomerRequestItemOperation operation, CustomerRequestItemType type,
                         Translation name, std::int32_t quantity,
                         std::optional<std::string> billedTo = std::nullopt) {
    return {operation, type, std::move(name), quantity, std::move(billedTo)};
}
CustomerRequestItem orderable(Translation name, std::int32_t quantity = 1,
                              std::optional<std::string> billedTo = {}) {
    return item(CustomerRequestItemOperation::ADD, CustomerRequestItemType::ORDERABLE, std::move(name),
                quantity, std::move(billedTo));
}
CustomerRequestItem nonOrderable(Translation name) {
    return item(CustomerRequestItemOperation::QUESTION, CustomerRequestItemType::NON_ORDERABLE,
                std::move(name), 1);
}

// 13:05 UTC on 2025-03-14.
const utility::Instant kCreated = *utility::parseIso8601("2025-03-14T13:05:00Z");

// Sharing kCreated fixes the time line at 1:05 PM in UTC. Fields not named here keep their
// defaults until a case changes them.
CustomerRequest request(std::vector<CustomerRequestItem> items = {}, Translation summary = same("S")) {
    return CustomerRequest{
        .createdAt = kCreated, .requestItems = {std::move(items)}, .summary = std::move(summary)};
}

// Starts from the plain request and lets a lambda change it. A braced item list cannot be deduced
// as F, so request({...}) picks the overload above, while a lambda argument comes here.
template <class F>
CustomerRequest request(F&& change) {
    CustomerRequest r = request();
    change(r);
    return r;
}

// Takes an optional so that cases can tell an absent sid from an empty or blank one; the receipt
// treats all three as no recording.
CustomerRequestMetadata twilio(std::optional<std::string> sid) {
    return {TwilioMetadata{std::move(sid)}};
}

struct TextCase {
    // gtest finds this friend by argument-dependent lookup and prints the case name on failure
    // instead of the struct's bytes.
    friend void PrintTo(const TextCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    CustomerRequest request;
    // Adds the time line, and below it the no-recording line if Twilio metadata is present with an
    // absent, empty or blank sid. Without Twilio metadata only the time line appears.
    bool showMetadata;
    // Prints the English wording alone. When false, the staff wording leads and a differing
    // English one follows in parentheses.
    bool customerFacing;
    std::string expected;
};

class PrintTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(PrintTextTest, BuildsTheReceiptBody) {
    TimeSettings time{TimeFormat::TWELVE_HOUR, date::locate_zone("UTC")};
    EXPECT_EQ(getPrintText(GetParam().request, GetParam().showMetadata, GetParam().customerFacing,
                           std::nullopt, kStrings, time),
              GetParam().expected);
}

// In staff text the English part is left out when it equals the staff wording, letter case
// included, so "burger" and "Burger" both print. Non-orderable entries come before orderable ones
// whatever their order in the request. A name over several lines loses the leading blanks of its
// later lines but keeps trailing ones, and the billing name follows the last line. In the last
// case the summary's two breaks, its line end and the blank line make four breaks; three of them
// shrink to two, leaving three.
INSTANTIATE_TEST_SUITE_P(
    Receipts, PrintTextTest,
    ::testing::Values(
        TextCase{"SummaryOnly", request(), false, false, "<summary_and_summary_data>: S\n"},
        TextCase{"OrderableOnly", request({orderable(same("Fries"))}), false, false,
                 "<summary_and_summary_data>: S\n\n<orderable_items>\n[<add>] 1 x Fries"},
        TextCase{"BothKinds",
                 request({orderable(texts("Hamburguesa", "Hamburger"), 2, "Ana"),
                          nonOrderable(same("Napkins")), orderable(same("Cola"))}),
                 false, false,
                 "<summary_and_summary_data>: S\n\n<non_orderable_items>\n[<question>] 1 x Napkins\n\n"
                 "<orderable_items>\n[<add>] 2 x Hamburguesa (Hamburger) (Ana)\n[<add>] 1 x Cola"},
        TextCase{"NonOrderableOnly", request({nonOrderable(same("Napkins"))}), false, false,
                 "<summary_and_summary_data>: S\n\n<non_orderable_items>\n[<question>] 1 x Napkins"},
        TextCase{"BlankBillingLeavesNoTrailingBlank",
                 request({orderable(texts("Hamburguesa", "Hamburger"), 2, "  "),
                          orderable(texts("Hamburguesa", "Hamburger"), 2)}),
                 false, false,
                 "<summary_and_summary_data>: S\n\n<orderable_items>\n[<add>] 2 x Hamburguesa (Hamburger)\n"
                 "[<add>] 2 x Hamburguesa (Hamburger)"},
        TextCase{"LetterCaseDifferencePrintsBoth",
                 request({orderable(texts("burger", "Burger"))}, texts("s", "s")), false, false,
                 "<summary_and_summary_data>: s\n\n<orderable_items>\n[<add>] 1 x burger (Burger)"},
        TextCase{"CustomerFacingPrintsEnglishOnly", request([](CustomerRequest& r) {
                     r.requestItems = {{orderable(texts("Hamburguesa", "Hamburger"), 1, "Bo")},
                                       texts("Mitad", "Half")};
                     r.summary = texts("Pedido", "Order");
                 }),
                 false, true,
                 "<bill_split>: Half\n<summary_and_summary_data>: Order\n\n<orderable_items>\n[<add>] 1 x "
                 "Hamburger (Bo)"},
        TextCase{"StaffSplitBill",
                 request([](CustomerRequest& r) { r.requestItems.splitBill = texts("Mitad", "Half"); }),
                 false, false, "<bill_split>: Mitad (Half)\n<summary_and_summary_data>: S\n"},
        TextCase{"MultiLineNameStaysInItsEntry",
                 request({orderable(same("Pizza\n   extra cheese  \n  no olives"), 1, "Cy"),
                          orderable(same("Tea"))}),
                 false, false,
                 "<summary_and_summary_data>: S\n\n<orderable_items>\n[<add>] 1 x Pizza\nextra cheese  \nno "
                 "olives (Cy)\n"
                 "[<add>] 1 x Tea"},
        TextCase{"MetadataWithoutRecording", request([](CustomerRequest& r) { r.metadata = twilio(""); }),
                 true, false,
                 "1:05 PM, 2025-03-14\n<no_recording_available>\n<summary_and_summary_data>: S\n"},
        TextCase{"MetadataWithBlankRecording", request([](CustomerRequest& r) { r.metadata = twilio(" "); }),
                 true, false,
                 "1:05 PM, 2025-03-14\n<no_recording_available>\n<summary_and_summary_data>: S\n"},
        TextCase{"MetadataWithAbsentRecording",
                 request([](CustomerRequest& r) { r.metadata = twilio(std::nullopt); }), true, false,
                 "1:05 PM, 2025-03-14\n<no_recording_available>\n<summary_and_summary_data>: S\n"},
        TextCase{"MetadataWithRecording", request([](CustomerRequest& r) { r.metadata = twilio("RE1"); }),
                 true, false, "1:05 PM, 2025-03-14\n<summary_and_summary_data>: S\n"},
        TextCase{"MetadataWithoutTwilio",
                 request([](CustomerRequest& r) { r.metadata = CustomerRequestMetadata{}; }), true, false,
                 "1:05 PM, 2025-03-14\n<summary_and_summary_data>: S\n"},
        TextCase{"NoMetadataRecord", request(), true, false,
                 "1:05 PM, 2025-03-14\n<summary_and_summary_data>: S\n"},
        TextCase{"MetadataHidden", request([](CustomerRequest& r) { r.metadata = twilio(""); }), false, false,
                 "<summary_and_summary_data>: S\n"},
        TextCase{"CustomerDetails", request([](CustomerRequest& r) {
                     // Customer details do not depend on showMetadata, which is false here, and
                     // they print ahead of the summary.
                     r.customerInfo =
                         CustomerInfo{.requestType = CustomerInfoType::DineIn, .name = "Ana", .count = 3};
                 }),
                 false, true,
                 "<request_type>: <dine_in>\n<customer_name>: Ana\n<customer_count>: "
                 "3\n<summary_and_summary_data>: S\n"},
        TextCase{"SummaryEndingInBreaksIsSqueezed", request({nonOrderable(same("N"))}, same("S\n\n")), false,
                 false, "<summary_and_summary_data>: S\n\n\n<non_orderable_items>\n[<question>] 1 x N"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(PrintTextTest, LanguageCodeDoesNotChangeTheText) {
    CustomerRequest r = request({orderable(texts("Hamburguesa", "Hamburger")), nonOrderable(same("N"))});
    TimeSettings time{TimeFormat::TWENTY_FOUR_HOUR, date::locate_zone("Asia/Kolkata")};
    std::string plain = getPrintText(r, true, false, std::nullopt, kStrings, time);
    // Asia/Kolkata is 5:30 ahead of UTC, so 13:05 prints as 18:35.
    EXPECT_THAT(plain, ::testing::StartsWith("18:35, 2025-03-14\n"));
    EXPECT_EQ(getPrintText(r, true, false, "es", kStrings, time), plain);
    EXPECT_EQ(getPrintText(r, true, false, "zh", kStrings, time), plain);
}

TEST(PrintTextTest, LookupFailureEndsWithoutText) {
    // An error from the label lookup must reach the caller; no partial or empty text may come back
    // in its place.
    const testing::FailingStringTable broken;
    EXPECT_THROW(getPrintText(request(), false, false, std::nullopt, broken), std::runtime_error);
    EXPECT_THROW(getPrintTitle(PrintTask{.customerRequest = request()}, broken), std::runtime_error);
}

struct NewLineCase {
    friend void PrintTo(const NewLineCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    std::string input;
    std::string expected;
};

class RemoveDoubleNewLinesTest : public ::testing::TestWithParam<NewLineCase> {};

TEST_P(RemoveDoubleNewLinesTest, ReplacesEachRunOfThreeOnce) {
    EXPECT_EQ(removeDoubleNewLines(GetParam().input), GetParam().expected);
}

// Breaks are taken from left to right in groups of three, each becoming two, and the result is not
// read again. Five breaks give 2 plus the 2 left over, so 4, and six are two groups, also 4. Runs
// longer than two can therefore remain.
INSTANTIATE_TEST_SUITE_P(Runs, RemoveDoubleNewLinesTest,
                         ::testing::Values(NewLineCase{"Empty", "", ""},
                                           NewLineCase{"Two", "a\n\nb", "a\n\nb"},
                                           NewLineCase{"Three", "a\n\n\nb", "a\n\nb"},
                                           NewLineCase{"Four", "a\n\n\n\nb", "a\n\n\nb"},
                                           NewLineCase{"Five", "a\n\n\n\n\nb", "a\n\n\n\nb"},
                                           NewLineCase{"Six", "\n\n\n\n\n\n", "\n\n\n\n"},
                                           NewLineCase{"Separate", "\n\n\nx\n\n\n", "\n\nx\n\n"}),
                         [](const ::testing::TestParamInfo<NewLineCase>& info) {
                             return std::string(info.param.name);
                         });

// Keys listed here read as blank text, as a translation left empty would.
class BlankingStringTable : public resources::IStringTable {
public:
    explicit BlankingStringTable(std::set<std::string> blank) : m_blank(std::move(blank)) {}
    using resources::IStringTable::getString;
    // This override would hide the other getString overloads of the base, so the using-declaration
    // above keeps them callable.
    std::string getString(const resources::StringResource& resource,
                          const std::vector<std::string>& args) const override {
        // Two spaces rather than an empty string, so the title code must treat whitespace as blank
        // and not just test for emptiness.
        if (m_blank.count(std::string(resource.key))) return "  ";
        return kStrings.getString(resource, args);
    }

private:
    std::set<std::string> m_blank;
};

struct TitleCase {
    friend void PrintTo(const TitleCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    std::optional<CustomerInfoType> kind;
    bool requiresStaff;
    bool fromCloud;
    std::set<std::string> blankKeys;
    std::string expected;
};

class PrintTitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(PrintTitleTest, NamesTheKindOfRequest) {
    CustomerRequest r = request();
    if (GetParam().kind) r.customerInfo = CustomerInfo{.requestType = *GetParam().kind, .count = 1};
    r.requiresStaff = GetParam().requiresStaff;
    PrintTask print{.customerRequest = r};
    // A set remotePrintId is what marks a print as coming from the cloud; its value does not show
    // up in the title.
    if (GetParam().fromCloud) print.remotePrintId = "r1";
    EXPECT_EQ(getPrintTitle(print, BlankingStringTable(GetParam().blankKeys)), GetParam().expected);
}

// A cloud print joins the phone-order label and the label of the kind with " - ", and if either is
// blank the other stands alone without the separator. For a local print, Delivery, Other and a
// missing customerInfo give no title of their own: requiresStaff then decides between help_request
// and kitchen_order. That is why Delivery reads "<delivery>" only in a cloud case.
INSTANTIATE_TEST_SUITE_P(
    Titles, PrintTitleTest,
    ::testing::Values(
        TitleCase{"CloudPickUp", CustomerInfoType::PickUp, true, true, {}, "<phone_order> - <pick_up>"},
        TitleCase{"CloudWithoutDetails", std::nullopt, true, true, {}, "<phone_order>"},
        TitleCase{"CloudBlankLabel", CustomerInfoType::Other, false, true, {"other"}, "<phone_order>"},
        TitleCase{
            "CloudBlankPhoneOrder", CustomerInfoType::Delivery, false, true, {"phone_order"}, "<delivery>"},
        TitleCase{"DineIn", CustomerInfoType::DineIn, true, false, {}, "<dine_in>"},
        TitleCase{"PickUp", CustomerInfoType::PickUp, false, false, {}, "<pick_up>"},
        TitleCase{"OrderTakeout", CustomerInfoType::OrderTakeout, true, false, {}, "<order_takeout>"},
        TitleCase{"Reservation", CustomerInfoType::Reservation, true, false, {}, "<reservation>"},
        TitleCase{"Voicemail", CustomerInfoType::Voicemail, true, false, {}, "<voicemail>"},
        TitleCase{"SupportRequest", CustomerInfoType::SupportRequest, true, false, {}, "<support_request>"},
        TitleCase{"DeliveryNeedingStaff", CustomerInfoType::Delivery, true, false, {}, "<help_request>"},
        TitleCase{"DeliveryForKitchen", CustomerInfoType::Delivery, false, false, {}, "<kitchen_order>"},
        TitleCase{"OtherNeedingStaff", CustomerInfoType::Other, true, false, {}, "<help_request>"},
        TitleCase{"NoDetailsForKitchen", std::nullopt, false, false, {}, "<kitchen_order>"}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

struct ConfigCase {
    friend void PrintTo(const ConfigCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    std::optional<std::string> robotServiceName;
    std::optional<std::string> organizationId;
    // Unset when no connection matches, and also when the matching one has neither a name nor a
    // service name.
    std::optional<std::string> expected;
};

class PrintConfigNameTest : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(PrintConfigNameTest, NamesTheFirstMatchingConnection) {
    // Order matters in this list. The second and third entries share "o1", the first has a blank
    // name, and the last has neither a name nor a service name; the cases below rely on each of
    // these.
    UserSettings settings{.robotServerConnectionConfigs = {
                              {"s1", "pw", std::nullopt, "", std::nullopt},
                              {std::nullopt, std::nullopt, "AC", "Main", "o1"},
                              {"s3", "pw", std::nullopt, "Third", "o1"},
                              {std::nullopt, std::nullopt, "AC", std::nullopt, "o4"},
                          }};
    PrintTask print{.customerRequest = request(),
                    .robotServiceName = GetParam().robotServiceName,
                    .organizationId = GetParam().organizationId};
    EXPECT_EQ(getPrintConfigName(print, settings), GetParam().expected);
}

// Entries are tried in list order and either identity may match: with "s3" and "o1" the second
// entry wins through "o1" before the third is reached, so the service name has no priority. A
// match with a blank name falls back to its service name, "s1". A blank organization in the task
// does not match the entry whose organization is unset.
INSTANTIATE_TEST_SUITE_P(
    Connections, PrintConfigNameTest,
    ::testing::Values(ConfigCase{"ByServiceFallsBackToServiceName", "s1", std::nullopt, "s1"},
                      ConfigCase{"ByOrganizationWhenServiceBlank", "  ", "o1", "Main"},
                      ConfigCase{"FirstMatchInListOrderWins", "s3", "o1", "Main"},
                      ConfigCase{"MatchWithoutAnyName", std::nullopt, "o4", std::nullopt},
                      ConfigCase{"NothingMatches", "s9", "o9", std::nullopt},
                      ConfigCase{"BlankOrganizationNeverMatches", std::nullopt, "", std::nullopt},
                      ConfigCase{"NoIdentity", std::nullopt, std::nullopt, std::nullopt}),
    [](const ::testing::TestParamInfo<ConfigCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallyvane::printing_text
