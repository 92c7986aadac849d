// The generated strings files and records: entries in byte order, offsets chaining one byte apart, sizes that
// follow from key and text, and records that point at their own key's entry.

#include "core/resources/Resources.h"
#include "core/utility/Base64.h"
#include "tests/resources/TestResources.h"

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>
#include <unordered_set>
#include <vector>

namespace tallyvane::resources {
namespace {

using testing::kTableLocales;
using testing::LocaleCase;
using testing::readWholeFile;

struct FileEntry {
    std::int64_t offset;
    std::string line;
    std::string key;
};

// Skips the first ten bytes, then cuts the rest at each newline. The key lies between the seven
// bytes of "string|" and the next bar. In each file the first line is 28 bytes long, so the second
// one starts at 10 + 28 + 1 = 39.
std::vector<FileEntry> entriesOf(const std::string& content) {
    std::vector<FileEntry> entries;
    std::size_t offset = 10;
    while (offset < content.size()) {
        const auto end = content.find('\n', offset);
        // Bytes after the last newline are dropped here; the file size check in the first test
        // below notices them.
        if (end == std::string::npos) break;
        const std::string line = content.substr(offset, end - offset);
        // The search starts past the bar that ends "string|". With no second bar, npos - 7 is
        // still longer than the line, so the key runs to the line's end; a line under seven bytes
        // makes substr throw.
        const auto bar = line.find('|', 7);
        entries.push_back({static_cast<std::int64_t>(offset), line, line.substr(7, bar - 7)});
        offset = end + 1;
    }
    return entries;
}

class StringsFileFormatTest : public ::testing::TestWithParam<LocaleCase> {
protected:
    std::string content() const { return readWholeFile(locateResourceRoot() / GetParam().path); }
};

TEST_P(StringsFileFormatTest, EntriesStartAtByteTenAndChainOneByteApart) {
    const std::string file = content();
    ASSERT_GT(file.size(), 10u);
    EXPECT_EQ(file.back(), '\n');
    const auto entries = entriesOf(file);
    ASSERT_EQ(entries.size(), Res::allStrings().size());
    EXPECT_EQ(entries.front().offset, 10);
    for (std::size_t i = 1; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].offset,
                  entries[i - 1].offset + static_cast<std::int64_t>(entries[i - 1].line.size()) + 1);
    }
    EXPECT_EQ(static_cast<std::size_t>(entries.back().offset) + entries.back().line.size() + 1, file.size());
}

TEST_P(StringsFileFormatTest, EntriesAreSortedByTheirBytes) {
    const auto entries = entriesOf(content());
    for (std::size_t i = 1; i < entries.size(); ++i) {
        EXPECT_LT(entries[i - 1].line, entries[i].line) << entries[i].key;
    }
}

TEST_P(StringsFileFormatTest, EveryEntryIsAStringWithItsTextInBase64) {
    for (const auto& entry : entriesOf(content())) {
        ASSERT_EQ(entry.line.rfind("string|", 0), 0u) << entry.line;
        // The 8 is the seven bytes of "string|" plus the bar after the key. The view points into
        // entry.line, which lives as long as the loop body needs it.
        const auto value = std::string_view(entry.line).substr(8 + entry.key.size());
        const auto text = utility::decodeBase64(value);
        ASSERT_TRUE(text.has_value()) << entry.key;
        // Padded Base64 writes four characters for each three bytes begun. A text of 8 bytes takes
        // 4 * ((8 + 2) / 3) = 12, and with the 8-byte key _10_hour the line is 8 + 8 + 12 = 28
        // bytes.
        EXPECT_EQ(entry.line.size(), 8 + entry.key.size() + 4 * ((text->size() + 2) / 3)) << entry.key;
        EXPECT_EQ(utility::encodeBase64(*text), value) << entry.key;
    }
}

TEST_P(StringsFileFormatTest, EveryRecordPointsAtItsOwnKeysEntry) {
    const std::string file = content();
    const std::size_t item = GetParam().item;
    for (const StringResource* resource : Res::allStrings()) {
        const ResourceItem& it = resource->items[item];
        EXPECT_EQ(it.path, GetParam().path);
        // Checked before the casts and the reads below: a negative offset would turn into a huge
        // size_t, and offset - 1 has to stay inside the file.
        ASSERT_GE(it.offset, 10);
        // The sum may equal the file size: a std::string gives a null character at index size(),
        // so the newline check below then fails without reading past the end.
        ASSERT_LE(static_cast<std::size_t>(it.offset + it.size), file.size());
        const std::string entry =
            file.substr(static_cast<std::size_t>(it.offset), static_cast<std::size_t>(it.size));
        // The bar after the key matters: without it the record of edit could point at the entry of
        // edit_quick_items and still pass.
        EXPECT_EQ(entry.rfind("string|" + std::string(resource->key) + "|", 0), 0u) << resource->key;
        EXPECT_EQ(file[static_cast<std::size_t>(it.offset + it.size)], '\n') << resource->key;
        // For the entry at offset 10 this is byte 9, so the first ten bytes have to end with a
        // newline as well.
        EXPECT_EQ(file[static_cast<std::size_t>(it.offset - 1)], '\n') << resource->key;
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, StringsFileFormatTest, ::testing::ValuesIn(kTableLocales),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StringsFileOrderTest, AllThreeFilesHoldTheSameKeysInTheSameOrder) {
    std::vector<std::vector<std::string>> keys;
    for (const auto& locale : kTableLocales) {
        std::vector<std::string> order;
        for (const auto& entry : entriesOf(readWholeFile(locateResourceRoot() / locale.path)))
            order.push_back(entry.key);
        keys.push_back(order);
    }
    EXPECT_EQ(keys[0], keys[2]);
    EXPECT_EQ(keys[1], keys[2]);
}

// The bar after a key is 0x7C, above the underscore (0x5F) and the lowercase letters (up to 0x7A).
// So "acknowledge_and_delete|" sorts before "acknowledge|", and "downloading_with_ellipsis|"
// before "download|".
TEST(StringsFileOrderTest, AKeyComesAfterTheLongerKeysThatBeginWithIt) {
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_LT(Res::string::acknowledge_and_delete.items[i].offset,
                  Res::string::acknowledge.items[i].offset);
        EXPECT_LT(Res::string::edit_quick_items.items[i].offset, Res::string::edit.items[i].offset);
        EXPECT_LT(Res::string::downloading_with_ellipsis.items[i].offset,
                  Res::string::download.items[i].offset);
        EXPECT_LT(Res::string::error_with_error_text.items[i].offset, Res::string::error.items[i].offset);
    }
}

TEST(StringsFileOrderTest, FirstKeysLieWhereTheirTextsPutThem) {
    for (const auto& item : Res::string::_10_hour.items) {
        EXPECT_EQ(item.offset, 10);
        EXPECT_EQ(item.size, 28);  // "10 hours", "10 horas" and "10小时" are 8 bytes each
    }
    const auto& tenMinutes = Res::string::_10_min.items;
    EXPECT_EQ(tenMinutes[0].offset, 39);
    EXPECT_EQ(tenMinutes[1].offset, 39);
    EXPECT_EQ(tenMinutes[2].offset, 39);
    // The key _10_min and the fixed parts take 7 + 8 = 15 bytes. That leaves 8 Base64 characters
    // for a text of 4 to 6 bytes, and 12 in the Chinese file for one of 7 to 9.
    EXPECT_EQ(tenMinutes[0].size, 23);
    EXPECT_EQ(tenMinutes[1].size, 27);
    EXPECT_EQ(tenMinutes[2].size, 23);
}

TEST(StringsFileOrderTest, ChineseTextsSurviveAsMultiByteUtf8) {
    Resources resources(locateResourceRoot(), "zh_CN.UTF-8");
    const std::string text = resources.getString(Res::string::cancel);
    EXPECT_EQ(text, "\xE5\x8F\x96\xE6\xB6\x88");  // 取消
    EXPECT_EQ(Res::string::cancel.items[1].size, 8 + 6 + 8);
    EXPECT_EQ(resources.getString(Res::string::total_robots, 3), "机器人：3");
}

TEST(ResourceRecordTest, StringRecordHasTheSpanishChineseAndDefaultItemsInThisOrder) {
    const StringResource& record = Res::string::no_print_tasks;
    EXPECT_EQ(record.id, "string:no_print_tasks");
    EXPECT_EQ(record.key, "no_print_tasks");
    ASSERT_TRUE(record.items[0].qualifiers.has_value());
    EXPECT_EQ(record.items[0].qualifiers->language, "es");
    ASSERT_TRUE(record.items[1].qualifiers.has_value());
    EXPECT_EQ(record.items[1].qualifiers->language, "zh");
    EXPECT_FALSE(record.items[2].qualifiers.has_value());
    EXPECT_TRUE(record.items[0].path.ends_with("values-es/strings.commonMain.cvr"));
    EXPECT_TRUE(record.items[1].path.ends_with("values-zh/strings.commonMain.cvr"));
    EXPECT_TRUE(record.items[2].path.ends_with("values/strings.commonMain.cvr"));
    EXPECT_EQ(record.items[2].path,
              "composeResources/velmorauserapp.composeapp.generated.resources/values/strings.commonMain.cvr");
}

TEST(ResourceRecordTest, RecordsAreOneObjectPerKeyAndEqualOnlyByTheirId) {
    EXPECT_EQ(&Res::string::_10_hour, Res::allStrings().front());
    EXPECT_EQ(Res::string::_10_hour.id, "string:_10_hour");
    EXPECT_EQ(Res::string::_10_hour.key, "_10_hour");
    EXPECT_NE(Res::string::edit, Res::string::edit_quick_items);
    StringResource copy = Res::string::kitchen_order;
    // Only the id counts for equality and for the hash, so a copy with another offset stays equal
    // and hashes alike, as unordered containers need.
    copy.items[0].offset = 1;
    EXPECT_EQ(copy, Res::string::kitchen_order);
    EXPECT_EQ(std::hash<StringResource>{}(copy), std::hash<std::string_view>{}("string:kitchen_order"));
    static_assert(!std::equality_comparable_with<StringResource, DrawableResource>,
                  "a drawable and a string are never equal");

    // A repeated id would leave the set smaller than the two lists together. Strings and drawables
    // share one set, kept apart by the prefixes "string:" and "drawable:".
    std::unordered_set<std::string_view> ids;
    for (const StringResource* resource : Res::allStrings()) ids.insert(resource->id);
    for (const DrawableResource* resource : Res::allDrawables()) ids.insert(resource->id);
    EXPECT_EQ(ids.size(), Res::allStrings().size() + Res::allDrawables().size());
}

TEST(ResourceRecordTest, DeleteKeyIsNamedWithATrailingUnderscore) {
    // The word delete is a C++ keyword, so only the constant's name carries the underscore; key
    // and id keep the plain word.
    EXPECT_EQ(Res::string::delete_.key, "delete");
    EXPECT_EQ(Res::string::delete_.id, "string:delete");
}

struct DrawableCase {
    const DrawableResource* resource;
    std::string_view name;
    // Can differ from the name: compose-multiplatform.svg has a hyphen, which a C++ name cannot
    // hold.
    std::string_view file;

    friend void PrintTo(const DrawableCase& c, std::ostream* os) { *os << c.name; }
};

class DrawableRecordTest : public ::testing::TestWithParam<DrawableCase> {};

TEST_P(DrawableRecordTest, PointsAtItsWholeSvgFile) {
    const DrawableResource& drawable = *GetParam().resource;
    EXPECT_EQ(drawable.id, "drawable:" + std::string(GetParam().name));
    const ResourceItem& item = drawable.items[0];
    EXPECT_FALSE(item.qualifiers.has_value());
    // A string record has a byte range that starts at 10 or later; -1 for both goes with a record
    // whose file is used whole.
    EXPECT_EQ(item.offset, -1);
    EXPECT_EQ(item.size, -1);
    EXPECT_EQ(item.path, std::string(Res::kDrawablePathPrefix) + std::string(GetParam().file));

    // A Spanish locale shows that an item with no qualifiers is still found when the locale names
    // a language.
    Resources resources(locateResourceRoot(), "es_MX.UTF-8");
    const auto path = resources.getDrawablePath(drawable);
    EXPECT_EQ(path.filename(), GetParam().file);
    EXPECT_NE(readWholeFile(path).find("<svg"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Drawables, DrawableRecordTest,
    ::testing::Values(
        DrawableCase{&Res::drawable::baseline_assignment_24, "baseline_assignment_24",
                     "baseline_assignment_24.svg"},
        DrawableCase{&Res::drawable::baseline_cancel_24, "baseline_cancel_24", "baseline_cancel_24.svg"},
        DrawableCase{&Res::drawable::baseline_restart_alt_24, "baseline_restart_alt_24",
                     "baseline_restart_alt_24.svg"},
        DrawableCase{&Res::drawable::baseline_table_bar_24, "baseline_table_bar_24",
                     "baseline_table_bar_24.svg"},
        DrawableCase{&Res::drawable::compose_multiplatform, "compose_multiplatform",
                     "compose-multiplatform.svg"},
        DrawableCase{&Res::drawable::faucet_24px, "faucet_24px", "faucet_24px.svg"},
        DrawableCase{&Res::drawable::robot_2_24px_filled, "robot_2_24px_filled", "robot_2_24px_filled.svg"},
        DrawableCase{&Res::drawable::robot_2_24px_outlined, "robot_2_24px_outlined",
                     "robot_2_24px_outlined.svg"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrawableListTest, ThereAreTheEightDrawables) {
    // The cases above are listed by hand, so a drawable added later fails here, a reminder to give
    // it a case there too.
    EXPECT_EQ(Res::allDrawables().size(), 8u);
}

}  // namespace
}  // namespace tallyvane::resources
