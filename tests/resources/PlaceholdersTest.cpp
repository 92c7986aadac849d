// Placeholder filling: "%N$s" and "%N$d" take the N-th argument; everything else stays; a missing argument
// fails.

#include "core/resources/Placeholders.h"
#include "core/resources/Resources.h"
#include "tests/resources/TestResources.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace tallyvane::resources {
namespace {

// Checks the filling of placeholders, first on fillPlaceholders alone and then through Resources
// with the app's own texts. The direct cases pass a text and its arguments and compare either the
// filled text or the exact error message. The lookup tests add what Resources does around it:
// turning values of several types into text, changing the locale, and leaving a text unfilled when
// no arguments are passed. The last two tests cover the process-wide instance and lookups from
// several threads.
struct FillCase {
    std::string_view name;
    std::string_view text;
    std::vector<std::string> arguments;
    std::string_view expected;

    friend void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }
};

class PlaceholderFillTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(PlaceholderFillTest, ReplacesEachPlaceholderByItsArgument) {
    // The last argument is the resource's ID, which appears in error messages alone.
    EXPECT_EQ(fillPlaceholders(GetParam().text, GetParam().arguments, "string:test"), GetParam().expected);
}

// In "%%1$s" the first '%' is followed by no number and stays, then "%1$s" takes "a", giving "%a".
// ArgumentNotReScanned passes one argument: a second pass over the result would meet "%2$s" and
// fail for want of another. TenthArgument needs all the digits before '$' to be read as one
// number.
INSTANTIATE_TEST_SUITE_P(
    Texts, PlaceholderFillTest,
    ::testing::Values(
        FillCase{"OneText", "Hello %1$s!", {"A"}, "Hello A!"},
        FillCase{"OneNumber", "Robots: %1$d", {"3"}, "Robots: 3"},
        FillCase{"TwoInOrder", "%1$d: %2$s", {"404", "Not found"}, "404: Not found"},
        FillCase{"TwoReversed", "%2$s (%1$d)", {"404", "Not found"}, "Not found (404)"},
        FillCase{"Repeated", "%1$s and %1$s", {"x"}, "x and x"},
        FillCase{"ExtraArgumentsUnused", "%1$s", {"a", "b"}, "a"},
        FillCase{"PercentSignKept", "Battery: %1$d%", {"80"}, "Battery: 80%"},
        FillCase{"DoublePercentKept", "%%1$s", {"a"}, "%a"},
        FillCase{"OtherConversionKept", "%1$f %1$s", {"a"}, "%1$f a"},
        FillCase{"IncompleteKept", "%1 %1$ %$s %s", {"a"}, "%1 %1$ %$s %s"},
        FillCase{"ArgumentNotReScanned", "%1$s", {"%2$s"}, "%2$s"},
        FillCase{"TenthArgument", "%10$s", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, "10"},
        FillCase{"MultiByteAround", "任务已由%1$s接受", {"R2"}, "任务已由R2接受"},
        FillCase{"NoPlaceholder", "Plain", {}, "Plain"}),
    [](const auto& info) { return std::string(info.param.name); });

struct MissingCase {
    std::string_view name;
    std::string_view text;
    std::vector<std::string> arguments;
    std::string_view message;

    friend void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }
};

class PlaceholderMissingArgumentTest : public ::testing::TestWithParam<MissingCase> {};

TEST_P(PlaceholderMissingArgumentTest, Fails) {
    // Caught by hand because the message is compared too, not just the type.
    try {
        fillPlaceholders(GetParam().text, GetParam().arguments, "string:test");
        // FAIL records the failure and returns from the test, so it is not caught below.
        FAIL() << "no error";
    } catch (const PlaceholderException& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}

// One unfilled placeholder fails the whole text, even if an earlier one had its argument. Numbers
// count from 1, so "%0$s" has none. The twenty-digit number does not fit in 64 bits: it must not
// wrap round to a valid position, and the message repeats it as written.
INSTANTIATE_TEST_SUITE_P(
    Texts, PlaceholderMissingArgumentTest,
    ::testing::Values(
        MissingCase{"SecondOfOne",
                    "%1$s %2$d",
                    {"a"},
                    "Resource with ID='string:test': placeholder %2$d has no argument (1 given)"},
        MissingCase{"NoneGiven",
                    "%1$s",
                    {},
                    "Resource with ID='string:test': placeholder %1$s has no argument (0 given)"},
        MissingCase{"NumberZero",
                    "%0$s",
                    {"a"},
                    "Resource with ID='string:test': placeholder %0$s has no argument (1 given)"},
        MissingCase{
            "HugeNumber",
            "%99999999999999999999$s",
            {"a"},
            "Resource with ID='string:test': placeholder %99999999999999999999$s has no argument (1 given)"}),
    [](const auto& info) { return std::string(info.param.name); });

class StringLookupTest : public ::testing::Test {
protected:
    Resources m_resources{locateResourceRoot(), "en_US.UTF-8"};
};

// Numbers, literals, strings and bools can be mixed in one call, each becoming one argument in the
// order given.
TEST_F(StringLookupTest, ArgumentsOfAnyKindBecomeText) {
    EXPECT_EQ(m_resources.getString(Res::string::total_robots, 3), "Robots: 3");
    EXPECT_EQ(m_resources.getString(Res::string::task_accepted_by, "R2"), "Task accepted by R2");
    EXPECT_EQ(m_resources.getString(Res::string::task_accepted_by, std::string("Bolt")),
              "Task accepted by Bolt");
    // A bool reads as a word, not as 1.
    EXPECT_EQ(m_resources.getString(Res::string::showing_recalibration_alert, true),
              "Recalibration alert: true");
    EXPECT_EQ(m_resources.getString(Res::string::battery, -1), "Battery: -1%");
    EXPECT_EQ(m_resources.getString(Res::string::an_error_occurred_with_response_code_body, 404, "Not found"),
              "An error occurred (response code 404): Not found");
    // A vector is the argument list itself, not one argument: its first element fills the first
    // placeholder.
    const std::vector<std::string> texts{"Robots"};
    EXPECT_EQ(m_resources.getString(Res::string::unexpected_response_type, texts),
              "Unexpected response type: Robots");
}

TEST_F(StringLookupTest, EachLocaleFillsTheSamePlaceholders) {
    m_resources.setLocale("es_MX.UTF-8");
    EXPECT_EQ(m_resources.getString(Res::string::are_you_sure_you_want_to_delete, "Tray 2"),
              "¿Seguro que quieres eliminar Tray 2?");
    // There is a single Chinese table, so a Taiwan locale reads it as well.
    m_resources.setLocale("zh_TW");
    EXPECT_EQ(m_resources.getString(Res::string::an_error_occurred_with_response_code_body, 500, "boom"),
              "发生错误（响应码 500）：boom");
}

// A call without arguments skips the filling, so "%1$d" stays in the text and nothing is thrown.
// The space at the end of the second text must survive the table and the lookup.
TEST_F(StringLookupTest, WithoutArgumentsTheTextComesBackAsItIs) {
    EXPECT_EQ(m_resources.getString(Res::string::total_robots), "Robots: %1$d");
    EXPECT_EQ(m_resources.getString(Res::string::error_checking_for_update), "Error checking for update: ");
}

TEST_F(StringLookupTest, TooFewArgumentsFail) {
    EXPECT_THROW(m_resources.getString(Res::string::an_error_occurred_with_response_code_body, 404),
                 PlaceholderException);
    // An empty vector differs from passing nothing: it asks for filling with zero arguments and so
    // fails.
    EXPECT_THROW(m_resources.getString(Res::string::total_robots, std::vector<std::string>{}),
                 PlaceholderException);
}

TEST(ProcessWideLookupTest, FreeFunctionsUseTheCurrentInstance) {
    Resources& current = Resources::current();
    EXPECT_EQ(&current, &Resources::current());
    EXPECT_EQ(current.root(), locateResourceRoot());
    // The instance is shared by the whole process, so its locale is put back at the end, or later
    // tests would read Spanish texts.
    const std::string before = current.locale();
    current.setLocale("es_ES.UTF-8");
    EXPECT_EQ(getString(Res::string::tray, 2), "Bandeja 2");
    EXPECT_EQ(getString(Res::string::tray_prefix), "Bandeja");
    EXPECT_EQ(getDrawablePath(Res::drawable::faucet_24px).filename(), "faucet_24px.svg");
    current.setLocale(before);
}

TEST(ConcurrentLookupTest, LookupsWhileTheLocaleChangesReadOneOfTheTexts) {
    Resources resources(locateResourceRoot(), "C");
    std::vector<std::thread> readers;
    // Atomic because all four readers may count at once.
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                const std::string text = resources.getString(Res::string::cancel);
                // A reader may meet the text of any of the locales, but never a mixture or a piece
                // of one.
                if (text != "Cancel" && text != "Cancelar" && text != "取消") ++wrong;
            }
        });
    }
    // Goes round es, zh, en as i % 3 is 0, 1, 2, so neighbouring lookups tend to need different
    // files.
    for (int i = 0; i < 200; ++i) resources.setLocale(i % 3 == 0 ? "es" : i % 3 == 1 ? "zh" : "en");
    // The readers use `resources` and `wrong` by reference, so they must end before the count is
    // read and before both are destroyed.
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace tallyvane::resources
