/*
 * Tests how a region and a language code are derived from the POSIX locale variables. Both
 * functions take a lookup callback, which the fixture answers from a map, so the process's own
 * environment plays no part. Each case pairs one set of variables with the two results expected
 * from it.
 */
#include "platform/linux/Locale.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace tallyvane::platform::linux {
namespace {

struct LocaleCase {
    std::string name;
    // The transparent comparator lets `find` take the string_view of the lookup directly.
    std::map<std::string, std::string, std::less<>> environment;
    std::string region;
    std::string language;
    friend void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }
};

class LocaleTest : public ::testing::TestWithParam<LocaleCase> {
protected:
    // The callback owns a copy of the map. A variable set to an empty string is returned as such,
    // not as nullopt, so treating it as unset is up to the code under test.
    EnvironmentLookup lookup() const {
        return [env = GetParam().environment](std::string_view name) -> std::optional<std::string> {
            if (auto found = env.find(name); found != env.end()) return found->second;
            return std::nullopt;
        };
    }
};

TEST_P(LocaleTest, GivesRegionAndLanguage) {
    EXPECT_EQ(getLocale(lookup()), GetParam().region);
    EXPECT_EQ(getDeviceLanguageCode(lookup()), GetParam().language);
}

// Encoding and modifier are dropped: `de_DE.ISO-8859-15@euro` gives `DE` and `de-DE`. LC_ALL
// leads; after it the region prefers LC_TIME and the language LC_MESSAGES, each before LANG.
// LANGUAGE outranks LANG for the language, except under the C locale. Without a region part, the
// language code serves as the region.
INSTANTIATE_TEST_SUITE_P(
    Environments, LocaleTest,
    ::testing::Values(
        LocaleCase{"Lang", {{"LANG", "en_US.UTF-8"}}, "US", "en-US"},
        LocaleCase{"ScriptAndRegion", {{"LANG", "zh_Hans_CN.UTF-8"}}, "CN", "zh-Hans-CN"},
        LocaleCase{"NumericRegion", {{"LANG", "es_419"}}, "419", "es-419"},
        LocaleCase{"NoRegion", {{"LANG", "en"}}, "en", "en"},
        LocaleCase{"Modifier", {{"LANG", "de_DE.ISO-8859-15@euro"}}, "DE", "de-DE"},
        LocaleCase{"ModifierWithoutEncoding", {{"LANG", "sr_RS@latin"}}, "RS", "sr-RS"},
        LocaleCase{"C", {{"LANG", "C"}}, "en", "en"}, LocaleCase{"CUtf8", {{"LANG", "C.UTF-8"}}, "en", "en"},
        LocaleCase{"Posix", {{"LC_ALL", "POSIX"}, {"LANG", "fr_FR.UTF-8"}}, "en", "en"},
        LocaleCase{"Nothing", {}, "en", "en"},
        LocaleCase{"EmptyValuesAreUnset", {{"LC_ALL", ""}, {"LANG", "it_IT.UTF-8"}}, "IT", "it-IT"},
        LocaleCase{"LcAllLeads",
                   {{"LC_ALL", "fr_CA.UTF-8"}, {"LC_TIME", "en_GB"}, {"LANG", "en_US"}},
                   "CA",
                   "fr-CA"},
        LocaleCase{"TimeAndMessagesSplit",
                   {{"LC_TIME", "en_GB.UTF-8"}, {"LC_MESSAGES", "es_MX.UTF-8"}, {"LANG", "en_US.UTF-8"}},
                   "GB",
                   "es-MX"},
        LocaleCase{"LanguageListLeads", {{"LANGUAGE", "zh_TW:en"}, {"LANG", "en_US.UTF-8"}}, "US", "zh-TW"},
        LocaleCase{"LanguageListSkipsC", {{"LANGUAGE", "C:es"}, {"LANG", "en_US.UTF-8"}}, "US", "es"},
        LocaleCase{"LanguageListIgnoredUnderC", {{"LANGUAGE", "de"}, {"LANG", "C"}}, "en", "en"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tallyvane::platform::linux
