/*
 * Checks that a SharedList shares its elements between copies, compares by content and reads like
 * a vector. Counted tallies copies of itself, and Screen puts a list inside a record held by an
 * ObservableValue, so that editCopy can change one field while the test watches the rows.
 */
#include "core/utility/SharedList.h"

#include "core/utility/EditCopy.h"
#include "core/utility/ObservableValue.h"
#include "core/utility/TextForm.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tallyvane::utility {
namespace {

// Counts the copies made of it, so a test sees whether a list's elements were copied.
struct Counted {
    // Shared by all instances and tests, so a test sets it to zero just before the step it
    // measures.
    static inline int copies = 0;
    std::string name;
    explicit Counted(std::string n) : name(std::move(n)) {}
    Counted(const Counted& other) : name(other.name) { ++copies; }
    Counted& operator=(const Counted& other) {
        name = other.name;
        ++copies;
        return *this;
    }
    // Moves are not counted. They are also noexcept, so a growing vector moves its elements and
    // leaves the tally alone.
    Counted(Counted&&) = default;
    Counted& operator=(Counted&&) = default;
    bool operator==(const Counted&) const = default;
};

struct Screen {
    bool busy = false;
    SharedList<Counted> rows;
    bool operator==(const Screen&) const = default;
};

std::vector<Counted> threeRows() {
    std::vector<Counted> rows;
    for (const char* name : {"a", "b", "c"}) rows.emplace_back(name);
    return rows;
}

TEST(SharedListTest, EditingAnotherFieldOfAnObservedRecordCopiesNoRow) {
    ObservableValue<Screen> screen(Screen{false, threeRows()});
    // Taken before the edit, so the old rows can be compared by address with the new ones.
    const auto before = screen.snapshot();
    Counted::copies = 0;
    editCopy(screen, [](Screen& s) { s.busy = true; });
    const auto after = screen.snapshot();
    EXPECT_EQ(Counted::copies, 0);
    EXPECT_TRUE(after->busy);
    // The same block: the edited record reads the very rows the one before it held.
    EXPECT_EQ(&after->rows.front(), &before->rows.front());
}

TEST(SharedListTest, ComparesByElementsWhateverBlockHoldsThem) {
    const SharedList<Counted> rows = threeRows();
    // Built by a second call, so equality can't come from sharing one block.
    const SharedList<Counted> sameRowsAgain = threeRows();
    std::vector<Counted> changed = threeRows();
    changed[1].name = "x";
    EXPECT_EQ(rows, sameRowsAgain);
    EXPECT_EQ(rows, threeRows());
    EXPECT_FALSE(rows == SharedList<Counted>(changed));
    EXPECT_FALSE(rows == changed);
    // An empty list is the default one, however it was made.
    EXPECT_EQ(SharedList<Counted>(std::vector<Counted>{}), SharedList<Counted>());
    EXPECT_TRUE(SharedList<Counted>().empty());
    EXPECT_FALSE(rows == SharedList<Counted>());
}

TEST(SharedListTest, ReadsAsTheVectorItHolds) {
    const SharedList<int> numbers{3, 1, 2};
    // Works without a call at the site, so a list can go wherever a const vector reference is
    // expected.
    const std::vector<int>& asVector = numbers;
    EXPECT_EQ(asVector, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(numbers.size(), 3U);
    EXPECT_EQ(numbers[1], 1);
    // Index 3 is the first one past the end.
    EXPECT_THROW((void)numbers.at(3), std::out_of_range);
    EXPECT_EQ(toText(numbers), toText(std::vector<int>{3, 1, 2}));
}

}  // namespace
}  // namespace tallyvane::utility
