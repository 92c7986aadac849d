// Every text key the app's QML names is in each of the three string tables: a misspelt key would otherwise
// show as an empty text, and nothing else notices.

#include "tests/fixtures/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace tallyvane::ui {
namespace {

namespace fs = std::filesystem;

// The text without its comments; string literals stay whole (a "//" inside one is no comment).
std::string withoutComments(const std::string& qml) {
    std::string out;
    char quote = 0;
    for (std::size_t i = 0; i < qml.size(); ++i) {
        const char c = qml[i];
        if (quote) {
            out += c;
            if (c == '\\' && i + 1 < qml.size())
                out += qml[++i];
            else if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
            out += c;
        } else if (qml.compare(i, 2, "//") == 0) {
            while (i < qml.size() && qml[i] != '\n') ++i;
            out += '\n';
        } else if (qml.compare(i, 2, "/*") == 0) {
            const std::size_t end = qml.find("*/", i + 2);
            i = end == std::string::npos ? qml.size() : end + 1;
        } else {
            out += c;
        }
    }
    return out;
}

// The keys a QML text looks up by name: the literals inside `Strings.texts[...]` (each arm of a choice among
// them), `Strings.texts.name`, and the literals given to a property named `key` or `...Key`, which a page
// hands to a part that looks the text up.
std::set<std::string> lookedUpKeys(const std::string& qml) {
    const std::string text = withoutComments(qml);
    std::set<std::string> keys;
    static const std::regex literal(R"re("([^"\\]*)"|'([^'\\]*)')re");
    static const std::regex member(R"(^\.([A-Za-z_][A-Za-z_0-9]*))");
    const std::string lookup = "Strings.texts";
    for (std::size_t at = text.find(lookup); at != std::string::npos; at = text.find(lookup, at + 1)) {
        const std::size_t after = at + lookup.size();
        std::smatch name;
        const std::string rest = text.substr(after, 64);
        if (std::regex_search(rest, name, member)) {
            keys.insert(name[1]);
            continue;
        }
        if (after >= text.size() || text[after] != '[') continue;
        int depth = 0;
        std::size_t end = after;
        for (; end < text.size(); ++end) {
            if (text[end] == '[') ++depth;
            if (text[end] == ']' && --depth == 0) break;
        }
        const std::string index = text.substr(after + 1, end - after - 1);
        // A literal inside a nested index names a member, not a text.
        if (index.find('[') != std::string::npos) continue;
        for (std::sregex_iterator it(index.begin(), index.end(), literal), last; it != last; ++it)
            keys.insert((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
    }
    // A property binding starts a line or follows `{`, `,` or `;` (not the `:` of a choice).
    static const std::regex keyProperty(R"re((?:^|\n|[{,;])\s*(key|[A-Za-z_0-9]*Key)\s*:\s*"([^"\\]+)")re");
    for (std::sregex_iterator it(text.begin(), text.end(), keyProperty), last; it != last; ++it)
        keys.insert((*it)[2].str());
    return keys;
}

struct ExtractCase {
    const char* name;
    const char* qml;
    std::set<std::string> keys;
    friend void PrintTo(const ExtractCase& c, std::ostream* os) { *os << c.name; }
};

class LookedUpKeysTest : public ::testing::TestWithParam<ExtractCase> {};

TEST_P(LookedUpKeysTest, FindsTheKeysAFileNames) {
    EXPECT_EQ(lookedUpKeys(GetParam().qml), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    Lookups, LookedUpKeysTest,
    ::testing::Values(
        ExtractCase{"Index", R"(Text { text: Strings.texts["cancel"] ?? "" })", {"cancel"}},
        ExtractCase{"Member", "Text { text: Strings.texts.ok_button }", {"ok_button"}},
        ExtractCase{"EachArmOfAChoice",
                    R"(text: Strings.texts[on ? "hide_all" : 'show_all'])",
                    {"hide_all", "show_all"}},
        ExtractCase{"InsideAFormat", R"(Strings.format(Strings.texts["battery"], [level]))", {"battery"}},
        ExtractCase{"KeyProperties",
                    R"(Item { titleKey: "about"; model: [{ key: "manage_account" }] })",
                    {"about", "manage_account"}},
        ExtractCase{"AChoiceEndingInAKeyMemberNamesNone",
                    R"(dialog.textKey = Qt.binding(() => flow !== null ? flow.textKey : ""))",
                    {}},
        ExtractCase{"ComputedKeysNameNone",
                    R"(text: Strings.texts[root.textKey] + Strings.texts[looks[mode].label])",
                    {}},
        ExtractCase{"CommentsNameNone",
                    "// Strings.texts[\"in_a_comment\"]\n/* titleKey: \"in_a_block\" */\n"
                    "source: \"https://example.org\" // Strings.texts.after_a_url\n",
                    {}}),
    [](const ::testing::TestParamInfo<ExtractCase>& info) { return std::string(info.param.name); });

// The keys of one string table (key = text per line; blank lines and # comments aside).
std::set<std::string> tableKeys(const fs::path& table) {
    std::set<std::string> keys;
    std::ifstream in(table);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string key = line.substr(0, equals);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
        keys.insert(key);
    }
    return keys;
}

// Every QML file of the app, with the keys it looks up.
std::map<std::string, std::set<std::string>> keysByFile() {
    std::map<std::string, std::set<std::string>> files;
    const fs::path ui = fs::path(TALLYVANE_SOURCE_DIR) / "ui";
    for (const auto& entry : fs::recursive_directory_iterator(ui)) {
        if (entry.path().extension() != ".qml") continue;
        files[fs::relative(entry.path(), ui).string()] = lookedUpKeys(fixtures::readFile(entry.path()));
    }
    return files;
}

struct TableCase {
    const char* name;
    const char* file;
    friend void PrintTo(const TableCase& c, std::ostream* os) { *os << c.file; }
};

class QmlStringKeysTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(QmlStringKeysTest, EveryKeyTheQmlLooksUpIsInTheTable) {
    const std::set<std::string> table =
        tableKeys(fs::path(TALLYVANE_SOURCE_DIR) / "resources" / "strings" / GetParam().file);
    ASSERT_TRUE(table.contains("cancel")) << "the table was read";
    const auto files = keysByFile();
    ASSERT_TRUE(files.contains("screens/SettingsView.qml")) << "the QML files were found";
    for (const auto& [file, keys] : files) {
        for (const std::string& key : keys)
            EXPECT_TRUE(table.contains(key))
                << file << " looks up \"" << key << "\", which " << GetParam().file << " lacks";
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, QmlStringKeysTest,
                         ::testing::Values(TableCase{"Default", "default.strings"},
                                           TableCase{"Spanish", "es.strings"},
                                           TableCase{"Chinese", "zh.strings"}),
                         [](const ::testing::TestParamInfo<TableCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tallyvane::ui
