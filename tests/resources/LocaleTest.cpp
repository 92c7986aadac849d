// The choice of texts by the user's locale: Spanish for any "es" locale, Chinese for any "zh" locale, the
// default texts for everything else.

#include "core/resources/Locale.h"
#include "core/resources/ResourceReader.h"
#include "core/resources/Resources.h"
#include "tests/resources/TestResources.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>

namespace tallyvane::resources {
namespace {

// Checks the way from a locale name to a text: the name is cut down to a language, the language
// picks one of a string's items, and Resources returns the text that item points to. The first
// cases test these steps one by one and then together through a Resources object. Another test
// switches the locale of a living object, and the last group checks which environment setting
// supplies the locale in the first place.
struct LocaleChoiceCase {
    std::string_view name;
    std::string_view locale;
    std::string_view language;  // the locale's language subtag
    std::size_t item;           // 0 Spanish, 1 Chinese, 2 default
    std::string_view cancel;    // the text of `cancel` it reads

    friend void PrintTo(const LocaleChoiceCase& c, std::ostream* os) { *os << c.name; }
};

class LocaleChoiceTest : public ::testing::TestWithParam<LocaleChoiceCase> {};

TEST_P(LocaleChoiceTest, PicksTheItemOfTheLocalesLanguage) {
    const auto& c = GetParam();
    EXPECT_EQ(languageOfLocale(c.locale), c.language);
    // The language comes from the case, not from the call above, so a fault in languageOfLocale
    // does not hide what chooseItem does.
    const ResourceItem& item = chooseItem(Res::string::cancel.id, Res::string::cancel.items, c.language);
    // Compares addresses: chooseItem returns a reference into the given array, so the very item is
    // checked and not just an equal one.
    EXPECT_EQ(&item, &Res::string::cancel.items[c.item]);

    Resources resources(locateResourceRoot(), c.locale);
    EXPECT_EQ(resources.language(), c.language);
    EXPECT_EQ(resources.getString(Res::string::cancel), c.cancel);
}

// The language ends at '_', '-', '.' or '@' and is put in lower case: "ES_es" gives "es". "C",
// "POSIX" and the empty name give no language, which matches no qualifier and so falls to item 2.
// Estonian guards against matching on the first letter alone.
INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleChoiceTest,
    ::testing::Values(LocaleChoiceCase{"SpanishOfMexico", "es_MX.UTF-8", "es", 0, "Cancelar"},
                      LocaleChoiceCase{"SpanishTag", "es-419", "es", 0, "Cancelar"},
                      LocaleChoiceCase{"ChineseOfTaiwan", "zh_TW", "zh", 1, "取消"},
                      LocaleChoiceCase{"TraditionalChineseTag", "zh-Hant-TW", "zh", 1, "取消"},
                      LocaleChoiceCase{"ChineseWithModifier", "zh_CN.GB18030@pinyin", "zh", 1, "取消"},
                      LocaleChoiceCase{"French", "fr_FR", "fr", 2, "Cancel"},
                      LocaleChoiceCase{"English", "en_US", "en", 2, "Cancel"},
                      LocaleChoiceCase{"UpperCaseLanguage", "ES_es", "es", 0, "Cancelar"},
                      LocaleChoiceCase{"Estonian", "et_EE", "et", 2, "Cancel"},
                      LocaleChoiceCase{"C", "C", "", 2, "Cancel"},
                      LocaleChoiceCase{"CUtf8", "C.UTF-8", "", 2, "Cancel"},
                      LocaleChoiceCase{"Posix", "POSIX", "", 2, "Cancel"},
                      LocaleChoiceCase{"Empty", "", "", 2, "Cancel"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LocaleSwitchTest, SetLocaleChangesTheTextsOfLaterLookups) {
    Resources resources(locateResourceRoot(), "en_GB.UTF-8");
    EXPECT_EQ(resources.getString(Res::string::settings), "Settings");
    resources.setLocale("es_AR.UTF-8");
    // The full name is kept, region and character set included, although the choice of text needs
    // just "es".
    EXPECT_EQ(resources.locale(), "es_AR.UTF-8");
    EXPECT_EQ(resources.getString(Res::string::settings), "Ajustes");
    resources.setLocale("zh-Hans-CN");
    EXPECT_EQ(resources.getString(Res::string::settings), "设置");
}

// `settings` stands for the environment: an absent name is unset, while a name with "" is set but
// empty.
struct PreferredLocaleCase {
    std::string_view name;
    std::map<std::string, std::string> settings;
    std::string_view expected;

    friend void PrintTo(const PreferredLocaleCase& c, std::ostream* os) { *os << c.name; }
};

class PreferredLocaleTest : public ::testing::TestWithParam<PreferredLocaleCase> {};

// LC_ALL, LC_MESSAGES and LANG are asked in that order for the first value that is not empty, with
// "C" if there is none. LANGUAGE then goes before that result, unless the result is "C".
TEST_P(PreferredLocaleTest, FollowsGettextsOrder) {
    const auto& settings = GetParam().settings;
    // The lookup is passed in, so the test neither reads nor changes the real environment. It
    // hands back empty values as they are; skipping them is up to preferredLocale.
    const std::string locale = preferredLocale([&](const char* name) -> std::optional<std::string> {
        const auto found = settings.find(name);
        if (found == settings.end()) return std::nullopt;
        return found->second;
    });
    EXPECT_EQ(locale, GetParam().expected);
}

// "::es" splits into two empty entries and "es", so "es" is taken; "zh_CN:en" gives its first
// entry alone, not the list.
INSTANTIATE_TEST_SUITE_P(
    Environments, PreferredLocaleTest,
    ::testing::Values(
        PreferredLocaleCase{"NothingSet", {}, "C"},
        PreferredLocaleCase{"LangOnly", {{"LANG", "es_MX.UTF-8"}}, "es_MX.UTF-8"},
        PreferredLocaleCase{
            "MessagesBeforeLang", {{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "zh_TW.UTF-8"}}, "zh_TW.UTF-8"},
        PreferredLocaleCase{
            "AllBeforeMessages", {{"LC_ALL", "fr_FR.UTF-8"}, {"LC_MESSAGES", "zh_TW.UTF-8"}}, "fr_FR.UTF-8"},
        PreferredLocaleCase{
            "LanguageListFirst", {{"LANGUAGE", "zh_CN:en"}, {"LANG", "en_US.UTF-8"}}, "zh_CN"},
        PreferredLocaleCase{
            "LanguageListSkipsEmptyEntries", {{"LANGUAGE", "::es"}, {"LANG", "en_US.UTF-8"}}, "es"},
        PreferredLocaleCase{"LanguageIgnoredUnderC", {{"LANGUAGE", "es"}, {"LANG", "C"}}, "C"},
        PreferredLocaleCase{"EmptyValuesSkipped", {{"LC_ALL", ""}, {"LANG", "es_ES"}}, "es_ES"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallyvane::resources
