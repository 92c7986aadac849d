/*
 * Checks what ObservableValue delivers to subscribers, what it publishes, and how waiting and
 * editing build on it. Deliveries are queued on the executor of the fixture's main and arrive when
 * a test calls main.poll(), so the number of changes made between two polls decides what a
 * subscriber gets to see. Several tests depend on that order: polling earlier would split changes
 * that are meant to merge.
 */
#include "core/utility/ObservableValue.h"

#include "core/utility/CoroutineScope.h"
#include "core/utility/EditCopy.h"
#include "tests/utility/CoroutineTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallyvane::utility {
namespace {

using namespace std::chrono_literals;

class ObservableValueTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for every test, so no queued delivery carries over from one
    // test to the next.
    DrivenMain main;
};

TEST_F(ObservableValueTest, SubscriberGetsTheCurrentValueThenEachChange) {
    ObservableValue<int> value(1);
    const ObservableValue<int>& readOnly = value;
    std::vector<int> seen;
    auto subscription = readOnly.subscribe(main.executor(), [&](const int& v) { seen.push_back(v); });
    main.poll();
    // The poll after every change keeps the values apart; without it 2 and 3 would merge into one
    // delivery.
    EXPECT_TRUE(value.setValue(2));
    main.poll();
    EXPECT_TRUE(value.setValue(3));
    main.poll();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(value.value(), 3);
}

TEST_F(ObservableValueTest, EqualValueIsNotPublished) {
    ObservableValue<std::string> value("idle");
    int notifications = 0;
    auto subscription = value.subscribe(main.executor(), [&](const std::string&) { ++notifications; });
    main.poll();
    EXPECT_FALSE(value.setValue("idle"));
    // The transform returns its input unchanged, so update finds an equal value and reports false,
    // just as setValue does. The single notification is the initial one.
    EXPECT_FALSE(value.update([](const std::string& current) { return current; }));
    main.poll();
    EXPECT_EQ(notifications, 1);
}

TEST_F(ObservableValueTest, SlowSubscriberSkipsToTheLatestAndNeverSeesARepeat) {
    ObservableValue<int> value(0);
    std::vector<int> seen;
    auto subscription = value.subscribe(main.executor(), [&](const int& v) { seen.push_back(v); });
    main.poll();
    // Changes that come faster than the subscriber's executor runs collapse into the newest value; a
    // round trip back to the value it saw last is no news to it.
    value.setValue(1);
    value.setValue(2);
    main.poll();
    // 5 is gone again before the poll, and 2 is what the subscriber saw last, so this poll adds
    // nothing to seen.
    value.setValue(5);
    value.setValue(2);
    main.poll();
    EXPECT_EQ(seen, (std::vector<int>{0, 2}));
}

TEST_F(ObservableValueTest, CancelledSubscriptionGetsNothingMore) {
    ObservableValue<int> value(0);
    std::vector<int> seen;
    auto subscription = value.subscribe(main.executor(), [&](const int& v) { seen.push_back(v); });
    main.poll();
    value.setValue(1);
    // The delivery of 1 is already due at this point; cancelling has to stop it as well as later
    // ones.
    subscription.cancel();
    main.poll();
    EXPECT_EQ(seen, (std::vector<int>{0}));
}

TEST_F(ObservableValueTest, UpdateAppliesTheTransformToTheCurrentValue) {
    ObservableValue<std::vector<int>> list;
    // The lambda takes its argument by value, so it edits a copy and the published vector stays
    // untouched until the result is stored.
    list.update([](auto current) {
        current.push_back(7);
        return current;
    });
    list.update([](auto current) {
        current.push_back(8);
        return current;
    });
    EXPECT_EQ(list.value(), (std::vector<int>{7, 8}));
}

TEST_F(ObservableValueTest, SubscribersAndSnapshotsShareOnePublishedValue) {
    ObservableValue<std::vector<int>> list(std::vector<int>{1});
    std::vector<const std::vector<int>*> handed;
    auto first = list.subscribe(main.executor(), [&](const std::vector<int>& v) { handed.push_back(&v); });
    auto second = list.subscribe(main.executor(), [&](const std::vector<int>& v) { handed.push_back(&v); });
    // Set before the first poll, so both subscribers get {1, 2} as their first and only delivery,
    // which makes two addresses in all.
    list.setValue({1, 2});
    main.poll();
    const auto snapshot = list.snapshot();
    ASSERT_EQ(handed.size(), 2u);
    // Comparing addresses rather than contents shows that no copy is made per subscriber.
    EXPECT_EQ(handed[0], snapshot.get());
    EXPECT_EQ(handed[1], snapshot.get());
    // A later value leaves the snapshot as it was.
    list.setValue({3});
    EXPECT_EQ(*snapshot, (std::vector<int>{1, 2}));
    EXPECT_EQ(*list.snapshot(), (std::vector<int>{3}));
}

TEST_F(ObservableValueTest, CompareAndSetPublishesOnlyOverTheSnapshotItWasGiven) {
    ObservableValue<int> value(1);
    std::vector<int> seen;
    auto subscription = value.subscribe(main.executor(), [&](const int& v) { seen.push_back(v); });
    main.poll();
    // The comparison is by snapshot, not by value: after 1, 2 and 1 again the value equals the one
    // in before, yet it was published anew, so the last attempt with before fails.
    const auto before = value.snapshot();
    EXPECT_TRUE(value.compareAndSet(before, 2));
    // `before` is no longer current: even an equal value published since counts as another.
    EXPECT_FALSE(value.compareAndSet(before, 3));
    value.setValue(1);
    EXPECT_FALSE(value.compareAndSet(before, 3));
    // An equal value over the current snapshot succeeds and publishes nothing.
    EXPECT_TRUE(value.compareAndSet(value.snapshot(), 1));
    main.poll();
    EXPECT_EQ(value.value(), 1);
    // 2 and the return to 1 both fall between two polls, so the subscriber is told of neither.
    EXPECT_EQ(seen, (std::vector<int>{1}));
}

TEST_F(ObservableValueTest, EditCopyIsMadeAgainOnAValuePublishedDuringTheEdit) {
    ObservableValue<std::vector<int>> list(std::vector<int>{1});
    int edits = 0;
    // The first round edits a copy of {1} while {1, 2} is published, so its {1, 9} is thrown away
    // and the edit runs again on {1, 2}. An edit passed to editCopy must therefore tolerate
    // running more than once.
    editCopy(list, [&](std::vector<int>& copy) {
        if (++edits == 1) list.setValue({1, 2});
        copy.push_back(9);
    });
    EXPECT_EQ(edits, 2);
    EXPECT_EQ(list.value(), (std::vector<int>{1, 2, 9}));
}

TEST_F(ObservableValueTest, FirstWaitsForAMatchingValue) {
    ObservableValue<bool> connected(false);
    CoroutineScope scope(main.executor(), "wait");
    bool ready = false;
    scope.launch([&]() -> Awaitable<void> { ready = co_await connected.first([](bool v) { return v; }); });
    // This poll takes the coroutine as far as its wait; the next one, after the change, lets it
    // finish.
    main.poll();
    EXPECT_FALSE(ready);
    connected.setValue(true);
    main.poll();
    EXPECT_TRUE(ready);
}

TEST_F(ObservableValueTest, FirstEndsWithTheCallersCancellation) {
    ObservableValue<bool> connected(false);
    CoroutineScope scope(main.executor(), "wait");
    std::exception_ptr failure;
    scope.launch([&]() -> Awaitable<void> {
        try {
            co_await connected.first([](bool v) { return v; });
        } catch (...) {
            failure = std::current_exception();
        }
    });
    main.poll();
    // Cancelling only requests the end. The poll that follows resumes the coroutine, where the
    // wait throws and the handler keeps the exception for the check.
    scope.cancel();
    main.poll();
    EXPECT_TRUE(isCancellation(failure));
}

}  // namespace
}  // namespace tallyvane::utility
