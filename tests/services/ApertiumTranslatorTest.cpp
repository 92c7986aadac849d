/*
 * Runs the Apertium translator against small shell scripts that stand in for the real program,
 * then checks language recognition on fixed texts. Each translator test writes a script into a
 * temporary folder that also holds one fake mode file, spawns the translation on an io_context and
 * drives that context until the result or its exception is there. A manual clock lets the time-out
 * pass without waiting. Two tests use the installed Apertium with the system clock and are skipped
 * where the program or its English-Spanish pair is absent.
 */
#include "platform/linux/ApertiumTranslator.h"

#include "core/services/MLService.h"
#include "core/services/TranslationHost.h"
#include "core/utility/SystemClock.h"
#include "core/utility/TimeoutException.h"
#include "platform/linux/ChildProcess.h"
#include "platform/linux/Cld2LanguageRecognizer.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/services/ServicesTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <cerrno>

namespace tallyvane::platform::linux {
namespace {

using services::testing::runUntilDone;
using services::testing::spawn;
using ::testing::HasSubstr;

constexpr const char* kMissingApertium =
    "Apertium or its English-Spanish pair is not installed (Debian packages apertium and apertium-eng-spa)";

class ApertiumTranslatorTest : public ::testing::Test {
protected:
    // The mode file's name is what makes eng-spa count as installed; its content is a dummy, so
    // only scripts can translate with this folder.
    ApertiumTranslatorTest() { folder.write("data/modes/eng-spa.mode", "fake mode"); }

    // An executable shell script standing in for apertium.
    std::string fakeProgram(const std::string& body) {
        // The file name is fixed, so a second call in the same test replaces the first script.
        const auto path = folder.write("fake-apertium", "#!/bin/sh\n" + body + "\n");
        ::chmod(path.c_str(), 0755);
        return path.string();
    }

    ApertiumTranslator::Options fakeOptions(const std::string& body) {
        return {.program = fakeProgram(body), .dataDirectory = folder / "data"};
    }

    // Blocks by running the context itself, so it suits tests that need not act midway. A failure
    // is thrown again here with its original type, which lets callers use EXPECT_THROW or catch.
    std::string translate(ApertiumTranslator& translator, std::string text, std::string source,
                          std::string target) {
        auto result = spawn(io, translator.translate(std::move(text), std::move(source), std::move(target)));
        runUntilDone(io, *result);
        if (result->error) std::rethrow_exception(result->error);
        return *result->value;
    }

    fixtures::TempFolder folder;
    utility::asio::io_context io;
    utility::ManualClock clock;
};

TEST_F(ApertiumTranslatorTest, TextGoesOnStandardInputAndNeverThroughAShell) {
    // The script prints each argument followed by a bar, then copies standard input. The expected
    // output therefore shows both the exact argument list and that the text arrived unchanged,
    // outside the arguments.
    ApertiumTranslator translator(
        clock, fakeOptions("printf 'args:'; for a in \"$@\"; do printf '%s|' \"$a\"; done; cat"));
    // If a shell evaluated this text, the substitution would create the file "hacked", whose
    // absence is checked below.
    const std::string text =
        "$(touch " + (folder / "hacked").string() + "); echo 'x' \"$HOME\" `id` | rm -rf /";
    const std::string output = translate(translator, text, "en", "es-MX");
    EXPECT_EQ(output, "args:-d|" + (folder / "data").string() + "|-u|eng-spa|" + text);
    EXPECT_FALSE(std::filesystem::exists(folder / "hacked"));
}

TEST_F(ApertiumTranslatorTest, LargeTextIsWrittenAndReadAtTheSameTime) {
    ApertiumTranslator translator(clock, fakeOptions("exec cat"));
    // 4 MiB is far more than a pipe holds by default. cat stops reading once its output pipe is
    // full, so writing all the text before reading any output would hang both sides.
    const std::string text(4 * 1024 * 1024, 'w');
    EXPECT_EQ(translate(translator, text, "en", "es"), text);
}

TEST_F(ApertiumTranslatorTest, ProgramThatStopsReadingEarlyEndsOnlyItself) {
    // The script exits without reading its input, so the remaining writes hit a broken pipe. That
    // must neither kill the test process through SIGPIPE nor turn a zero exit status into a
    // failure.
    ApertiumTranslator translator(clock, fakeOptions("printf 'done'; exit 0"));
    EXPECT_EQ(translate(translator, std::string(4 * 1024 * 1024, 'w'), "en", "es"), "done");
}

TEST_F(ApertiumTranslatorTest, FailingProgramReportsItsStatusAndMessage) {
    ApertiumTranslator translator(clock, fakeOptions("echo 'Error: mode not found' >&2; exit 3"));
    try {
        translate(translator, "Hello", "en", "es");
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& error) {
        // The message joins the exit status with the text from standard error, without the newline
        // that echo adds.
        EXPECT_STREQ(error.what(), "Apertium ended with status 3: Error: mode not found");
    }
}

TEST_F(ApertiumTranslatorTest, HangingProgramIsKilledAtTheTimeOut) {
    const auto pidFile = folder / "pid";
    // The shell writes its own process id and then exec replaces it with sleep under the same id,
    // so the file names the process that has to be killed.
    auto options = fakeOptions("echo $$ > '" + pidFile.string() + "'; exec sleep 600");
    options.timeout = std::chrono::milliseconds(8000);
    ApertiumTranslator translator(clock, options);
    // Spawned without running to the end, because the clock must be moved by hand in between. The
    // test first waits for the time-out to be armed and for a non-empty pid file, since the shell
    // creates the file before it writes the number.
    auto result = spawn(io, translator.translate("Hello", "en", "es"));
    // Until the time-out's pause is waiting on the clock.
    while (clock.sleeperCount() == 0 && !result->done) io.run_one();
    while (!std::filesystem::exists(pidFile) || fixtures::readFile(pidFile).empty()) io.poll();
    // One millisecond short of the 8000 set above: nothing may finish yet, and the next single
    // millisecond must end it.
    clock.advance(std::chrono::milliseconds(7999));
    io.poll();
    EXPECT_FALSE(result->done);
    clock.advance(std::chrono::milliseconds(1));
    runUntilDone(io, *result);
    ASSERT_TRUE(result->error);
    EXPECT_THROW(std::rethrow_exception(result->error), utility::TimeoutException);
    const pid_t pid = std::stoi(fixtures::readFile(pidFile));
    // Signal 0 sends nothing and only tests whether the process exists. ESRCH also shows that the
    // child was reaped, as a zombie would still be found.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

TEST_F(ApertiumTranslatorTest, ProgramThatWritesWithoutEndIsStoppedAtItsOutputLimit) {
    const auto pidFile = folder / "pid";
    auto options = fakeOptions("echo $$ > '" + pidFile.string() + "'; exec yes translated");
    options.outputAllowance = 1024;
    ApertiumTranslator translator(clock, options);
    // 4 x 5 bytes + 1024: the limit this text allows.
    try {
        translate(translator, "Hello", "en", "es");
        ADD_FAILURE() << "no failure";
    } catch (const platform::linux::ChildOutputLimitError& error) {
        EXPECT_THAT(error.what(), HasSubstr("more than 1044 bytes"));
    }
    const pid_t pid = std::stoi(fixtures::readFile(pidFile));
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

TEST_F(ApertiumTranslatorTest, OutputUpToTheLimitIsKept) {
    // Writes exactly 1044 bytes, 4 x 5 for "Hello" plus the allowance of 1024, so the limit itself
    // is still accepted.
    auto options = fakeOptions("head -c 1044 /dev/zero | tr '\\0' 'x'");
    options.outputAllowance = 1024;
    ApertiumTranslator translator(clock, options);
    EXPECT_EQ(translate(translator, "Hello", "en", "es"), std::string(1044, 'x'));
}

TEST_F(ApertiumTranslatorTest, MissingPairFailsWithoutStartingAProcess) {
    // The program path does not exist, so an attempt to start it would fail with a
    // std::system_error. The catch below would take that too, as it derives from
    // std::runtime_error; the exact message proves that the pair was checked first.
    ApertiumTranslator translator(clock,
                                  {.program = (folder / "none").string(), .dataDirectory = folder / "data"});
    EXPECT_FALSE(translator.installedPair("zh", "en"));
    // The region is ignored and the two-letter codes map to the three-letter ones in the mode
    // file's name.
    EXPECT_EQ(translator.installedPair("en-US", "es"), "eng-spa");
    try {
        translate(translator, "我想要一杯水", "zh", "en");
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "No Apertium language pair translates zh into en");
    }
}

TEST_F(ApertiumTranslatorTest, TextAlreadyInTheTargetComesBackAsItIs) {
    ApertiumTranslator translator(clock,
                                  {.program = (folder / "none").string(), .dataDirectory = folder / "data"});
    EXPECT_FALSE(translator.isAvailable());
    // en-GB and en count as the same language, so the text returns although no program could be
    // started.
    EXPECT_EQ(translate(translator, "Hello", "en-GB", "en"), "Hello");
}

// Whether the detail screen can offer translated texts in the device's language: English needs no pair, any
// other language needs the program and an installed English pair.
struct TargetCase {
    const char* name;
    const char* target;
    bool programInstalled;
    bool expected;
};

class ApertiumTargetTest : public ApertiumTranslatorTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(ApertiumTargetTest, CanTranslateIntoFollowsTheInstalledPairs) {
    const TargetCase& c = GetParam();
    ApertiumTranslator::Options options = fakeOptions("cat");
    // Points at a path that does not exist, while the eng-spa mode file stays in place.
    if (!c.programInstalled) options.program = (folder / "none").string();
    ApertiumTranslator translator(clock, options);
    EXPECT_EQ(translator.canTranslateInto(c.target), c.expected);
    EXPECT_EQ(translator.name(), "Apertium");
}

// The folder holds only eng-spa, so zh-CN fails even with the program there. The case names become
// part of the test names and must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Targets, ApertiumTargetTest,
                         ::testing::Values(TargetCase{"EnglishWithoutProgram", "en-US", false, true},
                                           TargetCase{"InstalledPair", "es-MX", true, true},
                                           TargetCase{"InstalledPairWithoutProgram", "es", false, false},
                                           TargetCase{"MissingPair", "zh-CN", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ApertiumTranslatorTest, MissingProgramFailsToStart) {
    ApertiumTranslator translator(clock,
                                  {.program = (folder / "none").string(), .dataDirectory = folder / "data"});
    // The eng-spa pair is found here, so the failure comes from starting the program, not from the
    // pair check.
    EXPECT_THROW(translate(translator, "Hello", "en", "es"), std::system_error);
}

TEST_F(ApertiumTranslatorTest, RealApertiumTranslatesEnglishIntoSpanish) {
    // A manual clock would stand still here, and a real program that hung would not be timed out.
    utility::SystemClock systemClock;
    ApertiumTranslator translator(systemClock);
    if (!translator.isAvailable() || !translator.installedPair("en", "es")) GTEST_SKIP() << kMissingApertium;
    const std::string spanish = translate(translator, "I would like some water, please.", "en", "es");
    EXPECT_THAT(spanish, HasSubstr("agua"));
}

TEST_F(ApertiumTranslatorTest, RealTranslationThroughTheWholeService) {
    utility::SystemClock systemClock;
    ApertiumTranslator translator(systemClock);
    if (!translator.isAvailable() || !translator.installedPair("en", "es")) GTEST_SKIP() << kMissingApertium;
    Cld2LanguageRecognizer recognizer;
    services::MLServiceHelper helper(io.get_executor());
    services::TranslationHost host(
        helper, translator, [] { return std::string("es-ES"); }, io.get_executor());
    // The lambda keeps a reference to the translator, which must therefore be declared before the
    // service and outlive it.
    services::MLService service(
        helper, recognizer, [&translator] { return translator.isAvailable(); }, systemClock);
    host.start();
    // Runs the work that start() has made ready before the translation is asked for.
    io.poll();
    auto result =
        spawn(io, service.translateText("The table is dirty.\n\nI would like some water, please.", "es"));
    runUntilDone(io, *result);
    ASSERT_TRUE(result->value);
    EXPECT_THAT(*result->value, HasSubstr("mesa"));
    EXPECT_THAT(*result->value, HasSubstr("agua"));
    // The input has two paragraphs; both must be translated, but the blank line between them does
    // not survive.
    EXPECT_THAT(*result->value, ::testing::Not(HasSubstr("\n\n")));
}

// ---- Language recognition ----

struct RecognitionCase {
    const char* name;
    const char* text;
    // Empty when no language should be recognised.
    std::optional<std::string> expected;
};

class Cld2LanguageRecognizerTest : public ::testing::TestWithParam<RecognitionCase> {};

TEST_P(Cld2LanguageRecognizerTest, DominantLanguageIsRecognised) {
    EXPECT_EQ(Cld2LanguageRecognizer().dominantLanguage(GetParam().text), GetParam().expected);
}

// The last three cases have no answer: no letters, no text, and bytes that are not valid UTF-8,
// since 0xff cannot occur in it and 0xe9 opens a sequence that is cut off.
INSTANTIATE_TEST_SUITE_P(
    Texts, Cld2LanguageRecognizerTest,
    ::testing::Values(RecognitionCase{"English", "Hello, I would like some water please.", "en"},
                      RecognitionCase{"Spanish", "Hola, quiero un vaso de agua por favor.", "es"},
                      RecognitionCase{"Chinese",
                                      "我们的餐厅今天晚上需要更多的服务员来帮助客人点菜和上菜，请尽快安排。",
                                      "zh"},
                      RecognitionCase{"DigitsOnly", "1234 !!", std::nullopt},
                      RecognitionCase{"Empty", "", std::nullopt},
                      RecognitionCase{"NotUtf8", "\xff\xfe\xfd caf\xe9", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallyvane::platform::linux
