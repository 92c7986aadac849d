// The reader's errors: no fitting item, several fitting items, an absent file, and entries that do not hold
// what their record says; and where the resource root lies.

#include "core/resources/ResourceReader.h"
#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "tests/fixtures/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

namespace tallyvane::resources {
namespace {

using fixtures::TempFolder;

// Checks how a resource is found and read, mostly through the exact text of the errors. The tests
// turn a thrown ResourceException into its message, so that one comparison covers both the
// throwing and the wording. Choosing an item is tested on hand-made arrays, and reading an entry
// on a small file whose byte offsets are known. The remaining tests look up real resources in an
// empty folder and check where the root is sought, with the environment put back afterwards.
std::string errorOf(const auto& action) {
    try {
        action();
    } catch (const ResourceException& error) {
        return error.what();
    }
    // Differs from every expected message, so an action that does not throw fails the comparison.
    return "no error";
}

// No language means a default item, the one used when no item has the wanted language.
constexpr ResourceItem item(std::optional<std::string_view> language, std::string_view path,
                            std::int64_t offset, std::int64_t size) {
    return {language ? std::optional<LanguageQualifier>(LanguageQualifier{*language}) : std::nullopt, path,
            offset, size};
}

TEST(ChooseItemTest, NoFittingItemIsNotFound) {
    // There is no default item here, so "fr" has nothing to fall back on.
    const std::array items{item("es", "a", 0, 1), item("zh", "b", 0, 1)};
    EXPECT_EQ(errorOf([&] { chooseItem("string:x", items, "fr"); }), "Resource with ID='string:x' not found");
    EXPECT_EQ(&chooseItem("string:x", items, "zh"), &items[1]);
}

TEST(ChooseItemTest, SeveralFittingItemsNameTheirFiles) {
    const std::array items{item(std::nullopt, "values/a.cvr", 0, 1),
                           item(std::nullopt, "values/b.cvr", 0, 1)};
    EXPECT_EQ(errorOf([&] { chooseItem("string:x", items, "en"); }),
              "Resource with ID='string:x' has more than one file: values/a.cvr, values/b.cvr");
    // Two files clash only if both fit the language asked for: "es" meets two, while "zh" passes
    // over them and finds the single default.
    const std::array spanish{item("es", "es/a.cvr", 0, 1), item("es", "es/b.cvr", 0, 1),
                             item(std::nullopt, "d", 0, 1)};
    EXPECT_EQ(errorOf([&] { chooseItem("string:y", spanish, "es"); }),
              "Resource with ID='string:y' has more than one file: es/a.cvr, es/b.cvr");
    EXPECT_EQ(&chooseItem("string:y", spanish, "zh"), &spanish[2]);
}

class EntryReadTest : public ::testing::Test {
protected:
    // "version:0\n" then two entries: "hi" under "greet" and "A%1$sB" under "wrap".
    void SetUp() override {
        // The records start at bytes 10, 28 and 49 and are 17, 20 and 17 bytes long, each followed
        // by a newline, which makes 67 bytes in all. The plurals record is there to be refused.
        m_folder.write("t/strings.cvr",
                       "version:0\nstring|greet|aGk=\nstring|wrap|QSUxJHNC\nplurals|many|eA==\n");
    }

    // Reads by place alone: the key does not search for the entry, it is checked against the one
    // found there.
    std::string read(std::int64_t offset, std::int64_t size, std::string_view key) {
        return readStringEntry(m_folder.path(), item(std::nullopt, "t/strings.cvr", offset, size), key);
    }

    TempFolder m_folder;
};

TEST_F(EntryReadTest, ReadsOnlyTheEntrysBytes) {
    EXPECT_EQ(read(10, 17, "greet"), "hi");
    EXPECT_EQ(read(28, 20, "wrap"), "A%1$sB");
}

// An absent file and an absent root folder are reported alike, and the message gives the path
// relative to the root.
TEST_F(EntryReadTest, AbsentFileIsAMissingResource) {
    EXPECT_EQ(
        errorOf([&] { readStringEntry(m_folder.path(), item(std::nullopt, "t/none.cvr", 10, 17), "greet"); }),
        "Missing resource with path: t/none.cvr");
    EXPECT_THROW(
        readStringEntry(m_folder.path() / "nowhere", item(std::nullopt, "t/strings.cvr", 10, 17), "greet"),
        MissingResourceException);
}

struct BadEntryCase {
    std::string_view name;
    std::int64_t offset;
    std::int64_t size;
    std::string_view key;
    std::string_view message;

    friend void PrintTo(const BadEntryCase& c, std::ostream* os) { *os << c.name; }
};

// Takes the file from EntryReadTest and adds just the parameter.
class BadEntryTest : public EntryReadTest, public ::testing::WithParamInterface<BadEntryCase> {};

TEST_P(BadEntryTest, Fails) {
    EXPECT_EQ(errorOf([&] { read(GetParam().offset, GetParam().size, GetParam().key); }), GetParam().message);
}

// From byte 10, ten bytes give "string|gre", which has two fields; sixteen give a value of "aGk",
// which lacks its padding. Bytes 60 to 76 run past the end at 67. AnotherKey and NotAString point
// at whole records, so only the check of the key or the kind can catch them.
INSTANTIATE_TEST_SUITE_P(
    Entries, BadEntryTest,
    ::testing::Values(
        BadEntryCase{"AnotherKey", 10, 17, "wrap",
                     "Resource entry at offset 10 of t/strings.cvr holds the key 'greet', not 'wrap'"},
        BadEntryCase{"NotThreeFields", 10, 10, "greet",
                     "Resource entry at offset 10 of t/strings.cvr is not kind|key|value"},
        BadEntryCase{"CutBase64", 10, 16, "greet",
                     "Resource entry of 'greet' in t/strings.cvr is not valid Base64"},
        BadEntryCase{"NotAString", 49, 17, "many",
                     "Resource entry of 'many' in t/strings.cvr is of kind 'plurals', not a string"},
        BadEntryCase{"PastTheEnd", 60, 17, "greet",
                     "Resource entry at offset 60 with size 17 lies outside t/strings.cvr"}),
    [](const auto& info) { return std::string(info.param.name); });

// Building Resources on an empty folder does not fail; the lookup does. It names the Spanish file
// and does not fall back to the default texts.
TEST(ResourcesErrorTest, LookupWithoutTheFilesReportsTheMissingPath) {
    TempFolder empty;
    Resources resources(empty.path(), "es_MX.UTF-8");
    EXPECT_EQ(errorOf([&] { resources.getString(Res::string::cancel); }),
              "Missing resource with path: " + std::string(Res::kSpanishStringsPath));
    // Asking for a drawable's path also checks that the file exists.
    EXPECT_EQ(
        errorOf([&] { resources.getDrawablePath(Res::drawable::compose_multiplatform); }),
        "Missing resource with path: "
        "composeResources/velmorauserapp.composeapp.generated.resources/drawable/compose-multiplatform.svg");
}

TEST(ResourceRootTest, SettingOverridesTheProgramsFolder) {
    const char* before = std::getenv(kResourcesDirSetting);
    // Copied at once, as changing the environment may invalidate the pointer from getenv.
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;

    ::unsetenv(kResourcesDirSetting);
    // With the setting removed, the root must be found from the program alone and hold the real
    // tables.
    const auto programFolder = locateResourceRoot();
    EXPECT_TRUE(std::filesystem::exists(programFolder / Res::kDefaultStringsPath)) << programFolder;

    ::setenv(kResourcesDirSetting, "/some/where", 1);
    // The setting is taken as it is, even though no such folder need exist.
    EXPECT_EQ(locateResourceRoot(), "/some/where");
    ::setenv(kResourcesDirSetting, "", 1);
    // An empty setting counts as unset and does not mean the current folder.
    EXPECT_EQ(locateResourceRoot(), programFolder);

    // Unset and empty are kept apart, so the later tests see the environment just as it was.
    if (saved) {
        ::setenv(kResourcesDirSetting, saved->c_str(), 1);
    } else {
        ::unsetenv(kResourcesDirSetting);
    }
}

}  // namespace
}  // namespace tallyvane::resources
