/*
 * Checks how a text is translated through a request that the service publishes and a host answers
 * by id. Service, hosts and test share one io_context that runs when the test polls it, and a
 * manual clock, so the order of events and the time-out are exact. A typical test starts a host,
 * spawns translateText, polls so that the request reaches the host, answers through the helper and
 * polls again to let the waiting coroutine finish. The later fixture puts the real TranslationHost
 * with a scripted translator in the place of the hand-made hosts. The last tests cover the pure
 * text helpers without any of this.
 */
#include "core/services/MLService.h"

#include "core/services/TranslationHost.h"
#include "core/utility/CoroutineScope.h"
#include "tests/services/ServicesTestSupport.h"
#include "tests/support/RecordingLogSink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace tallyvane::services {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::spawn;
using utility::Awaitable;
using utility::LogLevel;

class MLServiceTest : public ::testing::Test {
protected:
    // Texts missing from the recognizer's table count as English, so a test lists just the ones
    // that differ.
    MLServiceTest() { recognizer.fallback = "en"; }

    // Lets every translation still waiting time out while the helper it waits on exists.
    void TearDown() override {
        // An hour is far beyond the 10,000 ms limit measured below, so no wait survives this step.
        clock.advance(std::chrono::hours(1));
        hostScope.cancel();
        poll();
    }

    // Starts a host that hands every request to `onRequest`, on the test's context.
    void startHost(std::function<void(const TextToTranslate&)> onRequest) {
        // The collector has to be listening before a test publishes a request, which is why the
        // launch is followed by a poll.
        hostScope.launch(helper.textToTranslate().collect(
            [onRequest = std::move(onRequest)](TextToTranslate request) { onRequest(request); }));
        // There is no restart here, so this works on a context that has not run yet: call
        // startHost before the first poll().
        io.poll();
    }
    // Starts a host that keeps the requests for the test to answer.
    void startRecordingHost() {
        startHost([this](const TextToTranslate& request) { requests.push_back(request); });
    }

    void poll() {
        // Once a poll runs out of work the context counts as stopped, and without a restart the
        // next poll would return without running anything.
        io.restart();
        io.poll();
    }

    utility::asio::io_context io;
    utility::ManualClock clock;
    MLServiceHelper helper{io.get_executor()};
    testing::TableLanguageRecognizer recognizer;
    // The service asks for this through a lambda, so a test may change it after the service has
    // been built.
    bool available = true;
    MLService service{helper, recognizer, [this] { return available; }, clock};
    utility::CoroutineScope hostScope{io.get_executor(), "TestHost"};
    std::vector<TextToTranslate> requests;
    ::tallyvane::testing::RecordingLogSink log;
};

// ---- The answer ----

struct AnswerCase {
    const char* name;
    const char* target;
    const char* answerLangCode;
    const char* expected;
};

// Joins the shared fixture with a parameter; TestWithParam would bring in a second Test base.
class MLServiceAnswerTest : public MLServiceTest, public ::testing::WithParamInterface<AnswerCase> {};

// Both texts contain a blank line, so the expected value shows which text was chosen and that it
// was cleaned. For target pt-BR and answer pt-PT both codes reduce to pt and the answer is used;
// en against EN differs, because the comparison keeps case, and the source text comes back.
TEST_P(MLServiceAnswerTest, AnswerIsUsedOnlyInTheWantedLanguage) {
    // This host answers while the request is being published, before the service starts to wait.
    startHost([this](const TextToTranslate& request) {
        helper.onTranslationSuccess({request.id, "Traducido\n\nbien", GetParam().answerLangCode});
    });
    // Spawning only queues the coroutine; it takes its first step in the poll below.
    auto result = spawn(io, service.translateText("Translated\n \nwell", GetParam().target));
    poll();
    ASSERT_TRUE(result->done);
    EXPECT_EQ(result->value, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, MLServiceAnswerTest,
    ::testing::Values(AnswerCase{"SameLanguage", "es", "es", "Traducido\nbien"},
                      AnswerCase{"TargetRegionIgnored", "pt-BR", "pt-PT", "Traducido\nbien"},
                      AnswerCase{"AnswerWithoutRegion", "pt-BR", "pt", "Traducido\nbien"},
                      AnswerCase{"OtherLanguage", "en", "de", "Translated\nwell"},
                      AnswerCase{"NoLanguage", "en", "", "Translated\nwell"},
                      AnswerCase{"CaseMatters", "en", "EN", "Translated\nwell"}),
    [](const auto& info) { return std::string(info.param.name); });

// The log shows the reduced codes: de-AT appears as de and en-US as en. It also shows that a text
// already in the target language is still sent to the host.
TEST_F(MLServiceTest, MismatchIsLogged) {
    startHost([this](const TextToTranslate& request) {
        helper.onTranslationSuccess({request.id, "Hallo", "de-AT"});
    });
    auto result = spawn(io, service.translateText("Hello", "en-US"));
    poll();
    EXPECT_EQ(result->value, "Hello");
    EXPECT_THAT(
        log.messages(LogLevel::ERROR),
        ElementsAre(
            "Translation result langCode [de] does not match targetLangCode [en]. Returning original text."));
    EXPECT_THAT(log.messages(LogLevel::INFO),
                Contains(::testing::StartsWith("Translating [Hello] from [en] to [en]")));
}

TEST_F(MLServiceTest, RequestCarriesTheDetectedLanguageAndAFreshId) {
    // Gives the first text a language other than the fallback, so the two requests must carry
    // different codes.
    recognizer.languages["Hola"] = "es";
    startRecordingHost();
    auto first = spawn(io, service.translateText("Hola", "en"));
    auto second = spawn(io, service.translateText("Hello", "es"));
    poll();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].text, "Hola");
    EXPECT_EQ(requests[0].langCode, "es");
    EXPECT_EQ(requests[1].langCode, "en");
    // Answers are matched to waiting calls by id, so two open requests may not share one.
    EXPECT_NE(requests[0].id, requests[1].id);
    EXPECT_FALSE(requests[0].id.empty());
}

// ---- Several requests ----

TEST_F(MLServiceTest, ParallelRequestsEachGetTheirOwnAnswer) {
    startRecordingHost();
    auto a = spawn(io, service.translateText("one", "es"));
    auto b = spawn(io, service.translateText("two", "es"));
    auto c = spawn(io, service.translateText("three", "es"));
    poll();
    ASSERT_EQ(requests.size(), 3u);
    // An answer with an unknown id must leave the three waiting calls alone.
    helper.onTranslationSuccess({"not-a-request", "nada", "es"});
    // Answering in reverse order tells matching by id from matching by arrival; the latter would
    // give the first call "es:three".
    for (auto request = requests.rbegin(); request != requests.rend(); ++request)
        helper.onTranslationSuccess({request->id, "es:" + request->text, "es"});
    poll();
    EXPECT_EQ(a->value, "es:one");
    EXPECT_EQ(b->value, "es:two");
    EXPECT_EQ(c->value, "es:three");
}

// The failed call ends with its source text instead of an exception, while the other stays open
// and can still be answered.
TEST_F(MLServiceTest, HostFailureEndsOnlyItsOwnRequest) {
    startRecordingHost();
    auto failing = spawn(io, service.translateText("first", "es"));
    auto waiting = spawn(io, service.translateText("second", "es"));
    poll();
    ASSERT_EQ(requests.size(), 2u);
    helper.onTranslationFail(requests[0].id, std::make_exception_ptr(std::runtime_error("No model")));
    poll();
    ASSERT_TRUE(failing->done);
    EXPECT_EQ(failing->value, "first");
    EXPECT_FALSE(waiting->done);
    // ElementsAre compares the whole list, so this also shows that the second request has logged
    // no error so far.
    EXPECT_THAT(log.messages(LogLevel::ERROR),
                ElementsAre("onTranslatedFail: No model", "Translation timed out or failed"));

    helper.onTranslationSuccess({requests[1].id, "segundo", "es"});
    poll();
    EXPECT_EQ(waiting->value, "segundo");
}

TEST_F(MLServiceTest, UnansweredRequestEndsAfterTheTimeOut) {
    startRecordingHost();
    auto result = spawn(io, service.translateText("Hello\n\nthere", "es"));
    poll();
    // One millisecond short of the limit the call must still be waiting; the next step brings the
    // total to exactly 10,000 ms.
    clock.advance(std::chrono::milliseconds(9999));
    poll();
    EXPECT_FALSE(result->done);
    clock.advance(std::chrono::milliseconds(1));
    poll();
    ASSERT_TRUE(result->done);
    // The text returned after a time-out is the cleaned one, with the blank line gone.
    EXPECT_EQ(result->value, "Hello\nthere");
    const auto lines = log.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().message, "Translation timed out or failed");
    EXPECT_TRUE(lines.back().hasError);
    // A late answer goes nowhere.
    helper.onTranslationSuccess({requests[0].id, "Hola", "es"});
    poll();
}

// Publishing without a listener neither fails nor ends the call early; it waits out the full limit
// as with a silent host.
TEST_F(MLServiceTest, NoHostAtAllEndsAfterTheTimeOut) {
    auto result = spawn(io, service.translateText("Hello", "es"));
    poll();
    clock.advance(std::chrono::milliseconds(10000));
    poll();
    ASSERT_TRUE(result->done);
    EXPECT_EQ(result->value, "Hello");
}

// ---- Nothing to ask ----

TEST_F(MLServiceTest, UnrecognisedLanguageReturnsTheTextUntouched) {
    // With no fallback and an empty table the recognizer returns nothing. The service then gives
    // back the original text with its blank line, unlike the time-out path, which returns the
    // cleaned text.
    recognizer.fallback.reset();
    startRecordingHost();
    auto result = spawn(io, service.translateText("12\n\n34", "es"));
    poll();
    EXPECT_EQ(result->value, "12\n\n34");
    EXPECT_THAT(requests, IsEmpty());
    EXPECT_THAT(
        log.messages(LogLevel::ERROR),
        ElementsAre("MLKit could not determine language for text [12\n\n34]. Returning original text."));
}

TEST_F(MLServiceTest, WithoutABackEndTheCleanedTextComesBack) {
    // Switched off after construction. The text is still cleaned, from "Hello\n\n" to "Hello", but
    // no request goes out, so the call ends without waiting for the clock.
    available = false;
    startRecordingHost();
    auto result = spawn(io, service.translateText("Hello\n\n", "es"));
    poll();
    EXPECT_EQ(result->value, "Hello");
    EXPECT_THAT(requests, IsEmpty());
    EXPECT_THAT(log.messages(LogLevel::ERROR),
                ElementsAre("Automatic translation is disabled: no translation back end is installed."));
}

// ---- Hosts ----

TEST_F(MLServiceTest, HostWatchingWithACallbackAnswers) {
    auto watching = helper.textToTranslate().watch(
        [this](const TextToTranslate& request) { requests.push_back(request); });
    // Polling before the request is spawned gives the watcher the chance to be in place when the
    // request is published.
    poll();
    auto result = spawn(io, service.translateText("Hello", "es"));
    poll();
    ASSERT_EQ(requests.size(), 1u);
    helper.onTranslationSuccess({requests[0].id, "Hola", "es"});
    poll();
    EXPECT_EQ(result->value, "Hola");
    watching.close();
}

// Its members are built after the base's and destroyed before them, so the host can refer to the
// helper and the context throughout its life.
class TranslationHostTest : public MLServiceTest {
protected:
    testing::ScriptedTranslator translator;
    // Carries a region on purpose: the translator is expected to receive plain es.
    std::string deviceLanguage = "es-ES";
    TranslationHost host{helper, translator, [this] { return deviceLanguage; }, io.get_executor()};
};

TEST_F(TranslationHostTest, RequestIsTranslatedIntoTheDeviceLanguage) {
    translator.answer = [](std::string text) -> Awaitable<std::string> {
        // The character passes through unsigned char because toupper is undefined for negative
        // values other than EOF.
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        co_return text;
    };
    host.start();
    poll();
    auto result = spawn(io, service.translateText("water please", "es"));
    poll();
    EXPECT_EQ(result->value, "WATER PLEASE");
    ASSERT_EQ(translator.requests.size(), 1u);
    EXPECT_EQ(translator.requests[0].sourceLangCode, "en");
    EXPECT_EQ(translator.requests[0].targetLangCode, "es");
}

TEST_F(TranslationHostTest, TranslatorFailureEndsTheWaitAtOnce) {
    translator.answer = [](std::string) -> Awaitable<std::string> {
        throw std::runtime_error("No Apertium language pair translates zh into es");
        // Never reached, but the co_return turns the lambda into a coroutine, so the throw happens
        // when the result is awaited and not when the lambda is called.
        co_return std::string();
    };
    host.start();
    poll();
    auto result = spawn(io, service.translateText("water\n\nplease", "es"));
    poll();
    // The clock has not moved, so the call ended through the host's failure report and not through
    // the time-out.
    ASSERT_TRUE(result->done);
    EXPECT_EQ(result->value, "water\nplease");
    EXPECT_THAT(log.messages(LogLevel::ERROR),
                Contains("Error: No Apertium language pair translates zh into es"));
}

TEST_F(TranslationHostTest, ParallelTranslationsFinishingOutOfOrderKeepTheirAnswers) {
    // The first text waits for the clock; the second is answered at once.
    translator.answer = [this](std::string text) -> Awaitable<std::string> {
        // Fifty milliseconds lie well inside the 10,000 ms limit, so the slow call ends with its
        // answer.
        if (text == "slow") co_await clock.sleepFor(std::chrono::milliseconds(50));
        co_return "es:" + text;
    };
    host.start();
    poll();
    auto slow = spawn(io, service.translateText("slow", "es"));
    auto quick = spawn(io, service.translateText("quick", "es"));
    poll();
    // The quick answer arrives while the slow one is still open, so the host does not work through
    // requests one at a time.
    EXPECT_EQ(quick->value, "es:quick");
    EXPECT_FALSE(slow->done);
    clock.advance(std::chrono::milliseconds(50));
    poll();
    EXPECT_EQ(slow->value, "es:slow");
}

// ---- Helpers ----

struct CleanCase {
    const char* name;
    const char* text;
    const char* expected;
};

class MLServiceCleanTest : public ::testing::TestWithParam<CleanCase> {};

TEST_P(MLServiceCleanTest, BlankLinesAreRemoved) {
    EXPECT_EQ(MLService::withoutBlankLines(GetParam().text), GetParam().expected);
}

// A line feed, a carriage return and the pair of both each end a line, and lines of nothing but
// white space vanish, so "A\n\n   \nB\r\nC" becomes "A\nB\nC". A closing break is dropped as well,
// while a line with text keeps its spaces at both ends.
INSTANTIATE_TEST_SUITE_P(Texts, MLServiceCleanTest,
                         ::testing::Values(CleanCase{"EveryKindOfBreak", "A\n\n   \nB\r\nC", "A\nB\nC"},
                                           CleanCase{"CarriageReturns", "A\r\rB\r", "A\nB"},
                                           CleanCase{"LinesKeepTheirSpaces", "  A \n\tB", "  A \n\tB"},
                                           CleanCase{"IdeographicSpaceIsBlank", "A\n\u3000\nB", "A\nB"},
                                           CleanCase{"NothingButBlanks", "\n \r\n", ""},
                                           CleanCase{"Empty", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BaseCase {
    const char* name;
    const char* code;
    const char* base;
};

class MLServiceBaseLanguageTest : public ::testing::TestWithParam<BaseCase> {};

// With two dashes the first one counts: zh-Hans-CN gives zh, not zh-Hans. A code without a dash
// comes back whole.
TEST_P(MLServiceBaseLanguageTest, BaseIsThePartBeforeTheFirstDash) {
    EXPECT_EQ(MLService::baseLanguage(GetParam().code), GetParam().base);
}

INSTANTIATE_TEST_SUITE_P(Codes, MLServiceBaseLanguageTest,
                         ::testing::Values(BaseCase{"WithRegion", "pt-BR", "pt"},
                                           BaseCase{"Plain", "en", "en"}, BaseCase{"Empty", "", ""},
                                           BaseCase{"ScriptAndRegion", "zh-Hans-CN", "zh"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextToTranslateTest, TextFormEqualityAndHash) {
    const TextToTranslate a{"id-1", "Hola", "es"};
    EXPECT_EQ(a.textForm(), "TextToTranslate(id=id-1, text=Hola, langCode=es)");
    EXPECT_EQ(a, (TextToTranslate{"id-1", "Hola", "es"}));
    EXPECT_NE(a, (TextToTranslate{"id-1", "Hola", "en"}));
    // Equal values must hash alike to work as keys. Different values are not compared, since a
    // collision would be legal.
    EXPECT_EQ(std::hash<TextToTranslate>{}(a),
              std::hash<TextToTranslate>{}(TextToTranslate{"id-1", "Hola", "es"}));
}

}  // namespace
}  // namespace tallyvane::services
