#include "tests/fixtures/RenderCheck.h"
#include "tests/ui/GuiApp.h"

#include <gtest/gtest.h>

#include <QEasingCurve>
#include <QQuickItem>
#include <QTest>

#include <string>

namespace tallyvane::ui {
namespace {

// The stack with pages that show their entry's id and count the pages made and the clicks they get; the
// entries it reports removed are kept in order.
constexpr char kStackPage[] = R"(
import QtQuick
import Tallyvane

PageStack {
    id: stack

    property bool rightToLeft
    property var removedIds: []
    property int made: 0

    LayoutMirroring.enabled: rightToLeft
    page: Rectangle {
        property var entry
        property int clicks: 0

        objectName: "page" + entry.entryId
        color: entry.color
        Component.onCompleted: stack.made++

        MouseArea {
            anchors.fill: parent
            onClicked: parent.clicks++
        }
    }
    onRemoved: entry => removedIds = removedIds.concat([entry.entryId])
}
)";

class PageStackTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(load(false)); }

    ::testing::AssertionResult load(bool mirrored) {
        render = std::make_unique<fixtures::RenderCheck>(QSize(800, 600));
        return render->loadText(kStackPage, {{"rightToLeft", mirrored}});
    }

    static QVariantMap entry(int id, const QString& transition = "slide") {
        static const QStringList colours{"red", "green", "blue", "orange", "purple", "teal"};
        return {{"entryId", id}, {"transition", transition}, {"color", colours[id % colours.size()]}};
    }

    void show(int keep, const QVariantList& push) {
        QMetaObject::invokeMethod(stack(), "show", Q_ARG(QVariant, keep), Q_ARG(QVariant, push));
    }
    // Lets the motions run to their ends, and the pages taken off go.
    void settle() {
        ASSERT_TRUE(processUntil([&] { return !busy(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Shows entries one by one, each pushed over the last once it has settled.
    void pushSettled(std::initializer_list<int> ids) {
        for (int id : ids) {
            show(stack()->property("depth").toInt(), {entry(id)});
            settle();
        }
    }

    QQuickItem* stack() const { return render->root(); }
    QQuickItem* page(int id) const { return render->find("page" + QString::number(id)); }
    // The stack's item that holds the page, and moves with it.
    QQuickItem* place(int id) const { return page(id)->parentItem(); }
    QQuickItem* current() const { return stack()->property("currentItem").value<QQuickItem*>(); }
    bool busy() const { return stack()->property("busy").toBool(); }
    QList<int> removed() const {
        QList<int> ids;
        for (const QVariant& id : stack()->property("removedIds").toList()) ids.append(id.toInt());
        return ids;
    }
    int made() const { return stack()->property("made").toInt(); }
    // Clicks the middle of the stack, where every page lies when at rest.
    void click() { QTest::mouseClick(&render->window(), Qt::LeftButton, {}, QPoint(400, 300)); }
    int clicks(int id) const { return page(id)->property("clicks").toInt(); }

    // One of the stack's transitions ("pushEnter", "popExit", ...).
    QObject* transition(const char* name) const { return stack()->property(name).value<QObject*>(); }

    QGuiApplication& app = guiApp();
    std::unique_ptr<fixtures::RenderCheck> render;
};

TEST_F(PageStackTest, TheFirstPagesShowAtOnceAndOnlyTheTopOneIsMade) {
    show(0, {entry(1, "tab"), entry(2), entry(3)});
    EXPECT_FALSE(busy());
    EXPECT_EQ(stack()->property("depth").toInt(), 3);
    EXPECT_EQ(made(), 1);
    ASSERT_NE(page(3), nullptr);
    EXPECT_EQ(current(), place(3));
    EXPECT_TRUE(page(3)->isVisible());
    EXPECT_EQ(place(3)->x(), 0);
    EXPECT_EQ(place(3)->opacity(), 1);
    EXPECT_EQ(page(3)->width(), 800);
}

// How one property of a page moves: from, to, over how many milliseconds.
struct Move {
    double from;
    double to;
    int ms;
};

// How a page moves: its x position and opacity, and the curve (the standard one, or linear).
struct Motion {
    Move x;
    Move opacity;
    bool linear;
};

struct MotionCase {
    std::string name;
    bool push;           // else a pop of the top page
    QString transition;  // of the page pushed, or of the page popped
    bool mirrored;
    // The page the transition belongs to (the one pushed or popped), and the other one (covered or
    // uncovered).
    Motion moving;
    Motion other;
};

class PageStackMotionTest : public PageStackTest, public ::testing::WithParamInterface<MotionCase> {};

constexpr double kWidth = 800;
constexpr double kCovered = -240;  // three tenths of the width, towards the start
constexpr Move kStill{0, 0, 0};
constexpr Move kOpaque{1, 1, 0};
constexpr Motion kSlideIn{{kWidth, 0, 300}, kOpaque, false};
constexpr Motion kFadeIn{kStill, {0, 1, 500}, false};
constexpr Motion kCover{{0, kCovered, 200}, kOpaque, true};
constexpr Motion kUncover{{kWidth, 0, 200}, kOpaque, true};

const MotionCase kMotions[] = {
    {"PushSlidesInFromTheEnd", true, "slide", false, kSlideIn, kCover},
    {"PushFadesInATab", true, "tab", false, kFadeIn, kCover},
    {"PushFadesInTheOnboarding", true, "onboarding", false, kFadeIn, kCover},
    {"PushMirroredSlidesInFromTheLeft",
     true,
     "slide",
     true,
     {{-kWidth, 0, 300}, kOpaque, false},
     {{0, -kCovered, 200}, kOpaque, true}},
    {"PopSlidesOutToTheEnd", false, "slide", false, {{0, kWidth, 300}, kOpaque, false}, kUncover},
    {"PopFadesOutATab", false, "tab", false, {kStill, {1, 0, 500}, false}, kUncover},
    {"PopTakesTheOnboardingAtOnce", false, "onboarding", false, {kStill, {1, 0, 0}, false}, kUncover},
    {"PopMirroredSlidesOutToTheLeft",
     false,
     "slide",
     true,
     {{0, -kWidth, 300}, kOpaque, false},
     {{-kWidth, 0, 200}, kOpaque, true}},
};

// The transition runs as described, each property on its own animation.
void expectMotion(QObject* motion, const Motion& expected, const char* what) {
    ASSERT_NE(motion, nullptr) << what << " does not move";
    EXPECT_TRUE(motion->property("running").toBool()) << what;
    int checked = 0;
    for (QObject* animation : motion->findChildren<QObject*>()) {
        if (!animation->inherits("QQuickNumberAnimation")) continue;
        const QString property = animation->property("property").toString();
        const Move& move = property == "x" ? expected.x : expected.opacity;
        EXPECT_NEAR(animation->property("from").toDouble(), move.from, 0.5)
            << what << " " << property.toStdString();
        EXPECT_NEAR(animation->property("to").toDouble(), move.to, 0.5)
            << what << " " << property.toStdString();
        EXPECT_EQ(animation->property("duration").toInt(), move.ms) << what << " " << property.toStdString();
        // The standard curve has its control points at (0.4, 0) and (0.2, 1).
        QEasingCurve standard(QEasingCurve::BezierSpline);
        standard.addCubicBezierSegment({0.4, 0.0}, {0.2, 1.0}, {1.0, 1.0});
        const QEasingCurve curve = animation->property("easing").value<QEasingCurve>();
        for (double progress : {0.1, 0.25, 0.5, 0.75, 0.9})
            EXPECT_NEAR(curve.valueForProgress(progress),
                        expected.linear ? progress : standard.valueForProgress(progress), 0.01)
                << what << " " << property.toStdString() << " at " << progress;
        ++checked;
    }
    EXPECT_EQ(checked, 2) << what;
}

TEST_P(PageStackMotionTest, MovesBothPagesAsTheTransitionSaysAndLeavesThemAtRest) {
    const MotionCase& motion = GetParam();
    if (motion.mirrored) {
        ASSERT_TRUE(load(true));
    }
    QVariantMap top = entry(2, motion.transition);
    if (motion.push) {
        show(0, {entry(1)});
        show(1, {top});
    } else {
        show(0, {entry(1), top});
        show(1, {});
    }
    const char* movingName = motion.push ? "the page pushed" : "the page popped";
    const char* otherName = motion.push ? "the page covered" : "the page uncovered";
    expectMotion(transition(motion.push ? "pushEnter" : "popExit"), motion.moving, movingName);
    expectMotion(transition(motion.push ? "pushExit" : "popEnter"), motion.other, otherName);

    settle();
    if (motion.push) {
        // The covered page waits hidden where it was moved to; the pushed one is on top, at rest.
        EXPECT_FALSE(page(1)->isVisible());
        EXPECT_EQ(place(1)->x(), motion.other.x.to);
        EXPECT_TRUE(page(2)->isVisible());
        EXPECT_EQ(place(2)->x(), 0);
        EXPECT_EQ(place(2)->opacity(), 1);
        EXPECT_EQ(current(), place(2));
        EXPECT_TRUE(removed().isEmpty());
    } else {
        EXPECT_EQ(page(2), nullptr);
        EXPECT_TRUE(page(1)->isVisible());
        EXPECT_EQ(place(1)->x(), 0);
        EXPECT_EQ(current(), place(1));
        EXPECT_EQ(removed(), QList<int>{2});
    }
}

INSTANTIATE_TEST_SUITE_P(Transitions, PageStackMotionTest, ::testing::ValuesIn(kMotions),
                         [](const auto& info) { return info.param.name; });

TEST_F(PageStackTest, AReplaceKeepsThePagesBelowAndReleasesTheReplacedOnes) {
    show(0, {entry(1), entry(2)});
    pushSettled({3});
    show(1, {entry(4, "tab")});
    // The page under the old top goes at once; the old top once it has moved out.
    EXPECT_EQ(removed(), QList<int>{2});
    settle();
    EXPECT_EQ(removed(), (QList<int>{2, 3}));
    EXPECT_EQ(page(2), nullptr);
    EXPECT_EQ(page(3), nullptr);
    EXPECT_EQ(stack()->property("depth").toInt(), 2);
    EXPECT_TRUE(page(4)->isVisible());

    // The page kept below was never shown: it is made when uncovered.
    EXPECT_EQ(page(1), nullptr);
    show(1, {});
    settle();
    ASSERT_NE(page(1), nullptr);
    EXPECT_TRUE(page(1)->isVisible());
    EXPECT_EQ(removed(), (QList<int>{2, 3, 4}));
}

TEST_F(PageStackTest, APopOfSeveralPagesReleasesEachEntryOnceMadeOrNot) {
    show(0, {entry(1), entry(2), entry(3)});
    pushSettled({4, 5});
    show(1, {});
    settle();
    EXPECT_EQ(removed(), (QList<int>{2, 3, 4, 5}));
    for (int id : {2, 3, 4, 5}) EXPECT_EQ(page(id), nullptr) << id;
    EXPECT_EQ(stack()->property("depth").toInt(), 1);
    EXPECT_TRUE(page(1)->isVisible());

    // Nothing left: the last page goes too, and only once.
    show(0, {});
    settle();
    EXPECT_EQ(removed(), (QList<int>{2, 3, 4, 5, 1}));
    EXPECT_EQ(current(), nullptr);
}

TEST_F(PageStackTest, InputReachesOnlyTheTopPageAndNoneWhileAPageMoves) {
    show(0, {entry(1)});
    show(1, {entry(2, "tab")});
    settle();
    click();
    EXPECT_EQ(clicks(2), 1);
    EXPECT_EQ(clicks(1), 0);

    // The tab fades out over half a second: the click comes while both pages show.
    show(1, {});
    ASSERT_TRUE(busy());
    ASSERT_TRUE(page(1)->isVisible());
    click();
    ASSERT_TRUE(busy());
    EXPECT_EQ(clicks(1), 0);
    EXPECT_EQ(clicks(2), 1);

    settle();
    click();
    EXPECT_EQ(clicks(1), 1);
}

TEST_F(PageStackTest, AChangeDuringAMotionLeavesEveryPageAtRest) {
    show(0, {entry(1)});
    show(1, {entry(2)});
    ASSERT_TRUE(busy());
    // Popped while still sliding in: the page below comes back, and every page ends at rest.
    show(1, {});
    EXPECT_TRUE(page(1)->isVisible());
    settle();
    EXPECT_EQ(removed(), QList<int>{2});
    EXPECT_EQ(place(1)->x(), 0);
    EXPECT_TRUE(page(1)->isVisible());
}

}  // namespace
}  // namespace tallyvane::ui
