// The build-time generator run on small tables of our own: what it writes, and the broken tables it refuses.

#include "core/utility/Base64.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/resources/TestResources.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <ostream>
#include <string>

namespace tallyvane::resources {
namespace {

using fixtures::TempFolder;
using testing::readWholeFile;

// Runs the generator as a child process on three small string tables and one drawable in a
// temporary folder, then judges it by its exit code, its printed text and the files it leaves. The
// fixture writes the drawable before each test; a test writes the tables and then calls
// generate(). Good tables are checked down to byte offsets, and a second run must leave the
// header's time alone. Each broken table must stop the run with its own message and without a
// header.
struct GeneratorRun {
    int exitCode = -1;
    std::string output;
};

class GeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hyphen is there on purpose: it may stand in a file name but not in a C++ name, so
        // the generated constant has to differ from the file's name.
        m_folder.write("drawables/round-thing.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
    }

    void writeTables(std::string_view english, std::string_view spanish, std::string_view chinese) {
        m_folder.write("strings/default.strings", english);
        m_folder.write("strings/es.strings", spanish);
        m_folder.write("strings/zh.strings", chinese);
    }

    // The arguments are the two input folders, the output folder, and the paths of the header and
    // the source to write. Standard error is joined to standard output, so a message lands in
    // `output` whichever stream it was printed to.
    GeneratorRun generate() {
        const auto& p = m_folder.path();
        const std::string command = std::string(TALLYVANE_RESGEN_PATH) + " '" + (p / "strings").string() +
                                    "' '" + (p / "drawables").string() + "' '" + (p / "out").string() +
                                    "' '" + (p / "gen/Res.h").string() + "' '" +
                                    (p / "gen/Res.cpp").string() + "' 2>&1";
        GeneratorRun run;
        FILE* pipe = ::popen(command.c_str(), "r");
        // exitCode is still -1 here, which no test accepts: they ask for 0 or 1.
        if (pipe == nullptr) return run;
        // A line of more than 511 characters comes in several pieces, which the appending joins
        // again. Reading to the end before pclose lets the child write everything it has.
        std::array<char, 512> buffer{};
        while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) run.output += buffer.data();
        const int status = ::pclose(pipe);
        // pclose returns a wait status, not an exit code. A child ended by a signal has no exit
        // code and counts as -1.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

    std::string output(std::string_view relative) const { return readWholeFile(m_folder.path() / relative); }

    TempFolder m_folder;
};

constexpr std::string_view kPrefix = "out/composeResources/velmorauserapp.composeapp.generated.resources/";

TEST_F(GeneratorTest, WritesSortedEntriesWithBase64TextsAndTheirOffsets) {
    // The English table holds a comment, a blank line, quotes that keep the outer spaces, and the
    // escapes for a newline and a backslash. The Spanish `multi` is just "a": a translation may
    // differ in everything but its keys and placeholders.
    writeTables(
        "# comment\n\nedit = Edit\nedit_items = Edit items\ngreeting = \"  Hi %1$s  \"\nmulti = a\\nb\\\\c\n",
        "edit = Editar\nedit_items = Editar artículos\ngreeting = Hola %1$s\nmulti = a\n",
        "edit = 编辑\nedit_items = 编辑物品\ngreeting = 你好%1$s\nmulti = 多\n");
    const GeneratorRun run = generate();
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const std::string english = output(std::string(kPrefix) + "values/strings.commonMain.cvr");
    // edit_items comes before edit because the order is that of the whole record: after "edit" the
    // bytes compared are '_' (0x5F) and '|' (0x7C).
    const std::string expected =
        "version:0\n"
        "string|edit_items|" +
        utility::encodeBase64("Edit items") +
        "\n"
        "string|edit|" +
        utility::encodeBase64("Edit") +
        "\n"
        "string|greeting|" +
        utility::encodeBase64("  Hi %1$s  ") +
        "\n"
        "string|multi|" +
        utility::encodeBase64("a\nb\\c") + "\n";
    EXPECT_EQ(english, expected);
    // The first record starts at byte 10, after "version:0" and its newline, in this language too.
    // Only the 18 bytes up to the text are compared, since the text is Chinese.
    EXPECT_EQ(output(std::string(kPrefix) + "values-zh/strings.commonMain.cvr").substr(10, 18),
              "string|edit_items|");
    EXPECT_EQ(output(std::string(kPrefix) + "drawable/round-thing.svg"),
              "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");

    const std::string header = output("gen/Res.h");
    EXPECT_NE(header.find("extern const StringResource edit;"), std::string::npos);
    EXPECT_NE(header.find("extern const DrawableResource round_thing;"), std::string::npos);
    const std::string source = output("gen/Res.cpp");
    // edit_items: 8 + 10 + 16 = 34 bytes at 10; edit: 8 + 4 + 8 = 20 bytes at 45, in the default file.
    EXPECT_NE(source.find("record(\"string:edit\", \"edit\", "), std::string::npos);
    // The newline after the first record is byte 44; neither record's size counts it.
    EXPECT_NE(source.find(", 45, 20);"), std::string::npos) << source;
    EXPECT_NE(source.find("drawable/round-thing.svg"), std::string::npos);
}

TEST_F(GeneratorTest, LeavesUnchangedFilesUntouched) {
    writeTables("a = A\n", "a = Á\n", "a = 啊\n");
    ASSERT_EQ(generate().exitCode, 0);
    const auto header = m_folder.path() / "gen/Res.h";
    const auto before = std::filesystem::last_write_time(header);
    // An hour-old time makes a rewrite visible even when both runs fall within one tick of the
    // file system's clock.
    std::filesystem::last_write_time(header, before - std::chrono::hours(1));
    ASSERT_EQ(generate().exitCode, 0);
    EXPECT_EQ(std::filesystem::last_write_time(header), before - std::chrono::hours(1));
}

struct BrokenCase {
    std::string_view name;
    std::string_view english;
    std::string_view spanish;
    std::string_view chinese;
    std::string_view message;

    // GoogleTest finds this by argument lookup and prints the name instead of the raw tables, one
    // of which is not valid UTF-8.
    friend void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }
};

// GeneratorTest is already a Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class BrokenTableTest : public GeneratorTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenTableTest, StopsTheBuildNamingTheProblem) {
    writeTables(GetParam().english, GetParam().spanish, GetParam().chinese);
    const GeneratorRun run = generate();
    // Exactly 1, not just nonzero: a shell that cannot find the generator exits with 127, and a
    // crash gives -1.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find(GetParam().message), std::string::npos) << run.output;
    // Nothing may be written before all tables have passed, or a later build step could pick up a
    // half-made result.
    EXPECT_FALSE(std::filesystem::exists(m_folder.path() / "gen/Res.h"));
}

INSTANTIATE_TEST_SUITE_P(
    Tables, BrokenTableTest,
    ::testing::Values(
        BrokenCase{"KeyMissingInALocale", "a = A\nb = B\n", "a = A\n", "a = A\nb = B\n",
                   "es.strings: 'b' is missing"},
        BrokenCase{"KeyOnlyInALocale", "a = A\n", "a = A\n", "a = A\nz = Z\n",
                   "zh.strings: 'z' is not in default.strings"},
        BrokenCase{"PlaceholderMissing", "a = A %1$s\n", "a = A\n", "a = A %1$s\n",
                   "es.strings: 'a' has the placeholders none, default.strings has %1$s"},
        BrokenCase{"PlaceholderOfAnotherKind", "a = %1$d\n", "a = %1$s\n", "a = %1$d\n",
                   "es.strings: 'a' has the placeholders %1$s, default.strings has %1$d"},
        BrokenCase{"PlaceholderNumberSkipped", "a = %2$s\n", "a = %2$s\n", "a = %2$s\n",
                   "default.strings: the placeholders of 'a' are not numbered 1, 2, ..."},
        BrokenCase{"UnsupportedConversion", "a = %1$f\n", "a = %1$f\n", "a = %1$f\n",
                   "default.strings: 'a' has the placeholder %1$f; only %N$s and %N$d are filled"},
        BrokenCase{"EmptyText", "a = A\n", "a = \n", "a = A\n", "es.strings:1: 'a' has an empty text"},
        BrokenCase{"EmptyQuotedText", "a = \"\"\n", "a = A\n", "a = A\n",
                   "default.strings:1: 'a' has an empty text"},
        BrokenCase{"DuplicateKey", "a = A\na = B\n", "a = A\n", "a = A\n",
                   "default.strings:2: 'a' appears twice"},
        BrokenCase{"BadKey", "A-b = A\n", "a = A\n", "a = A\n", "default.strings:1: 'A-b' is not a key"},
        BrokenCase{"NoEqualsSign", "a A\n", "a = A\n", "a = A\n", "default.strings:1: expected key = text"},
        BrokenCase{"UnknownEscape", "a = A\\t\n", "a = A\n", "a = A\n",
                   "default.strings:1: unknown escape in 'a'"},
        BrokenCase{"NotUtf8", "a = A\n", "a = \xC3\x28\n", "a = A\n",
                   "es.strings:1: the text of 'a' is not UTF-8"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallyvane::resources
