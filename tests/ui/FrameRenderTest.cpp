#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "core/views/Navigator.h"
#include "tests/fixtures/RenderCheck.h"
#include "tests/ui/GuiApp.h"
#include "ui/shell/AppShell.h"

#include <gtest/gtest.h>

namespace tallyvane::ui {
namespace {

class FrameRenderTest : public ::testing::Test {
protected:
    QGuiApplication& app = guiApp();
    resources::Resources resources{resources::locateResourceRoot(), "en_US.UTF-8"};
    views::Navigator navigator{{}, nullptr};
    AppShell shell{navigator, resources};
    fixtures::RenderCheck render;
};

TEST_F(FrameRenderTest, EveryControlDrawsWithoutARipple) {
    ASSERT_TRUE(render.load(QUrl("qrc:/tallyvane/tests/ControlsGallery.qml")));
    EXPECT_TRUE(render.check("controls", {"Filled", "Text", "Outlined", "Card", "Two", "Badge", "Top bar",
                                          "Action", "Blue", "With icon", "Status", "A warning"}));
}

}  // namespace
}  // namespace tallyvane::ui
