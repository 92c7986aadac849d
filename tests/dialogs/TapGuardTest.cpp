#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "core/views/Navigator.h"
#include "tests/fixtures/RenderCheck.h"
#include "tests/ui/GuiApp.h"
#include "ui/shell/AppShell.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTest>

#include <functional>
#include <string>

namespace tallyvane::ui {
namespace {

// A confirmation whose Confirm opens a success dialog, as a send that the robot server accepts at once.
constexpr char kConfirmThenSuccess[] = R"qml(
    import QtQuick
    import Tallyvane
    Item {
        id: page
        property var calls: []
        ConfirmItemAlert {
            objectName: "confirmAlert"
            show: true
            actionName: "Go to the door"
            onDismiss: show = false
            onConfirm: {
                page.calls = page.calls.concat(["confirm"]);
                success.show = true;
            }
        }
        SuccessAlert {
            id: success
            objectName: "successAlert"
            onDismiss: {
                page.calls = page.calls.concat(["finish"]);
                show = false;
            }
        }
    })qml";

struct GapCase {
    const char* name;
    // From the lift of the tap on Confirm to the next press, in the input events' clock.
    int gapMs;
    bool finishes;
};

// Taps carry the times a person's fingers give them: the second tap of a double tap comes about 150 ms
// after the first; the test runner's own clicks are spaced far wider.
class TapGuardTest : public ::testing::TestWithParam<GapCase> {
protected:
    TapGuardTest() {
        EXPECT_TRUE(render.loadText(kConfirmThenSuccess));
        // Beyond any time the runner's own clicks have used.
        m_clock = QTest::lastMouseTimestamp + 10000;
    }
    ~TapGuardTest() override { QTest::lastMouseTimestamp = m_clock + 10000; }

    QStringList calls() const { return render.root()->property("calls").toStringList(); }

    // The visible button of that dialog.
    QQuickItem* button(const char* dialog, const QString& name) const {
        auto* popup = render.root()->findChild<QObject*>(dialog);
        if (!popup || !popup->property("visible").toBool()) return nullptr;
        return fixtures::RenderCheck::findVisible(popup->property("contentItem").value<QQuickItem*>(), name);
    }

    // A press `afterMs` after the last lift, held 60 ms.
    void tap(QQuickItem* item, int afterMs) {
        ASSERT_NE(item, nullptr);
        const QPointF centre = item->mapToScene({item->width() / 2, item->height() / 2});
        const QPointF global = render.window().mapToGlobal(centre);
        m_clock += afterMs;
        qt_handleMouseEvent(&render.window(), centre, global, Qt::LeftButton, Qt::LeftButton,
                            QEvent::MouseButtonPress, {}, m_clock);
        m_clock += 60;
        qt_handleMouseEvent(&render.window(), centre, global, Qt::NoButton, Qt::LeftButton,
                            QEvent::MouseButtonRelease, {}, m_clock);
        QCoreApplication::processEvents();
    }

    QGuiApplication& app = guiApp();
    resources::Resources resources{resources::locateResourceRoot(), "en_US.UTF-8"};
    views::Navigator navigator{{}, nullptr};
    AppShell shell{navigator, resources};
    fixtures::RenderCheck render{{480, 800}};

private:
    int m_clock = 0;
};

TEST_P(TapGuardTest, ATapThatFollowsTheOneThatOpenedTheDialogTooSoonIsDropped) {
    tap(button("confirmAlert", "confirmButton"), 1000);
    ASSERT_EQ(calls(), QStringList{"confirm"});
    QQuickItem* finish = nullptr;
    ASSERT_TRUE(render.processUntil([&] { return (finish = button("successAlert", "confirmButton")); }));

    tap(finish, GetParam().gapMs);
    if (GetParam().finishes) {
        EXPECT_EQ(calls(), (QStringList{"confirm", "finish"}));
        return;
    }
    EXPECT_EQ(calls(), QStringList{"confirm"}) << "the success stays up to be read";
    ASSERT_EQ(button("successAlert", "confirmButton"), finish);
    // The next tap is the person's own, however soon it comes.
    tap(finish, 150);
    EXPECT_EQ(calls(), (QStringList{"confirm", "finish"}));
}

INSTANTIATE_TEST_SUITE_P(Gaps, TapGuardTest,
                         ::testing::Values(GapCase{"DoubleTap", 120, false},
                                           GapCase{"JustInside", 299, false},
                                           GapCase{"JustOutside", 300, true},
                                           GapCase{"ALaterTap", 2000, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallyvane::ui
