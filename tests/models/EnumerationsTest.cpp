/*
 * Checks how enumeration values travel through JSON and what the small lookup functions give for
 * them. The JSON tests set two reading forms against each other: one folds letter case and falls
 * back to a default constant, the other takes the declared spelling or throws
 * JsonDecodingException. The remaining tests call plain functions directly for roles, waiting
 * times and languages; the nearest-duration search runs once for each row of a parameter table.
 */
#include "core/models/ActionIntent.h"
#include "core/models/CustomerInfoType.h"
#include "core/models/Language.h"
#include "core/models/LocationType.h"
#include "core/models/PendingTaskType.h"
#include "core/models/PrinterStatus.h"
#include "core/models/QuickActionType.h"
#include "core/models/RobotTaskStatus.h"
#include "core/models/Role.h"
#include "core/models/RouteRepeatType.h"
#include "core/models/TimeToWait.h"
#include "core/utility/Json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tallyvane::models {
namespace {

using utility::jsonConfig;
using utility::JsonDecodingException;

// Fallback-form enumerations read any letter case and map unknown names to their default; the name written
// back is always the declared one.
TEST(EnumerationJsonTest, FallbackFormReadsAnyCaseAndUnknownNames) {
    EXPECT_EQ(jsonConfig.decode<LocationType>(R"("front")"), LocationType::FRONT);
    EXPECT_EQ(jsonConfig.decode<LocationType>(R"("Front")"), LocationType::FRONT);
    // The bare word without JSON quotes is accepted too, so the reader is lenient about quoting as
    // well as letter case.
    EXPECT_EQ(jsonConfig.decode<LocationType>("FRONT"), LocationType::FRONT);
    EXPECT_EQ(jsonConfig.decode<LocationType>(R"("kitchen")"), LocationType::OTHER);
    EXPECT_EQ(jsonConfig.encode(LocationType::FRONT), R"("FRONT")");
    EXPECT_EQ(jsonConfig.decode<ActionIntent>(R"("called_for_service")"), ActionIntent::CALLED_FOR_SERVICE);
    EXPECT_EQ(jsonConfig.decode<ActionIntent>(R"("fly")"), ActionIntent::DEFAULT_LOCATION);
    // Encoding the decoded value shows which constant the unknown name became: DANCE turns into
    // the one written as UNKNOWN.
    EXPECT_EQ(jsonConfig.encode(jsonConfig.decode<QuickActionType>(R"("DANCE")")), R"("UNKNOWN")");
    EXPECT_EQ(jsonConfig.encode(jsonConfig.decode<CustomerInfoType>(R"("OTHER")")), R"("Other")");
    EXPECT_EQ(jsonConfig.decode<RouteRepeatType>(R"("NONE")"), RouteRepeatType::None);
}

TEST(EnumerationJsonTest, ExactFormReadsOnlyTheDeclaredName) {
    EXPECT_EQ(jsonConfig.decode<RobotTaskStatus>(R"("Queued")"), RobotTaskStatus::Queued);
    EXPECT_EQ(jsonConfig.decode<PendingTaskType>(R"("MissedPickup")"), PendingTaskType::MissedPickup);
    EXPECT_EQ(jsonConfig.decode<PrinterStatus>(R"("PAPER_EMPTY")"), PrinterStatus::PAPER_EMPTY);
    // HasSubstr leaves room for text after the name; inside a record the same message goes on with
    // a path such as $.type.
    EXPECT_THAT([] { jsonConfig.decode<RobotTaskStatus>(R"("queued")"); },
                ::testing::ThrowsMessage<JsonDecodingException>(
                    ::testing::HasSubstr("com.velmora.userapp.shared.models.robot.RobotTaskStatus does not "
                                         "contain element with name 'queued'")));
    EXPECT_THROW(jsonConfig.decode<PendingTaskType>(R"("missedpickup")"), JsonDecodingException);
    EXPECT_THROW(jsonConfig.decode<PrinterStatus>(R"("paper_empty")"), JsonDecodingException);
}

TEST(EnumerationTest, RolesOfIntents) {
    EXPECT_EQ(role(ActionIntent::DEFAULT_LOCATION), Role::OTHER);
    EXPECT_EQ(role(ActionIntent::CALLED_FOR_SERVICE), Role::SERVER);
    EXPECT_EQ(role(ActionIntent::PICKUP_DELIVER), Role::DELIVERY);
    EXPECT_EQ(role(ActionIntent::CLEANING_LOCATION), Role::CLEANUP);
    EXPECT_EQ(role(ActionIntent::WAIT_FOR_MISSED_DELIVERY_AT_PICKUP), Role::OTHER);
}

TEST(EnumerationTest, RoleSafeValueOf) {
    EXPECT_EQ(safeValueOf(std::string_view("server")), Role::SERVER);
    EXPECT_EQ(safeValueOf(std::string_view("SERVER")), Role::SERVER);
    EXPECT_EQ(safeValueOf(std::string_view("")), Role::OTHER);
    EXPECT_EQ(safeValueOf(std::string_view("cook")), Role::OTHER);
}

// One row of the nearest-duration table; 64 bits are needed for the rows at INT64_MIN and
// INT64_MAX.
struct NearestCase {
    std::int64_t seconds;
    TimeToWait expected;
};

class TimeToWaitNearestTest : public ::testing::TestWithParam<NearestCase> {};

TEST_P(TimeToWaitNearestTest, PicksTheNearestAndTheShorterOnATie) {
    EXPECT_EQ(safeValueOf(GetParam().seconds), GetParam().expected);
}

// The 450 row is the tie: it lies 150 seconds from both 300 and 600, so the shorter wins, while
// 451 is 151 and 149 away and moves up. The INT64_MIN row matters because subtracting it from a
// positive duration overflows a signed 64-bit value. Tests are named by index, as a minus sign is
// not allowed in a GoogleTest name.
INSTANTIATE_TEST_SUITE_P(
    Durations, TimeToWaitNearestTest,
    ::testing::Values(NearestCase{600, TimeToWait::TenMin}, NearestCase{3600, TimeToWait::OneHour},
                      NearestCase{86400, TimeToWait::OneDay}, NearestCase{1000000, TimeToWait::OneDay},
                      NearestCase{0, TimeToWait::FiveSec}, NearestCase{-100, TimeToWait::FiveSec},
                      NearestCase{450, TimeToWait::FiveMin}, NearestCase{451, TimeToWait::TenMin},
                      NearestCase{7, TimeToWait::FiveSec}, NearestCase{8, TimeToWait::TenSec},
                      NearestCase{INT64_MIN, TimeToWait::FiveSec},
                      NearestCase{INT64_MAX, TimeToWait::OneDay}),
    [](const auto& info) { return "Seconds" + std::to_string(info.index); });

TEST(EnumerationTest, TimeToWaitSecondsStrictlyIncrease) {
    const auto& all = utility::enumValues<TimeToWait>();
    ASSERT_EQ(all.size(), 19u);
    // Comparing neighbours is enough to prove the whole order, and the strict comparison also
    // rules out two constants with the same duration.
    for (std::size_t i = 1; i < all.size(); ++i) EXPECT_LT(seconds(all[i - 1]), seconds(all[i]));
    EXPECT_EQ(seconds(TimeToWait::HalfDay), 43200);
    EXPECT_EQ(shortTimeOptions.front(), TimeToWait::FiveSec);
    EXPECT_EQ(std::count(shortTimeOptions.begin(), shortTimeOptions.end(), TimeToWait::TenSec), 0);
}

TEST(EnumerationTest, LanguageByShortCode) {
    EXPECT_EQ(getLanguageByShortCode("es"), Language::Spanish);
    EXPECT_EQ(getLanguageByShortCode("zh"), Language::ChineseMandarin);
    // Codes match exactly: upper case, a region suffix, an unlisted language and empty text all
    // end in English. The streamed code tells which one failed.
    for (const char* other : {"ES", "es-ES", "fr", ""})
        EXPECT_EQ(getLanguageByShortCode(other), Language::English) << other;
    EXPECT_EQ(title(Language::Spanish), "Espa\u00f1ol");
    EXPECT_EQ(title(Language::ChineseMandarin), "\u4e2d\u6587 (\u666e\u901a\u8bdd)");
    EXPECT_EQ(fullCode(Language::ChineseMandarin), "zh-CN");
}

}  // namespace
}  // namespace tallyvane::models
