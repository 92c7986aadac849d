// Builds the resource files beside the program and the C++ constants that name them, from the string tables
// (one per locale) and the SVG drawables:
//
//   tallyvane_resgen STRINGS_DIR DRAWABLES_DIR OUTPUT_ROOT HEADER SOURCE
//
// It refuses tables whose keys or placeholders differ between locales, empty texts, bad escapes and text
// that is not UTF-8, naming file and line, so that a broken table stops the build. Files whose content did
// not change are left untouched, so an unchanged table rebuilds nothing.

#include "core/resources/Placeholders.h"
#include "core/utility/Base64.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using tallyvane::resources::findPlaceholders;
using tallyvane::utility::encodeBase64;

namespace {

// Used both for the place of the files under OUTPUT_ROOT and for the paths in the generated
// constants, so the two agree. The closing slash is needed: folder names are appended directly.
constexpr std::string_view kResourcePrefix =
    "composeResources/velmorauserapp.composeapp.generated.resources/";
constexpr std::string_view kStringsFile = "strings.commonMain.cvr";
// The ten bytes before the first entry; readers never look at them.
constexpr std::string_view kStringsHeader = "version:0\n";

// One language of the program: the table it is read from and the place its strings file goes to.
struct Locale {
    std::string_view table;     // file name under STRINGS_DIR
    std::string_view folder;    // folder of the generated strings file
    std::string_view language;  // qualifier; empty for the default texts
};

// In the order of a record's items.
constexpr std::array<Locale, 3> kLocales{{
    {"es.strings", "values-es", "es"},
    {"zh.strings", "values-zh", "zh"},
    {"default.strings", "values", ""},
}};
// Index of default.strings in kLocales. makeHeader() and makeSource() use the positions 0, 1 and 2
// directly, so a change of order in kLocales has to be made there too.
constexpr std::size_t kDefaultLocale = 2;

// Lower-case words are enough here, because isKey() refuses a key with capitals.
const std::set<std::string_view> kCppKeywords{
    "alignas",     "alignof",   "and",        "and_eq",    "asm",      "auto",         "bitand",
    "bitor",       "bool",      "break",      "case",      "catch",    "char",         "char8_t",
    "char16_t",    "char32_t",  "class",      "compl",     "concept",  "const",        "consteval",
    "constexpr",   "constinit", "const_cast", "continue",  "co_await", "co_return",    "co_yield",
    "decltype",    "default",   "delete",     "do",        "double",   "dynamic_cast", "else",
    "enum",        "explicit",  "export",     "extern",    "false",    "float",        "for",
    "friend",      "goto",      "if",         "inline",    "int",      "long",         "mutable",
    "namespace",   "new",       "noexcept",   "not",       "not_eq",   "nullptr",      "operator",
    "or",          "or_eq",     "private",    "protected", "public",   "register",     "reinterpret_cast",
    "requires",    "return",    "short",      "signed",    "sizeof",   "static",       "static_assert",
    "static_cast", "struct",    "switch",     "template",  "this",     "thread_local", "throw",
    "true",        "try",       "typedef",    "typeid",    "typename", "union",        "unsigned",
    "using",       "virtual",   "void",       "volatile",  "wchar_t",  "while",        "xor",
    "xor_eq"};

using Table = std::map<std::string, std::string>;  // key -> text, in byte order of the key

// Problems are collected instead of ending the run at the first one, so one build shows them
// together. main() looks at the list twice: before anything is written and after the writing.
std::vector<std::string> g_errors;

void fail(std::string message) {
    g_errors.push_back(std::move(message));
}

// A key becomes a C++ identifier, hence no digit in front: "2fa" is refused, "_2fa" is accepted.
bool isKey(std::string_view key) {
    if (key.empty() || (key[0] >= '0' && key[0] <= '9')) return false;
    return std::all_of(key.begin(), key.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

// The C++ name of a key: the key itself, with "_" after the few keys that are C++ keywords.
std::string identifier(std::string_view key) {
    std::string name(key);
    if (kCppKeywords.contains(key)) name += '_';
    return name;
}

// Decodes each character and checks its value as well as its byte pattern. An empty text passes.
bool isUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The leading bits of the first byte give the length of the sequence. A continuation byte
        // (10xxxxxx) in this place matches no case and gives 0, which is refused below together
        // with a sequence cut off by the end of the text.
        std::size_t length = c < 0x80           ? 1
                             : (c >> 5) == 0x6  ? 2
                             : (c >> 4) == 0xE  ? 3
                             : (c >> 3) == 0x1E ? 4
                                                : 0;
        if (length == 0 || i + length > text.size()) return false;
        // Keeps the payload bits of the first byte: the mask is 0x1F for two bytes, 0x0F for three
        // and 0x07 for four.
        std::uint32_t code = length == 1 ? c : c & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next >> 6) != 0x2) return false;
            // Each continuation byte adds its low six bits: C3 A9 starts as 3 and becomes 3 << 6 |
            // 0x29 = 0xE9.
            code = code << 6 | (next & 0x3F);
        }
        // The smallest code that needs each length, indexed by length. It refuses overlong forms:
        // C0 80 decodes to 0, which is below the 0x80 that two bytes must reach. Surrogates and
        // codes above 0x10FFFF are not valid UTF-8 either.
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

// Returns a view into the argument, so the string behind it must outlive the result.
std::string_view trim(std::string_view text) {
    const auto begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return {};
    // The carriage return is dropped at the end, so a text from a table with CRLF line ends does
    // not carry one.
    const auto end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

// Reads in binary mode, so the bytes arrive unchanged. A file that cannot be opened is recorded as
// an error and gives an empty string, which parseTable() turns into an empty table.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        fail(fmt::format("{}: cannot read", file.string()));
        return {};
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads one "key = text" per line. A faulty line is recorded and parsing goes on with the next, so
// the returned table may be incomplete or hold refused texts; it is fit for use only while
// g_errors is empty.
Table parseTable(const fs::path& file) {
    Table table;
    const std::string content = readFile(file);
    const std::string name = file.filename().string();
    std::istringstream lines(content);
    std::string line;
    // Blank lines and comments are counted too, so the number matches the one an editor shows.
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string where = fmt::format("{}:{}", name, number);
        const std::string_view trimmed = trim(line);
        if (trimmed.empty() || trimmed[0] == '#') continue;
        // The first "=" divides the line, so the text may hold more of them: "a = b=c" gives the
        // key "a" and the text "b=c".
        const auto equals = trimmed.find('=');
        if (equals == std::string_view::npos) {
            fail(where + ": expected key = text");
            continue;
        }
        const std::string key(trim(trimmed.substr(0, equals)));
        std::string_view raw = trim(trimmed.substr(equals + 1));
        if (!isKey(key)) {
            fail(fmt::format("{}: '{}' is not a key (lower-case letters, digits and _)", where, key));
            continue;
        }
        // Quotes keep spaces at the ends of a text, which trim() would otherwise remove. The size
        // check stops a single quote mark from counting as both the opening and the closing one.
        // Quotes inside the text need no escape.
        if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') raw = raw.substr(1, raw.size() - 2);
        std::string text;
        bool escapesOk = true;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '\\') {
                text += raw[i];
                continue;
            }
            // A backslash at the very end has no partner; the '\0' put in its place falls through
            // to the unknown-escape error.
            const char next = i + 1 < raw.size() ? raw[i + 1] : '\0';
            if (next == 'n') {
                text += '\n';
            } else if (next == '\\') {
                text += '\\';
            } else {
                fail(fmt::format("{}: unknown escape in '{}' (use \\n or \\\\)", where, key));
                escapesOk = false;
                break;
            }
            // Steps over the second character of the escape, so it is not read again. In \\n the
            // two backslashes form one pair and the n stays a plain letter.
            ++i;
        }
        // The text is incomplete at this point, so the checks below would add misleading errors
        // for the same line.
        if (!escapesOk) continue;
        // An entry with a bad text still goes into the table, which keeps checkTables() from also
        // calling its key missing.
        if (text.empty()) fail(fmt::format("{}: '{}' has an empty text", where, key));
        if (!isUtf8(text)) fail(fmt::format("{}: the text of '{}' is not UTF-8", where, key));
        // emplace() leaves the first text in place when the key is already there.
        if (!table.emplace(key, text).second) fail(fmt::format("{}: '{}' appears twice", where, key));
    }
    return table;
}

using PlaceholderSet = std::set<std::pair<std::size_t, char>>;

// Collects the placeholders of one text as pairs of number and conversion, recording errors on the
// way. Being a set, it ignores order and repetition, so a translation may move a placeholder or
// use it twice and still compare equal.
PlaceholderSet placeholdersOf(std::string_view table, const std::string& key, std::string_view text) {
    PlaceholderSet set;
    for (const auto& placeholder : findPlaceholders(text)) {
        if (placeholder.conversion != 's' && placeholder.conversion != 'd') {
            fail(fmt::format("{}: '{}' has the placeholder {}; only %N$s and %N$d are filled", table, key,
                             text.substr(placeholder.position, placeholder.length)));
        }
        set.emplace(placeholder.number, placeholder.conversion);
    }
    // The numbers are gathered apart from the conversions, because %1$s and %1$d are two members
    // of the set but one number.
    std::set<std::size_t> numbers;
    for (const auto& [number, conversion] : set) numbers.insert(number);
    std::size_t expected = 1;
    // The set is in ascending order, so a gap shows as a mismatch: with 1 and 3, the 1 fits, 2 is
    // expected next and 3 is reported. A text without placeholders passes.
    for (const std::size_t number : numbers) {
        if (number != expected) {
            fail(fmt::format("{}: the placeholders of '{}' are not numbered 1, 2, ...", table, key));
            break;
        }
        ++expected;
    }
    return set;
}

std::string describe(const PlaceholderSet& set) {
    std::string text;
    for (const auto& [number, conversion] : set) text += fmt::format("%{}${} ", number, conversion);
    // Each placeholder is followed by a space, and the last one is cut off: "%1$s %2$d".
    return text.empty() ? "none" : text.substr(0, text.size() - 1);
}

// Compares the other locales with the default one, in keys and in placeholders. makeSource()
// depends on the key check: it looks up every default key in all three locales.
void checkTables(const std::array<Table, 3>& tables) {
    const Table& reference = tables[kDefaultLocale];
    for (std::size_t i = 0; i < tables.size(); ++i) {
        if (i == kDefaultLocale) continue;
        const std::string_view name = kLocales[i].table;
        for (const auto& [key, text] : reference) {
            if (!tables[i].contains(key)) fail(fmt::format("{}: '{}' is missing", name, key));
        }
        // The opposite direction: a key known to a translation alone would get no constant, since
        // those are made from the default table.
        for (const auto& [key, text] : tables[i]) {
            if (!reference.contains(key)) {
                fail(fmt::format("{}: '{}' is not in {}", name, key, kLocales[kDefaultLocale].table));
            }
        }
    }
    for (const auto& [key, text] : reference) {
        // Worked out once per key, outside the inner loop, so an error in a default text is not
        // recorded again for each translation.
        const PlaceholderSet expected = placeholdersOf(kLocales[kDefaultLocale].table, key, text);
        for (std::size_t i = 0; i < tables.size(); ++i) {
            if (i == kDefaultLocale) continue;
            const auto found = tables[i].find(key);
            // Already reported as missing above.
            if (found == tables[i].end()) continue;
            const PlaceholderSet actual = placeholdersOf(kLocales[i].table, key, found->second);
            if (actual != expected) {
                fail(fmt::format("{}: '{}' has the placeholders {}, {} has {}", kLocales[i].table, key,
                                 describe(actual), kLocales[kDefaultLocale].table, describe(expected)));
            }
        }
    }
}

// Where an entry lies in its strings file, in bytes from the start of the file. The size leaves
// out the newline after the entry.
struct Entry {
    std::int64_t offset = 0;
    std::int64_t size = 0;
};

// The strings file of one locale, and where each key's entry lies in it.
std::pair<std::string, std::map<std::string, Entry>> buildStringsFile(const Table& table) {
    // The key travels with its entry, so the sorted lines can be matched to keys without parsing
    // them again.
    std::vector<std::pair<std::string, std::string>> lines;  // entry, key
    for (const auto& [key, text] : table) lines.emplace_back("string|" + key + "|" + encodeBase64(text), key);
    // Entries are ordered by their bytes, so a key sorts after the longer keys that begin with it ("_" <
    // "|").
    std::sort(lines.begin(), lines.end());
    std::string content(kStringsHeader);
    std::map<std::string, Entry> entries;
    for (const auto& [line, key] : lines) {
        // The offset is taken before the line is appended. The header is ten bytes long, so a
        // first entry of 14 bytes gets offset 10 and size 14, and after its newline the second
        // starts at 25.
        entries[key] = {static_cast<std::int64_t>(content.size()), static_cast<std::int64_t>(line.size())};
        content += line;
        content += '\n';
    }
    return {std::move(content), std::move(entries)};
}

// Compares before writing, because rewriting the same bytes would still change the file's time
// stamp and make a build tool redo what depends on it.
void writeIfChanged(const fs::path& file, std::string_view content) {
    std::error_code error;
    if (fs::exists(file, error)) {
        std::ifstream in(file, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (old == content) return;
    }
    // On a first run the folders of the output tree may not exist yet, and an output stream does
    // not create them.
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) fail(fmt::format("{}: cannot write", file.string()));
}

// Relative to OUTPUT_ROOT. main() writes to this path and makeHeader() puts the same one into the
// constants, so both follow a change made here.
std::string stringsPath(const Locale& locale) {
    return fmt::format("{}{}/{}", kResourcePrefix, locale.folder, kStringsFile);
}

// The name is the C++ identifier; the file is the name on disk with its extension, needed for
// reading, copying and the generated path.
struct Drawable {
    std::string name;
    std::string file;
};

// Takes the .svg files directly in the folder; subfolders are not searched and the extension must
// be in lower case.
std::vector<Drawable> findDrawables(const fs::path& folder) {
    std::vector<Drawable> drawables;
    std::error_code error;
    for (const auto& item : fs::directory_iterator(folder, error)) {
        if (!item.is_regular_file() || item.path().extension() != ".svg") continue;
        std::string name = item.path().stem().string();
        // Hyphens cannot stand in an identifier: arrow-left.svg gets the name arrow_left, while
        // its file name stays as it is.
        std::replace(name.begin(), name.end(), '-', '_');
        if (!isKey(name)) {
            fail(fmt::format("{}: the drawable's name '{}' is not an identifier",
                             item.path().filename().string(), name));
        }
        drawables.push_back({name, item.path().filename().string()});
    }
    // When the folder cannot be opened, the iterator equals the end and the loop above does not
    // run, so the error is picked up here.
    if (error) fail(fmt::format("{}: cannot list ({})", folder.string(), error.message()));
    // A directory is listed in no fixed order. Sorting gives the same generated text on each run,
    // which writeIfChanged() needs to leave the files alone.
    std::sort(drawables.begin(), drawables.end(),
              [](const Drawable& a, const Drawable& b) { return a.name < b.name; });
    return drawables;
}

// Writes declarations that makeSource() defines, so names, namespaces and types must match between
// the two. The texts of the table are not used; its keys stand for all locales, since
// checkTables() has found them equal.
std::string makeHeader(const Table& keys, const std::vector<Drawable>& drawables) {
    std::string out;
    out += "#pragma once\n";
    out +=
        "// Generated by tallyvane_resgen from resources/strings and resources/drawables; edit those "
        "instead.\n";
    out +=
        "// One constant per string key and per drawable, named as the key (a key that is a C++ keyword gets "
        "a\n";
    out += "// trailing \"_\"). Constant-initialised; the same object on every use.\n\n";
    out += "#include \"core/resources/Resource.h\"\n\n#include <span>\n#include <string_view>\n\n";
    out += "namespace tallyvane::resources::Res {\n\n";
    out += fmt::format("inline constexpr std::string_view kSpanishStringsPath = \"{}\";\n",
                       stringsPath(kLocales[0]));
    out += fmt::format("inline constexpr std::string_view kChineseStringsPath = \"{}\";\n",
                       stringsPath(kLocales[1]));
    out += fmt::format("inline constexpr std::string_view kDefaultStringsPath = \"{}\";\n",
                       stringsPath(kLocales[2]));
    out += fmt::format("inline constexpr std::string_view kDrawablePathPrefix = \"{}drawable/\";\n\n",
                       kResourcePrefix);
    out += "namespace string {\n";
    for (const auto& [key, text] : keys) {
        // identifier() must be used wherever the constant is named in C++; makeSource() does so
        // for the definition and for the list of addresses.
        out += fmt::format("extern const StringResource {};\n", identifier(key));
    }
    out += "}  // namespace string\n\nnamespace drawable {\n";
    for (const auto& drawable : drawables)
        out += fmt::format("extern const DrawableResource {};\n", drawable.name);
    out += "}  // namespace drawable\n\n";
    out += "// Every string record in byte order of its key, and every drawable in order of its name.\n";
    out += "std::span<const StringResource* const> allStrings();\n";
    out += "std::span<const DrawableResource* const> allDrawables();\n\n";
    out += "}  // namespace tallyvane::resources::Res\n";
    return out;
}

// The entries are indexed like kLocales, and their offsets are those of the strings files from the
// same run. An offset from an older file would point into the wrong entry.
std::string makeSource(const Table& keys, const std::array<std::map<std::string, Entry>, 3>& entries,
                       const std::vector<Drawable>& drawables) {
    std::string out;
    out +=
        "// Generated by tallyvane_resgen from resources/strings and resources/drawables; edit those "
        "instead.\n\n";
    // The generated source needs the header's extern declarations before its definitions: a const
    // object at namespace scope has internal linkage otherwise, and other sources could not link
    // to it.
    out +=
        "#include \"core/resources/Res.h\"\n\n#include <array>\n#include <cstdint>\n#include <optional>\n\n";
    out += "namespace tallyvane::resources::Res {\n\nnamespace {\n\n";
    out +=
        "constexpr StringResource record(std::string_view id, std::string_view key, std::int64_t esOffset,\n";
    out +=
        "                                std::int64_t esSize, std::int64_t zhOffset, std::int64_t zhSize,\n";
    out += "                                std::int64_t defaultOffset, std::int64_t defaultSize) {\n";
    out += "    return {id, key,\n";
    // Appended as plain text, so the braces stand for themselves. In the fmt::format() calls a
    // literal brace has to be doubled.
    out += "            {{{LanguageQualifier{\"es\"}, kSpanishStringsPath, esOffset, esSize},\n";
    out += "              {LanguageQualifier{\"zh\"}, kChineseStringsPath, zhOffset, zhSize},\n";
    out += "              {std::nullopt, kDefaultStringsPath, defaultOffset, defaultSize}}}};\n";
    out += "}\n\n";
    out += "constexpr DrawableResource drawableRecord(std::string_view id, std::string_view path) {\n";
    out += "    return {id, {{{std::nullopt, path, -1, -1}}}};\n}\n\n";
    out += "}  // namespace\n\nnamespace string {\n";
    for (const auto& [key, text] : keys) {
        // at() throws for an unknown key; the check in checkTables() has ruled that out before
        // main() gets here.
        const Entry& es = entries[0].at(key);
        const Entry& zh = entries[1].at(key);
        const Entry& def = entries[2].at(key);
        // The underscore for keywords goes into the C++ name alone: the key "delete" gives the
        // constant delete_ with the id "string:delete" and the key "delete".
        out += fmt::format(
            "constinit const StringResource {} =\n    record(\"string:{}\", \"{}\", {}, {}, {}, {}, {}, "
            "{});\n",
            identifier(key), key, key, es.offset, es.size, zh.offset, zh.size, def.offset, def.size);
    }
    out += "}  // namespace string\n\nnamespace drawable {\n";
    for (const auto& drawable : drawables) {
        // The id uses the identifier and the path uses the file name, so arrow-left.svg has the id
        // "drawable:arrow_left" and a path ending in "drawable/arrow-left.svg".
        out += fmt::format(
            "constinit const DrawableResource {} =\n    drawableRecord(\"drawable:{}\", "
            "\"{}drawable/{}\");\n",
            drawable.name, drawable.name, kResourcePrefix, drawable.file);
    }
    out += "}  // namespace drawable\n\nnamespace {\n\n";
    // The array size is written out from the same table that fills the list below, so the two
    // agree. The doubled brace comes out as one.
    out += fmt::format("constinit const std::array<const StringResource*, {}> kAllStrings{{\n", keys.size());
    for (const auto& [key, text] : keys) out += fmt::format("    &string::{},\n", identifier(key));
    out += "};\n\n";
    out += fmt::format("constinit const std::array<const DrawableResource*, {}> kAllDrawables{{\n",
                       drawables.size());
    for (const auto& drawable : drawables) out += fmt::format("    &drawable::{},\n", drawable.name);
    out += "};\n\n}  // namespace\n\n";
    out += "std::span<const StringResource* const> allStrings() { return kAllStrings; }\n";
    out += "std::span<const DrawableResource* const> allDrawables() { return kAllDrawables; }\n\n";
    out += "}  // namespace tallyvane::resources::Res\n";
    return out;
}

}  // namespace

// Works in two phases: read and check everything, then write. Returns 2 for a wrong number of
// arguments, 1 when errors were recorded and 0 on success, so a build step can stop on the result.
int main(int argc, char** argv) {
    if (argc != 6) {
        std::cerr << "usage: tallyvane_resgen STRINGS_DIR DRAWABLES_DIR OUTPUT_ROOT HEADER SOURCE\n";
        return 2;
    }
    const fs::path stringsDir = argv[1];
    const fs::path drawablesDir = argv[2];
    const fs::path outputRoot = argv[3];
    const fs::path header = argv[4];
    const fs::path source = argv[5];

    std::array<Table, 3> tables;
    // Tables, entries and kLocales share one index, so position i means the same locale in all of
    // them.
    for (std::size_t i = 0; i < kLocales.size(); ++i) tables[i] = parseTable(stringsDir / kLocales[i].table);
    checkTables(tables);
    const std::vector<Drawable> drawables = findDrawables(drawablesDir);
    // Nothing has been written up to here, so a refused table or drawable name leaves the earlier
    // output as it was.
    if (!g_errors.empty()) {
        for (const auto& error : g_errors) std::cerr << "tallyvane_resgen: " << error << "\n";
        return 1;
    }

    std::array<std::map<std::string, Entry>, 3> entries;
    // This loop has to finish before makeSource() runs, which needs the offsets of all three
    // locales.
    for (std::size_t i = 0; i < kLocales.size(); ++i) {
        auto [content, where] = buildStringsFile(tables[i]);
        writeIfChanged(outputRoot / stringsPath(kLocales[i]), content);
        entries[i] = std::move(where);
    }
    for (const auto& drawable : drawables) {
        // The drawable is copied byte for byte under its own file name, matching the path in its
        // constant.
        writeIfChanged(outputRoot / fmt::format("{}drawable/{}", kResourcePrefix, drawable.file),
                       readFile(drawablesDir / drawable.file));
    }
    writeIfChanged(header, makeHeader(tables[kDefaultLocale], drawables));
    writeIfChanged(source, makeSource(tables[kDefaultLocale], entries, drawables));
    // Catches reading and writing errors of the second phase. Some outputs may already be new by
    // then, and the non-zero result tells the build not to rely on them.
    if (!g_errors.empty()) {
        for (const auto& error : g_errors) std::cerr << "tallyvane_resgen: " << error << "\n";
        return 1;
    }
    return 0;
}
