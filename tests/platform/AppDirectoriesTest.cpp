/*
 * Checks the order in which dataDirectory() picks its folder: TALLYVANE_DATA_DIR as it stands,
 * then XDG_DATA_HOME plus "/tallyvane", then HOME plus "/.local/share/tallyvane". Each test sets
 * the variables that matter through ScopedVariable, which restores them afterwards.
 */
#include "platform/linux/AppDirectories.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace tallyvane::platform::linux {
namespace {

// Sets or clears one variable for the length of a test.
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<std::string> value) : m_name(name) {
        // Copied into a string before the change, since setenv may invalidate the pointer that
        // getenv returned.
        if (const char* old = std::getenv(name)) m_old = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(AppDirectoriesTest, TheSettingLeads) {
    ScopedVariable data("TALLYVANE_DATA_DIR", "/srv/tallyvane");
    ScopedVariable xdg("XDG_DATA_HOME", "/xdg");
    EXPECT_EQ(dataDirectory(), "/srv/tallyvane");
}

TEST(AppDirectoriesTest, ThenTheXdgDataFolder) {
    ScopedVariable data("TALLYVANE_DATA_DIR", std::nullopt);
    ScopedVariable xdg("XDG_DATA_HOME", "/xdg");
    EXPECT_EQ(dataDirectory(), "/xdg/tallyvane");
}

TEST(AppDirectoriesTest, ThenTheHomeFolder) {
    ScopedVariable data("TALLYVANE_DATA_DIR", "");
    ScopedVariable xdg("XDG_DATA_HOME", std::nullopt);
    ScopedVariable home("HOME", "/home/staff");
    EXPECT_EQ(dataDirectory(), "/home/staff/.local/share/tallyvane");
}

}  // namespace
}  // namespace tallyvane::platform::linux
