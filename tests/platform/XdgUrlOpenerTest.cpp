#include "platform/linux/XdgUrlOpener.h"

#include "core/platform/ButtonActions.h"
#include "tests/fixtures/TempFolder.h"

#include <gtest/gtest.h>
#include <boost/asio/io_context.hpp>

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace tallyvane::platform::linux {
namespace {

// Puts a stand-in xdg-open first on PATH for the life of the test; it writes each argument it gets on a line
// of its own, so one URL must come back as exactly one line.
class XdgUrlOpenerTest : public ::testing::Test {
protected:
    XdgUrlOpenerTest() {
        const char* path = std::getenv("PATH");
        if (path) m_savedPath = path;
        const auto program =
            folder.write("bin/xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                             record.string() + "'\n");
        ::chmod(program.c_str(), 0755);
        ::setenv("PATH", ((folder / "bin").string() + ":" + m_savedPath.value_or("/usr/bin:/bin")).c_str(),
                 1);
    }
    ~XdgUrlOpenerTest() override {
        if (m_savedPath)
            ::setenv("PATH", m_savedPath->c_str(), 1);
        else
            ::unsetenv("PATH");
    }

    fixtures::TempFolder folder;
    std::filesystem::path record = folder / "arguments";
    utility::asio::io_context io;
    XdgUrlOpener opener{io.get_executor()};

private:
    std::optional<std::string> m_savedPath;
};

TEST_F(XdgUrlOpenerTest, TheUrlReachesTheLauncherAsOneArgumentWithoutAShell) {
    const std::string url = "https://example.com/menu?table=4&lang=es;x=$(touch%20hacked)";
    ASSERT_TRUE(opener.canOpenUrl(url));
    opener.openUrl(url);
    // Returns once the launcher has ended and been reaped.
    io.run();
    EXPECT_EQ(fixtures::readFile(record), url + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "hacked"));
}

TEST_F(XdgUrlOpenerTest, ButtonActionsOpenAWebLinkThroughIt) {
    ButtonActions actions(opener, {});
    actions.openLink("http://venue.example/help");
    io.run();
    EXPECT_EQ(fixtures::readFile(record), "http://venue.example/help\n");
}

class XdgUrlOpenerRefusalTest : public XdgUrlOpenerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(XdgUrlOpenerRefusalTest, ALinkThatIsNotHttpOrHttpsStartsNothing) {
    EXPECT_FALSE(opener.canOpenUrl(GetParam()));
    opener.openUrl(GetParam());
    io.run();
    EXPECT_FALSE(std::filesystem::exists(record));
}

INSTANTIATE_TEST_SUITE_P(Links, XdgUrlOpenerRefusalTest,
                         ::testing::Values("file:///etc/passwd", "javascript:alert(1)", "--help",
                                           "ftp://example.com/", "https://exa mple.com/",
                                           "App-prefs:General"),
                         [](const auto& info) { return "Row" + std::to_string(info.index); });

TEST_F(XdgUrlOpenerTest, WithoutALauncherNothingCanBeOpened) {
    ::setenv("PATH", (folder / "empty").string().c_str(), 1);
    EXPECT_FALSE(opener.canOpenUrl("https://example.com/"));
}

}  // namespace
}  // namespace tallyvane::platform::linux
