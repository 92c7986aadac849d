// A text is read from its strings file once; later lookups of it, in any language already read, come from
// memory, while a text never read still goes to its file.

#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/resources/TestResources.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tallyvane::resources {
namespace {

// Each strings file is read once, on its first lookup: its texts then need the file no more, while a file
// never looked up (another language's) is still read, and missing, when its turn comes.
TEST(ResourcesTextCacheTest, AStringsFileReadOnceIsNoLongerNeededAndAnUnreadOneStillIs) {
    fixtures::TempFolder folder;
    std::filesystem::copy(locateResourceRoot(), folder.path(), std::filesystem::copy_options::recursive);
    Resources resources(folder.path(), "C");
    const std::string english = resources.getString(Res::string::total_pending_tasks_to_do, 3);
    resources.setLocale("es_ES.UTF-8");
    const std::string spanish = resources.getString(Res::string::total_pending_tasks_to_do, 3);
    ASSERT_NE(english, spanish);

    for (const auto& table : testing::kTableLocales) std::filesystem::remove(folder.path() / table.path);

    EXPECT_EQ(resources.getString(Res::string::total_pending_tasks_to_do, 3), spanish);
    EXPECT_NE(resources.getString(Res::string::no_pending_tasks_to_do), "");
    resources.setLocale("C");
    EXPECT_EQ(resources.getString(Res::string::total_pending_tasks_to_do, 3), english);
    EXPECT_NE(resources.getString(Res::string::no_pending_tasks_to_do), "");
    resources.setLocale("zh_CN.UTF-8");
    EXPECT_THROW(resources.getString(Res::string::no_pending_tasks_to_do), MissingResourceException);
}

}  // namespace
}  // namespace tallyvane::resources
