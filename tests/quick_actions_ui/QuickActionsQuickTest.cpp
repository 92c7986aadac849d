#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "core/views/Navigator.h"
#include "tests/ui/GuiApp.h"
#include "ui/shell/AppShell.h"

#include <gtest/gtest.h>

#include <QtQuickTest/quicktest.h>

#include <string>
#include <vector>

namespace tallyvane::ui {
namespace {

// Each Qt Quick Test file of qml/, run against the app's QML module (its Strings, Theme and the quick-actions
// elements). A failing function is named in the output above the failure.
class QuickActionsQuickTest : public ::testing::TestWithParam<const char*> {};

TEST_P(QuickActionsQuickTest, PassesEveryCase) {
    guiApp();
    resources::Resources resources{resources::locateResourceRoot(), "en_US.UTF-8"};
    views::Navigator navigator{{}, nullptr};
    AppShell shell{navigator, resources};
    std::string program = "tallyvane_quick_actions_ui_tests";
    std::string input = "-input";
    std::string file = std::string(TALLYVANE_QUICK_ACTIONS_QML) + "/" + GetParam() + ".qml";
    // The module Tallyvane, from the resources (AppShell::prepareEngine).
    std::string import = "-import";
    std::string modules = "qrc:/qt/qml";
    std::vector<char*> argv{program.data(), input.data(),   file.data(),
                            import.data(),  modules.data(), nullptr};
    EXPECT_EQ(quick_test_main(static_cast<int>(argv.size()) - 1, argv.data(), GetParam(), nullptr), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, QuickActionsQuickTest,
                         ::testing::Values("tst_QuickActionGrid", "tst_QuickActionDialogs"),
                         [](const auto& info) { return std::string(info.param).substr(4); });

}  // namespace
}  // namespace tallyvane::ui
