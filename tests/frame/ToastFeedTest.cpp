/*
 * Checks how a ToastFeed turns texts from an event stream into toasts: it waits until 300 ms pass
 * without a new text, then hands the last one to its callback with the feed's kind and that kind's
 * length. A test starts the feed, settles so that it is subscribed, emits, and moves the manual
 * clock. Feed records each toast with its millisecond, so one comparison covers text, kind, length
 * and time. The order matters: a text emitted before the feed has subscribed is lost.
 */
#include "core/views/frame/ToastFeed.h"

#include "tests/frame/FrameTestSupport.h"

#include <gtest/gtest.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tallyvane::views::frame {
namespace {

using namespace std::chrono_literals;

struct Shown {
    std::int64_t atMs;  // since the test began
    Toast toast;
    bool operator==(const Shown&) const = default;
};

// gtest finds this overload through the namespace of Shown and uses it in failure messages, so the
// two must stay in the same namespace.
void PrintTo(const Shown& shown, std::ostream* out) {
    *out << "\"" << shown.toast.text << "\" at " << shown.atMs << " ms";
}

// One message stream and the feed on it, recording each toast with the time it was shown.
struct Feed {
    // The callback captures `this`, so a Feed has to stay at the address where it was built.
    Feed(testing::DrivenMain& main, BetterToastType type)
        : feed(messages, type, main.io.get_executor(), main.clock, [this, &main](const Toast& toast) {
              shown.push_back({(main.clock.now() - testing::kStart) / 1ms, toast});
          }) {}

    utility::EventStream<std::string> messages;
    std::vector<Shown> shown;
    ToastFeed feed;  // last: it goes before the stream it reads
};

class ToastFeedFixture : public testing::DrivenMain {
public:
    void emit(Feed& to, std::string text) {
        // The emit runs on the same executor as the feed. Settling right after it makes the feed
        // take the text, and begin its quiet time, at the current millisecond.
        boost::asio::co_spawn(io, to.messages.emit(std::move(text)), boost::asio::detached);
        settle();
    }
    std::int64_t nowMs() const { return (clock.now() - testing::kStart) / 1ms; }
    // 5000 is the length of the Error kind, which ToastKindTest checks against durationOf.
    static Toast error(std::string text) { return {std::move(text), BetterToastType::Error, 5000}; }
};

class ToastFeedTest : public ::testing::Test, public ToastFeedFixture {};

// --- Debounce ---------------------------------------------------------------------------------------------

struct Emitted {
    std::int64_t atMs;
    const char* text;
};

struct DebounceCase {
    const char* name;
    std::vector<Emitted> emitted;
    std::vector<Emitted> shown;
};

class ToastDebounceTest : public ::testing::TestWithParam<DebounceCase>, public ToastFeedFixture {};

TEST_P(ToastDebounceTest, ShowsTheLastTextOfABurstAfterItsQuietTime) {
    Feed feed(*this, BetterToastType::Error);
    feed.feed.start();
    settle();
    std::size_t next = 0;
    // advance() settles before the loop emits, so a toast due at some millisecond is shown before
    // a new text of that same millisecond arrives. Running on to 3000 also catches a toast too
    // many.
    for (std::int64_t ms = 0; ms <= 3000; ++ms) {
        if (ms > 0) advance(1ms);
        // A loop and not a single check, so several texts can share a millisecond. The `emitted`
        // list has to be in ascending time order: a text whose time has passed would block those
        // after it.
        while (next < GetParam().emitted.size() && GetParam().emitted[next].atMs == ms)
            emit(feed, GetParam().emitted[next++].text);
    }
    std::vector<Shown> expected;
    for (const auto& [atMs, text] : GetParam().shown) expected.push_back({atMs, error(text)});
    EXPECT_EQ(feed.shown, expected);
}

// Each text restarts the 300 ms, even an equal one. Texts at 0, 100 and 200 leave only the last,
// shown at 200 + 300 = 500. A gap of 299 still replaces the first text, giving one toast at 599,
// while a gap of 301 comes 1 ms too late and gives two, at 300 and 601.
INSTANTIATE_TEST_SUITE_P(
    Bursts, ToastDebounceTest,
    ::testing::Values(
        DebounceCase{"ThreeTextsHundredApart", {{0, "one"}, {100, "two"}, {200, "three"}}, {{500, "three"}}},
        DebounceCase{"TwoTextsOneSecondApart", {{0, "one"}, {1000, "two"}}, {{300, "one"}, {1300, "two"}}},
        DebounceCase{"JustInsideTheQuietTime", {{0, "one"}, {299, "two"}}, {{599, "two"}}},
        DebounceCase{"JustAfterTheQuietTime", {{0, "one"}, {301, "two"}}, {{300, "one"}, {601, "two"}}},
        DebounceCase{"SameTextTwice", {{0, "same"}, {100, "same"}}, {{400, "same"}}},
        DebounceCase{"EmptyTextGivesAnEmptyToast", {{0, ""}}, {{300, ""}}},
        DebounceCase{"TextKeptExactlyAsEmitted", {{0, "  spaced\n"}}, {{300, "  spaced\n"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Kinds ------------------------------------------------------------------------------------------------

struct KindCase {
    const char* name;
    BetterToastType type;
    int ordinal;
    std::int32_t durationMs;
};

class ToastKindTest : public ::testing::TestWithParam<KindCase>, public ToastFeedFixture {};

TEST_P(ToastKindTest, TheKindFixesTheLength) {
    const auto& c = GetParam();
    // Pins the number behind each enumerator, so reordering the enum fails here.
    EXPECT_EQ(static_cast<int>(c.type), c.ordinal);
    EXPECT_EQ(durationOf(c.type), std::chrono::milliseconds(c.durationMs));

    Feed feed(*this, c.type);
    feed.feed.start();
    settle();
    emit(feed, "done");
    advance(300ms);
    EXPECT_EQ(feed.shown, (std::vector<Shown>{{300, Toast{"done", c.type, c.durationMs}}}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ToastKindTest,
                         ::testing::Values(KindCase{"Error", BetterToastType::Error, 0, 5000},
                                           KindCase{"Success", BetterToastType::Success, 1, 3000},
                                           KindCase{"Info", BetterToastType::Info, 2, 3000},
                                           KindCase{"Warn", BetterToastType::Warn, 3, 3000}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Started and stopped ----------------------------------------------------------------------------------

TEST_F(ToastFeedTest, TextWhileStoppedIsLostAlsoAfterStartingAgain) {
    Feed feed(*this, BetterToastType::Error);
    emit(feed, "unseen");
    advance(1000ms);
    feed.feed.start();
    settle();
    advance(1000ms);
    EXPECT_TRUE(feed.shown.empty());

    emit(feed, "seen");
    advance(300ms);
    // Times count from the start of the test: 1000 ms stopped, 1000 ms started without a text,
    // then the quiet time of 300 ms.
    EXPECT_EQ(feed.shown, (std::vector<Shown>{{2300, error("seen")}}));
}

TEST_F(ToastFeedTest, TextWaitingOutItsQuietTimeIsDroppedWhenTheScreenStops) {
    Feed feed(*this, BetterToastType::Error);
    feed.feed.start();
    settle();
    emit(feed, "dropped");
    advance(200ms);
    // The text has waited 200 of its 300 ms. Stopping must end that wait, and starting again must
    // not take it up where it left off.
    feed.feed.stop();
    settle();
    EXPECT_EQ(clock.sleeperCount(), 0U);
    advance(1000ms);
    feed.feed.start();
    settle();
    advance(1000ms);
    EXPECT_TRUE(feed.shown.empty());

    emit(feed, "after");
    advance(300ms);
    // The clock stands at 200 + 1000 + 1000 + 300 = 2500 ms, and the toast must carry exactly that
    // time.
    EXPECT_EQ(feed.shown, (std::vector<Shown>{{nowMs(), error("after")}}));
}

TEST_F(ToastFeedTest, StartingTwiceCollectsOnce) {
    Feed feed(*this, BetterToastType::Error);
    feed.feed.start();
    feed.feed.start();
    settle();
    // A second subscription would deliver each text twice, and one stop() might leave the other
    // behind.
    EXPECT_EQ(feed.messages.subscriptionCount(), 1U);
    feed.feed.stop();
    settle();
    EXPECT_EQ(feed.messages.subscriptionCount(), 0U);
    EXPECT_FALSE(feed.feed.isCollecting());
}

TEST_F(ToastFeedTest, TwoFeedsAreIndependent) {
    Feed success(*this, BetterToastType::Success);
    Feed failure(*this, BetterToastType::Error);
    success.feed.start();
    failure.feed.start();
    settle();

    emit(success, "saved");
    // Puts the two waits out of step: the first text is due at 300 ms, the second at 200 + 300 =
    // 500 ms, so a shared timer would shift one of them.
    advance(200ms);
    emit(failure, "failed");
    advance(300ms);
    EXPECT_EQ(success.shown, (std::vector<Shown>{{300, Toast{"saved", BetterToastType::Success, 3000}}}));
    EXPECT_EQ(failure.shown, (std::vector<Shown>{{500, error("failed")}}));

    success.feed.stop();
    settle();
    emit(success, "lost");
    emit(failure, "again");
    advance(300ms);
    EXPECT_EQ(success.shown.size(), 1U);
    // Emitted at 500 ms, so shown at 800 ms: stopping the other feed neither stops this one nor
    // delays it.
    EXPECT_EQ(failure.shown.back(), (Shown{800, error("again")}));
}

TEST_F(ToastFeedTest, FeedGoneWhileATextWaitsShowsNothing) {
    auto feed = std::make_unique<Feed>(*this, BetterToastType::Error);
    feed->feed.start();
    settle();
    emit(*feed, "late");
    advance(100ms);
    // A toast now would be written into the freed feed, which the sanitizer run reports.
    feed.reset();
    // Runs well past 300 ms, when the waiting text would have been due.
    advance(1000ms);
    // Destroying the feed must also take its pending wait off the clock, without a call to stop().
    EXPECT_EQ(clock.sleeperCount(), 0U);
}

}  // namespace
}  // namespace tallyvane::views::frame
