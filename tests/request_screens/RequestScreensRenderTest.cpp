/*
 * Loads the request list page and the request detail page over real view models and checks their
 * texts, item positions, colours and the clipboard. Each test makes a view model from its world,
 * then opens an inner block that builds the adapter first and the RenderCheck second. Leaving the
 * block destroys them in reverse, so the page goes before the adapter it reads, and the view model
 * is cleared after both. The detail tests also call settle() between making the view model and
 * drawing it. Some tests load a page alone, others inside the app's shell, and the parameterized
 * ones repeat a check per width, request or locale.
 */
#include "core/models/sample/SampleData.h"
#include "core/resources/Res.h"
#include "core/robotlink/RequestTimeoutException.h"
#include "tests/fixtures/RenderCheck.h"
#include "tests/request_screens/RequestScreensWorld.h"
#include "ui/bridge/PendingTaskAdapter.h"
#include "ui/bridge/PendingTasksAdapter.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace tallyvane::request_screens {
namespace {

using models::PendingTaskType;
using views::pending_task::TranslationMode;

const QUrl kListPage("qrc:/qt/qml/Tallyvane/screens/PendingTasksView.qml");
const QUrl kDetailPage("qrc:/qt/qml/Tallyvane/screens/PendingTaskView.qml");

// GoogleTest builds a new fixture for each test, so requests, languages and held translations set
// in one test do not reach another.
class RequestScreensRenderTest : public ::testing::Test {
protected:
    RequestScreensWorld world;
};

TEST_F(RequestScreensRenderTest, ListOfThreeRequests) {
    auto acknowledged = guestRequest("p-2", "Extra napkins", "Extra napkins");
    acknowledged.acknowledged = true;
    // Only the first request has a translation that differs from its text, so it is drawn as both,
    // "Agua (Water)". The other two repeat the same words and are expected once, without brackets.
    world.setRequests({guestRequest("p-1", "Agua", "Water"), acknowledged,
                       guestRequest("p-3", "The bill, please", "The bill, please")});
    auto viewModel = world.makeList();
    {
        ui::PendingTasksAdapter adapter(viewModel);
        fixtures::RenderCheck render;
        ASSERT_TRUE(render.load(kListPage, {{"vm", QVariant::fromValue<QObject*>(&adapter)}}));
        EXPECT_TRUE(
            render.check("pending_tasks_three", {"Pending tasks", "Pending tasks to do: 3", "Agua (Water)",
                                                 "Extra napkins", "The bill, please", "Acknowledged"}));
        // This can hold beside the drawn "Agua (Water)" because showsText looks for a whole text,
        // not for a part of one.
        EXPECT_FALSE(render.showsText("Water"));
        // The mark belongs to the acknowledged request only.
        EXPECT_EQ(shownItems(render.root(), "acknowledgedMark").size(), 1);
        const auto cards = shownItems(render.root(), "pendingTaskCard");
        // Stops the test here when the number is wrong, since the lines below index cards 0 to 2
        // and take them as running from top to bottom.
        ASSERT_EQ(cards.size(), 3);
        // Below the header's text: the list's 10 dp spacing and 10 dp more for the first card only; then the
        // usual 10 dp between the cards, and 20 dp more below the last one only.
        const qreal firstTop = cards[0]->mapToScene({0, 0}).y();
        // value(0) gives null for an empty list, so a missing header fails the assertion below
        // instead of reading out of range. The other lookups by value(0) rely on the same.
        const QQuickItem* header = shownItems(render.root(), "pendingTasksHeader").value(0);
        ASSERT_NE(header, nullptr);
        // The header's bottom padding is taken off so that the gap is measured from its text. For
        // example, a header at 0 that is 60 high with a padding of 10 has its text end at 50, and
        // the first card must then start at 70.
        const qreal headerTextBottom =
            header->mapToScene({0, 0}).y() + header->height() - header->property("bottomPadding").toReal();
        EXPECT_DOUBLE_EQ(firstTop - headerTextBottom, 10 + 10);
        EXPECT_DOUBLE_EQ(cards[1]->mapToScene({0, 0}).y() - (firstTop + cards[0]->height()), 10);
        EXPECT_DOUBLE_EQ(
            cards[2]->mapToScene({0, 0}).y() - (cards[1]->mapToScene({0, 0}).y() + cards[1]->height()), 10);
        // A card's parent is the row that holds it, and the extra space is part of the row's
        // height: 10, 0 and 20. The first row's 10 must lie above its card, because the gap below
        // that card was just measured as the plain 10.
        EXPECT_DOUBLE_EQ(cards[0]->parentItem()->height() - cards[0]->height(), 10);
        EXPECT_DOUBLE_EQ(cards[1]->parentItem()->height() - cards[1]->height(), 0);
        EXPECT_DOUBLE_EQ(cards[2]->parentItem()->height() - cards[2]->height(), 20);
    }
    viewModel->clear();
}

TEST_F(RequestScreensRenderTest, EmptyList) {
    // An empty set of requests still counts as an answer, which is why the page says there is
    // nothing to do. ListBeforeTheFirstReply leaves this call out and gets the loading text
    // instead.
    world.setRequests({});
    auto viewModel = world.makeList();
    {
        ui::PendingTasksAdapter adapter(viewModel);
        fixtures::RenderCheck render;
        ASSERT_TRUE(render.load(kListPage, {{"vm", QVariant::fromValue<QObject*>(&adapter)}}));
        EXPECT_TRUE(render.check("pending_tasks_empty", {"Pending tasks", "No pending tasks to do"}));
        EXPECT_TRUE(shownItems(render.root(), "pendingTaskCard").empty());
    }
    viewModel->clear();
}

// The list as the app's window holds it, link band shown and scrolled: the cards go under the band, whose own
// colour stays where the first card has gone.
TEST_F(RequestScreensRenderTest, InTheShellAScrolledListSlidesUnderTheBand) {
    std::vector<models::PendingTask> requests;
    for (int i = 1; i <= 8; ++i)
        requests.push_back(guestRequest("p-" + std::to_string(i), "Request " + std::to_string(i),
                                        "Request " + std::to_string(i)));
    world.setRequests(requests);
    auto viewModel = world.makeList();
    {
        ui::PendingTasksAdapter adapter(viewModel);
        fixtures::RenderCheck render({480, 800});
        ASSERT_TRUE(render.loadInShell(kListPage, {{"vm", QVariant::fromValue<QObject*>(&adapter)}}, 0));
        QQuickItem* band = render.page()->findChild<QQuickItem*>("linkBand");
        ASSERT_NE(band, nullptr);
        band->setProperty("shown", true);
        // The scroll distance and the sampled point below are both worked out from the band's
        // height, so the test waits until there is one.
        ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] { return band->height() > 0; }));
        QQuickItem* list = shownItems(render.root(), "pendingTasksList").value(0);
        ASSERT_NE(list, nullptr);
        const auto cards = shownItems(render.root(), "pendingTaskCard");
        ASSERT_FALSE(cards.empty());
        const qreal bandBottom = band->mapToScene(QPointF(0, band->height())).y();
        // Past the first card's top by a little more than the band's height.
        list->setProperty("contentY", list->property("contentY").toReal() +
                                          (cards[0]->mapToScene({0, 0}).y() - bandBottom) + band->height() +
                                          4);
        ASSERT_TRUE(render.check("pending_tasks_scrolled_in_shell", {}));
        const QImage picture = render.window().grabWindow();
        const qreal scale = picture.width() / render.window().width();
        // A point 40 in from the band's left edge and halfway down it. If the scrolled cards were
        // drawn over the band, a card's colour could be found here instead.
        const QPointF inBand = band->mapToScene(QPointF(40, band->height() / 2));
        EXPECT_EQ(picture.pixelColor((inBand * scale).toPoint()), band->property("color").value<QColor>());
    }
    viewModel->clear();
}

// Before the venue's server has answered, the list says it is loading: staff glancing at it then must not
// read an empty venue.
TEST_F(RequestScreensRenderTest, ListBeforeTheFirstReply) {
    // setRequests is deliberately not called before this, so the view model has no answer to show
    // yet.
    auto viewModel = world.makeList();
    {
        ui::PendingTasksAdapter adapter(viewModel);
        fixtures::RenderCheck render(QSize(480, 800));
        ASSERT_TRUE(render.load(kListPage, {{"vm", QVariant::fromValue<QObject*>(&adapter)}}));
        EXPECT_TRUE(render.check("pending_tasks_loading", {"Pending tasks", "Loading pending tasks…"}));
        // The loading text alone would not be enough: the empty text must be missing too, as the
        // two say opposite things about the venue.
        EXPECT_FALSE(render.showsText("No pending tasks to do"));
    }
    viewModel->clear();
}

// The detail as the app's window holds it, link band shown: the band right under the top bar, the body below
// it, and the last action reachable above the tab bar.
TEST_F(RequestScreensRenderTest, InTheShellTheDetailKeepsItsBandAndActionsInSight) {
    models::PendingTask request = models::sample::getFakePendingTask();
    for (const models::PendingTask& task : models::sample::getFakePendingTasks())
        if (task.type == PendingTaskType::DineInRequest) request = task;
    // The id must equal the one given to makeDetail below, or the detail would not find this
    // request.
    request.id = "p-9";
    world.setRequests({request});
    auto viewModel = world.makeDetail("p-9");
    RequestScreensWorld::settle();
    {
        ui::PendingTaskAdapter adapter(viewModel);
        fixtures::RenderCheck render({480, 800});
        ASSERT_TRUE(render.loadInShell(kDetailPage, {{"vm", QVariant::fromValue<QObject*>(&adapter)}}, 0));
        QQuickItem* band = render.page()->findChild<QQuickItem*>("linkBand");
        ASSERT_NE(band, nullptr);
        band->setProperty("shown", true);
        ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] { return band->height() > 0; }));
        EXPECT_TRUE(render.check("pending_task_in_shell", {"Pending task", "Request", "Copy name"}));
        // The tab bar belongs to the shell around the page, so it is looked for from the window's
        // own content item and not from the page's root.
        QQuickItem* tabBar = fixtures::RenderCheck::findVisible(render.window().contentItem(), "tabView");
        QQuickItem* body = shownItems(render.root(), "pendingTaskDetailBody").value(0);
        ASSERT_NE(tabBar, nullptr);
        ASSERT_NE(body, nullptr);
        const qreal bandBottom = band->mapToScene(QPointF(0, band->height())).y();
        // At or below the band's end, not exactly at it, so space between the two is allowed.
        EXPECT_GE(body->mapToScene(QPointF(0, 0)).y(), bandBottom);
        // Scrolled to its end, the body's last line ends above the bar.
        QQuickItem* scroll = shownItems(render.root(), "pendingTaskScroll").value(0);
        ASSERT_NE(scroll, nullptr);
        // The scrolling item hands out its inner flickable as a property, and it is that inner
        // item whose contentY moves the body.
        auto* flick = scroll->property("flickable").value<QQuickItem*>();
        ASSERT_NE(flick, nullptr);
        // The furthest scroll position is the content height less the visible height: 1200 in a
        // view of 700 gives 500. Content shorter than the view would give a negative number, which
        // max turns into 0, so nothing moves.
        flick->setProperty("contentY",
                           std::max(0.0, flick->property("contentHeight").toReal() - flick->height()));
        ASSERT_TRUE(render.check("pending_task_in_shell_end", {}));
        // Both edges are compared in scene coordinates, with half a unit allowed for rounding.
        EXPECT_LE(body->mapToScene(QPointF(0, body->height())).y(),
                  tabBar->mapToScene(QPointF(0, 0)).y() + 0.5);
    }
    viewModel->clear();
}

// The copy button stands at the end of the customer lines, beside their first line, at a phone's width and a
// desktop's alike, in a colour of its own (not the grey of a disabled control); a tap puts the name on the
// clipboard.
class CopyNameLayoutTest : public RequestScreensRenderTest, public ::testing::WithParamInterface<int> {};

TEST_P(CopyNameLayoutTest, TheButtonEndsTheCustomerRowAndCopiesTheName) {
    // Takes the first dine-in sample, or the general sample when there is none.
    models::PendingTask request = [] {
        for (const models::PendingTask& task : models::sample::getFakePendingTasks())
            if (task.type == PendingTaskType::DineInRequest) return task;
        return models::sample::getFakePendingTask();
    }();
    request.id = "p-9";
    world.setRequests({request});
    // The name is dereferenced at the end of the test and is what the button copies, so a sample
    // without one stops the test here.
    ASSERT_TRUE(request.customerRequest.customerInfo && request.customerRequest.customerInfo->name);
    auto viewModel = world.makeDetail("p-9");
    RequestScreensWorld::settle();
    {
        ui::PendingTaskAdapter adapter(viewModel);
        fixtures::RenderCheck render({GetParam(), 800});
        ASSERT_TRUE(render.load(kDetailPage, {{"vm", QVariant::fromValue<QObject*>(&adapter)}}));
        EXPECT_TRUE(render.check("pending_task_copy_name_" + std::to_string(GetParam()), {"Copy name"}));
        QQuickItem* button = shownItems(render.root(), "copyNameButton").value(0);
        QQuickItem* body = shownItems(render.root(), "pendingTaskDetailBody").value(0);
        ASSERT_NE(button, nullptr);
        ASSERT_NE(body, nullptr);
        // The button and the body have different parents, so their rectangles are mapped to the
        // scene before their right edges are compared.
        const QRectF onScreen = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
        const QRectF bodyOnScreen = body->mapRectToScene(QRectF(0, 0, body->width(), body->height()));
        EXPECT_NEAR(onScreen.right(), bodyOnScreen.right(), 0.5);
        EXPECT_NE(button->property("color").value<QColor>(), QColor(0xA9, 0xA9, 0xA9));

        // Emptied first, so that a name left there by the run at the other width cannot pass for a
        // copy made by this tap.
        QGuiApplication::clipboard()->clear();
        // The click goes through the window at the button's centre, so it also shows that nothing
        // lying above the button takes the tap.
        QTest::mouseClick(&render.window(), Qt::LeftButton, {}, onScreen.center().toPoint());
        EXPECT_EQ(QGuiApplication::clipboard()->text(),
                  QString::fromStdString(*request.customerRequest.customerInfo->name));
    }
    viewModel->clear();
}

// The suffix makes the test names end in Width480 and Width1280; GoogleTest needs these suffixes
// to be unique.
INSTANTIATE_TEST_SUITE_P(Widths, CopyNameLayoutTest, ::testing::Values(480, 1280),
                         [](const auto& info) { return "Width" + std::to_string(info.param); });

// One detail, drawn as the staff see it.
struct DetailCase {
    // Serves as the test's name suffix and as part of the picture's name, so it must be unique and
    // made of letters and digits only.
    std::string name;
    // A function and not a finished request, so the sample is built when the test runs and not
    // while the parameter list is being set up.
    std::function<models::PendingTask()> request;
    TranslationMode mode;
    std::string deviceLanguage;
    // Copied to the translation's hold flag; when true, the page is checked while the translation
    // is still awaited.
    bool translationHeld;
    QStringList texts;
    // Texts that must not be drawn.
    QStringList absent;
    // Items that must be drawn.
    QStringList items;
};

// GoogleTest finds this by argument type and uses it to print the parameter; without it a failure
// would show the struct as raw bytes.
void PrintTo(const DetailCase& c, std::ostream* out) {
    *out << c.name;
}

class RequestDetailRenderTest : public RequestScreensRenderTest,
                                public ::testing::WithParamInterface<DetailCase> {};

TEST_P(RequestDetailRenderTest, DrawsTheRequest) {
    const DetailCase& c = GetParam();
    models::PendingTask request = c.request();
    request.id = "p-9";
    // The language, the hold flag and the requests are all set before makeDetail, so the view
    // model meets them from its start.
    world.deviceLanguage = c.deviceLanguage;
    world.translation.hold = c.translationHeld;
    world.setRequests({request});
    auto viewModel = world.makeDetail("p-9");
    // The mode is chosen before settling, so work started by the choice is also given its turn
    // before the page is drawn.
    viewModel->onTranslationMode(c.mode);
    RequestScreensWorld::settle();
    {
        ui::PendingTaskAdapter adapter(viewModel);
        fixtures::RenderCheck render;
        ASSERT_TRUE(render.load(kDetailPage, {{"vm", QVariant::fromValue<QObject*>(&adapter)}}));
        EXPECT_TRUE(render.check("pending_task_" + c.name, c.texts));
        for (const QString& text : c.absent) EXPECT_FALSE(render.showsText(text)) << text.toStdString();
        // Exactly one item must be shown; a missing item and a doubled one both fail, and the
        // message names which.
        for (const QString& item : c.items)
            EXPECT_EQ(shownItems(render.root(), item).size(), 1) << item.toStdString();
    }
    viewModel->clear();
}

// The first sample of the type wins. With no match the general sample is returned, whatever its
// type, so a case relies on the samples holding the type it asks for.
models::PendingTask sampleOfType(PendingTaskType type) {
    for (const models::PendingTask& task : models::sample::getFakePendingTasks())
        if (task.type == type) return task;
    return models::sample::getFakePendingTask();
}

// The last two cases use the same kind of request in the same mode. With the translation held, the
// loading mark is drawn and neither the summary nor its "es:" form may appear. With zh-CN and
// nothing held, the warning is drawn together with the "es:" text.
INSTANTIATE_TEST_SUITE_P(
    Requests, RequestDetailRenderTest,
    ::testing::Values(
        DetailCase{
            "DineInStaff",
            [] { return sampleOfType(PendingTaskType::DineInRequest); },
            TranslationMode::STAFF,
            "es-MX",
            false,
            {"Pending task", "Delete", "Robot 1", "Request", "Staff", "English", "Translated", "Summary",
             "Dine in request", "Customer info", "Copy name", "Go to the entrance to seat a customer",
             "Take another action", "Acknowledge", "Location: Unknown", "Last known location: Unknown"},
            {"Repeat action"},
            {"specialActionButton", "copyNameButton"}},
        DetailCase{"TakeoutEnglish",
                   [] {
                       // The English summary is replaced by words found nowhere else, so drawing
                       // them proves that ENGLISH mode reads this field, while the absent "Order
                       // take out request" proves that the original is not drawn as well.
                       auto task = sampleOfType(PendingTaskType::OrderTakeoutRequest);
                       task.customerRequest.summary.translateToEnglish = "Takeout for Quorrel";
                       return task;
                   },
                   TranslationMode::ENGLISH,
                   "es-MX",
                   false,
                   {"Deliver to entrance", "Takeout for Quorrel", "Summary", "Take another action"},
                   {"Order take out request"},
                   {"specialActionButton"}},
        DetailCase{"TranslatedWhileLoading",
                   [] { return sampleOfType(PendingTaskType::PickUpRequest); },
                   TranslationMode::TRANSLATED,
                   "es-MX",
                   true,
                   {"Request", "Translated"},
                   {"Summary", "Pick up request", "es:Pick up request"},
                   {"translationLoading"}},
        DetailCase{"TranslatorWithoutTheDeviceLanguage",
                   [] { return sampleOfType(PendingTaskType::PickUpRequest); },
                   TranslationMode::TRANSLATED,
                   "zh-CN",
                   false,
                   {"Automatic translation is not available on this system (Listed).", "es:Pick up request"},
                   {},
                   {"translationWarning"}}),
    [](const auto& info) { return info.param.name; });

// The detail in each language at a phone's width: the segment labels, the delivery's title and the words of
// its confirmation are the same everywhere, and a follow-up the robot server never answered reads as a
// sentence of the staff's own language, wrapped between words.
class RequestDetailLocaleRenderTest : public ::testing::TestWithParam<const char*> {
protected:
    // GoogleTest sets the parameter before it builds the fixture, so GetParam() can already choose
    // the world's locale here.
    RequestScreensWorld world{GetParam()};
};

TEST_P(RequestDetailLocaleRenderTest, FixedWordsStayAndATimeOutReadsInTheStaffsLanguage) {
    auto takeout = guestRequest("p-9", "Para llevar", "Takeout", PendingTaskType::OrderTakeoutRequest);
    takeout.customerRequest.customerInfo =
        models::CustomerInfo{.requestType = models::CustomerInfoType::OrderTakeout, .name = "Quorrel"};
    world.setRequests({takeout});
    // Read from the world's own string table, so the expected sentence follows the locale under
    // test and needs no copy per language.
    const std::string noReply = world.strings->getString(resources::Res::string::no_reply_from_robot_server);
    // As the robot-server client ends a request that got no reply.
    world.client.onSend = [noReply](robotlink::ZorvClientMessage message,
                                    bool) -> utility::Awaitable<std::optional<robotlink::ZorvServerMessage>> {
        // The co_return below is never reached, but it makes the lambda a coroutine, so the
        // exception is carried by the awaitable. Without it the throw would leave the call to
        // onSend itself. The captured text lives in the lambda and not in the coroutine's frame,
        // so onSend must hold the lambda until the coroutine has run.
        throw robotlink::RequestTimeoutException(message.id, noReply);
        co_return std::nullopt;
    };
    // Two letters keep the picture names apart: "es_ES.UTF-8" gives "es". Two locales of one
    // language would share a name.
    const std::string name = std::string(GetParam()).substr(0, 2);
    auto viewModel = world.makeDetail("p-9");
    RequestScreensWorld::settle();
    {
        ui::PendingTaskAdapter adapter(viewModel);
        fixtures::RenderCheck render({480, 800});
        ASSERT_TRUE(render.load(kDetailPage, {{"vm", QVariant::fromValue<QObject*>(&adapter)}}));
        EXPECT_TRUE(render.check("pending_task_narrow_" + name,
                                 {"Staff", "English", "Translated", "Deliver to entrance"}));
        // Asks for the action but does not carry it out: the confirmation has to appear first, and
        // its words are expected in English in all three locales.
        adapter.onSpecialAction();
        ASSERT_TRUE(fixtures::RenderCheck::processUntil(
            [&] { return render.showsText("Confirm action: Deliver to entrance"); }));
        EXPECT_TRUE(render.check("pending_task_confirm_" + name, {"Confirm action: Deliver to entrance"}));

        // The confirmation is closed before the action is confirmed, so the alert awaited next is
        // the one raised by the failed request.
        adapter.dismissAlerts();
        adapter.onConfirmSpecialAction();
        const QString shown = QString::fromStdString(noReply);
        // The text given to the exception must reach the screen unchanged, which shows that the
        // page reports the client's own message.
        ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] { return render.showsText(shown); }));
        EXPECT_TRUE(render.check("pending_task_no_reply_" + name, {shown}));
    }
    viewModel->clear();
}

// The suffixes come out as en, es and zh, the same two letters that the test uses for its
// pictures.
INSTANTIATE_TEST_SUITE_P(Locales, RequestDetailLocaleRenderTest,
                         ::testing::Values("en_US.UTF-8", "es_ES.UTF-8", "zh_CN.UTF-8"),
                         [](const auto& info) { return std::string(info.param).substr(0, 2); });

}  // namespace
}  // namespace tallyvane::request_screens
