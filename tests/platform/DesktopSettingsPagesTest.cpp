/*
 * Tests how a Linux desktop's settings program is chosen and started. The lookup from desktop name
 * and page to a command line is checked first on its own. The fixture then puts small shell
 * scripts on PATH, and its tests check which pages are offered and which argument the started
 * program receives. The scripts write to a record file, so a test runs the io_context to its end
 * before reading it. PATH and XDG_CURRENT_DESKTOP belong to the whole process, so whatever is
 * changed is put back.
 */
#include "platform/linux/DesktopSettingsPages.h"

#include "core/platform/ButtonActions.h"
#include "tests/fixtures/TempFolder.h"

#include <gtest/gtest.h>
#include <boost/asio/io_context.hpp>

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tallyvane::platform::linux {
namespace {

using Command = std::optional<std::vector<std::string>>;
using Words = std::vector<std::string>;

struct CommandCase {
    std::string name;
    // Has the form of XDG_CURRENT_DESKTOP: one or more names separated by colons.
    std::string currentDesktop;
    DesktopSettingsPage page;
    // The program followed by its arguments, or nullopt when the desktop has no known panel for
    // the page.
    Command command;
};

void PrintTo(const CommandCase& c, std::ostream* out) {
    *out << c.name;
}

class DesktopSettingsCommandTest : public ::testing::TestWithParam<CommandCase> {};

// Calls the static lookup directly, so the result does not depend on which programs are installed.
TEST_P(DesktopSettingsCommandTest, EachDesktopOpensItsOwnPanel) {
    EXPECT_EQ(DesktopSettingsPages::commandFor(GetParam().currentDesktop, GetParam().page),
              GetParam().command);
}

// `ubuntu:GNOME` splits at the colon into `ubuntu` and `GNOME`, and the second name picks the row.
// `GNOME-Flashback-X` has no colon, so it stays one unknown name and gives nullopt.
INSTANTIATE_TEST_SUITE_P(
    Desktops, DesktopSettingsCommandTest,
    ::testing::Values(
        CommandCase{"GnomeLanguage", "GNOME", DesktopSettingsPage::Language,
                    Words{"gnome-control-center", "region"}},
        CommandCase{"GnomeNotifications", "GNOME", DesktopSettingsPage::Notifications,
                    Words{"gnome-control-center", "notifications"}},
        CommandCase{"GnomeNetwork", "GNOME", DesktopSettingsPage::Network,
                    Words{"gnome-control-center", "network"}},
        // A session lists several names; any one of them decides.
        CommandCase{"UbuntuGnome", "ubuntu:GNOME", DesktopSettingsPage::Network,
                    Words{"gnome-control-center", "network"}},
        CommandCase{"KdeLanguage", "KDE", DesktopSettingsPage::Language,
                    Words{"systemsettings", "kcm_regionandlang"}},
        CommandCase{"KdeNotifications", "KDE", DesktopSettingsPage::Notifications,
                    Words{"systemsettings", "kcm_notifications"}},
        CommandCase{"KdeNetwork", "KDE", DesktopSettingsPage::Network,
                    Words{"systemsettings", "kcm_networkmanagement"}},
        CommandCase{"NoDesktop", "", DesktopSettingsPage::Language, std::nullopt},
        CommandCase{"OtherDesktop", "XFCE", DesktopSettingsPage::Notifications, std::nullopt},
        // Only whole names count.
        CommandCase{"NameInsideAnother", "GNOME-Flashback-X", DesktopSettingsPage::Language, std::nullopt},
        // The session's text only picks a row of the table; nothing of it reaches the command line.
        CommandCase{"InjectedText", "GNOME;touch /tmp/x", DesktopSettingsPage::Language, std::nullopt}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

// Refuses links, so an action that succeeds with it must have gone through the desktop pages.
class NoLinks : public IUrlOpener {
public:
    bool canOpenUrl(const std::string&) const override { return false; }
    void openUrl(const std::string&) override {}
};

// Puts stand-ins of the desktops' settings programs first on PATH for the life of the test; each writes every
// argument it gets on a line of its own.
class DesktopSettingsPagesTest : public ::testing::Test {
protected:
    DesktopSettingsPagesTest() {
        const char* path = std::getenv("PATH");
        // Copied before PATH is changed, because the pointer from getenv may not stay valid after
        // setenv. It stays empty if PATH was unset, which lets the destructor tell unset from
        // empty.
        if (path) m_savedPath = path;
        ::setenv("PATH", ((folder / "bin").string() + ":" + m_savedPath.value_or("/usr/bin:/bin")).c_str(),
                 1);
        // A PATH entry is looked at when a program is searched for, so the folder may be created
        // after it is named there.
        std::filesystem::create_directories(folder / "bin");
    }
    // Puts PATH back for the tests that follow in this process, and removes the variable again if
    // it did not exist before.
    ~DesktopSettingsPagesTest() override {
        if (m_savedPath)
            ::setenv("PATH", m_savedPath->c_str(), 1);
        else
            ::unsetenv("PATH");
    }

    // Writes a shell script with the path of the record file built in. Started with the single
    // argument `region`, it leaves `region` and a line break there. Mode 0755 supplies the execute
    // bits, without which the file could not be started as a program.
    void install(const std::string& program) {
        const auto written =
            folder.write("bin/" + program, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                               record.string() + "'\n");
        ::chmod(written.c_str(), 0755);
    }

    fixtures::TempFolder folder;
    // Must stay below `folder`, since members are initialized in the order of their declaration.
    std::filesystem::path record = folder / "arguments";
    utility::asio::io_context io;
    NoLinks links;

private:
    std::optional<std::string> m_savedPath;
};

// The same object answers before and after the install, so an answer fixed at construction or kept
// from the first call would fail here. All three pages depend on the one program.
TEST_F(DesktopSettingsPagesTest, APageCountsOnlyWhileItsProgramIsInstalled) {
    DesktopSettingsPages pages(io.get_executor(), {.currentDesktop = "GNOME"});
    EXPECT_FALSE(pages.hasPage(DesktopSettingsPage::Language));
    install("gnome-control-center");
    EXPECT_TRUE(pages.hasPage(DesktopSettingsPage::Language));
    EXPECT_TRUE(pages.hasPage(DesktopSettingsPage::Notifications));
    EXPECT_TRUE(pages.hasPage(DesktopSettingsPage::Network));
}

// Both programs are installed, so a false answer can come only from the desktop's name.
TEST_F(DesktopSettingsPagesTest, ADesktopWithoutATableRowHasNoPagesWhateverIsInstalled) {
    install("gnome-control-center");
    install("systemsettings");
    for (const std::string desktop : {"", "XFCE", "LXQt"}) {
        DesktopSettingsPages pages(io.get_executor(), {.currentDesktop = desktop});
        for (auto page : {DesktopSettingsPage::Language, DesktopSettingsPage::Notifications,
                          DesktopSettingsPage::Network})
            EXPECT_FALSE(pages.hasPage(page)) << desktop;
    }
}

// Follows a press from ButtonActions to the started process. KDE with the notifications page gives
// `systemsettings kcm_notifications`, and the script records just the argument, since its own name
// is not part of `$@`.
TEST_F(DesktopSettingsPagesTest, OpeningAPageStartsTheSettingsProgramOnItsPanel) {
    install("systemsettings");
    DesktopSettingsPages pages(io.get_executor(), {.currentDesktop = "KDE"});
    ButtonActions actions(links, {.desktopSettings = &pages});
    ASSERT_TRUE(actions.canOpenNotificationSettings());
    actions.openNotificationSettings();
    // Returns once the program has ended and been reaped.
    io.run();
    EXPECT_EQ(fixtures::readFile(record), "kcm_notifications\n");
}

TEST_F(DesktopSettingsPagesTest, TheSessionsDesktopIsReadFromTheEnvironment) {
    install("gnome-control-center");
    const char* saved = std::getenv("XDG_CURRENT_DESKTOP");
    // Copied into a string before the variable is overwritten, as the pointer from getenv may not
    // stay valid.
    const std::optional<std::string> before = saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME", 1);
    // Built without options, so the desktop's name has to come from the environment.
    DesktopSettingsPages pages(io.get_executor());
    // The variable is put back before the checks, which therefore pass only if its value was taken
    // during construction.
    if (before)
        ::setenv("XDG_CURRENT_DESKTOP", before->c_str(), 1);
    else
        ::unsetenv("XDG_CURRENT_DESKTOP");
    EXPECT_TRUE(pages.hasPage(DesktopSettingsPage::Language));
    pages.openPage(DesktopSettingsPage::Language);
    // The script runs as a separate process; its record is complete once this returns.
    io.run();
    EXPECT_EQ(fixtures::readFile(record), "region\n");
}

}  // namespace
}  // namespace tallyvane::platform::linux
