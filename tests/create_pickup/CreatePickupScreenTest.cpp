/*
 * Drives the pickup builder's page and its delivery card through a real Qt window and checks both
 * what is drawn and what is reported back. The page tests tap items found by name, turn the view
 * model's loop and Qt's in step, and then compare the view model's state, the fake server's log or
 * the navigator's stack. The card tests need no view model: they load a small QML page around one
 * card, whose change handler stores the last position and changed copy for the test to read. A
 * page test must set up the request, the venue and the connection it needs before it opens the
 * page.
 */
#include "CreatePickupFixture.h"

#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "core/views/Navigator.h"
#include "tests/fixtures/RenderCheck.h"
#include "tests/ui/GuiApp.h"
#include "ui/bridge/CreatePickupAdapter.h"
#include "ui/shell/AppShell.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QQuickItem>
#include <QTest>

#include <functional>
#include <memory>

namespace tallyvane::views::create_pickup::testing {
namespace {

using ui::CreatePickupAdapter;

// The builder's page over its real adapter and view model, the real robot-server client and the fake robot
// server. The view model's loop and Qt's both run on this thread: the staff tap, and the test turns both
// loops until what follows is there, a bounded number of rounds.
class CreatePickupScreenTest : public CreatePickupFixture {
protected:
    // The page reads the adapter, so the window goes first and the adapter second. The body runs
    // before the members and the base fixture are destroyed, so events still queued are handled
    // while the shell, the resources and the view model exist.
    ~CreatePickupScreenTest() override {
        render.reset();
        delete adapter;
        for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
    }

    // Turns the view model's loop and Qt's until `done` holds; false when the rounds run out first.
    bool pumpUntil(const std::function<bool()>& done, int rounds = 20000) {
        // The condition is tested before each round, so one that already holds costs no waiting.
        // The default of 20000 rounds of at most 1 ms bounds the view model's share at about 20
        // seconds.
        for (int i = 0; i < rounds && !done(); ++i) {
            // When `run_for` runs out of work the context is left stopped, and a later `run_for`
            // would return at once without running a handler. The restart clears that state.
            io.restart();
            io.run_for(std::chrono::milliseconds(1));
            QCoreApplication::processEvents();
        }
        // Asked once more after the loop, so a condition met in the very last round counts. `done`
        // can therefore run again after it has held and must bear being repeated.
        return done();
    }

    // A window tall enough for the whole form with its three cards, so every tap lands on screen.
    void open(std::optional<std::string> pendingTaskId = std::nullopt) {
        // With the real resources the texts come out in English, such as "Task accepted by Robo".
        // CreatePickupSendTest calls `create` without them and gets markers such as
        // "<task_accepted_by:Robo>".
        create(std::move(pendingTaskId), &resources);
        adapter = new CreatePickupAdapter(viewModel);
        render = std::make_unique<fixtures::RenderCheck>(QSize{800, 1900});
        // The page receives the adapter as its `vm` property by plain pointer, so the adapter has
        // to be made before this and outlive the page.
        ASSERT_TRUE(render->load(QUrl("qrc:/qt/qml/Tallyvane/screens/CreatePickupView.qml"),
                                 {{"vm", QVariant::fromValue<QObject*>(adapter)}}));
    }

    // The first visible item of the window (dialogs included) with this name, under `under` when given.
    QQuickItem* find(const QString& name, QQuickItem* under = nullptr) const {
        // A hidden item counts as absent here, which is why `gone` is satisfied both by an item
        // that was removed and by one that was only hidden.
        return fixtures::RenderCheck::findVisible(under ? under : render->window().contentItem(), name);
    }
    // Gives null when the rounds run out, so callers assert on the result or hand it to `tap`,
    // which does. `found` is assigned on every try, so the pointer returned comes from the latest
    // search.
    QQuickItem* waitFor(const QString& name, QQuickItem* under = nullptr) {
        QQuickItem* found = nullptr;
        pumpUntil([&] { return (found = find(name, under)) != nullptr; });
        return found;
    }
    bool gone(const QString& name) {
        return pumpUntil([&] { return find(name) == nullptr; });
    }
    // The search is confined to the open dialog's card, so an item of the same name on the page
    // behind it can't be picked by mistake.
    QQuickItem* dialogButton(const QString& name) {
        QQuickItem* card = waitFor("card");
        return card ? waitFor(name, card) : nullptr;
    }
    // The click goes to the window at the item's centre in scene coordinates, not to the item
    // itself. Qt then decides what lies there, so an item under a dialog does not get the tap.
    void tap(QQuickItem* item) {
        ASSERT_NE(item, nullptr);
        const QPointF centre = item->mapToScene({item->width() / 2, item->height() / 2});
        QTest::mouseClick(&render->window(), Qt::LeftButton, {}, centre.toPoint());
    }
    // Cards are named by position from 0, so counting stops at the first name not found: with
    // `delivery0` and `delivery1` visible and no `delivery2`, the result is 2.
    int cardCount() const {
        int count = 0;
        while (find("delivery" + QString::number(count))) ++count;
        return count;
    }

    // Members are built in this order and destroyed in reverse. The shell refers to the navigator
    // and the resources, so it has to come after both.
    QGuiApplication& app = ui::guiApp();
    resources::Resources resources{resources::locateResourceRoot(), "en_US.UTF-8"};
    views::Navigator navigator{{}, nullptr};
    ui::AppShell shell{navigator, resources};
    // Made by `open` and owned by this fixture, whose destructor deletes it once the page is gone.
    CreatePickupAdapter* adapter = nullptr;
    std::unique_ptr<fixtures::RenderCheck> render;
};

// A guest request whose robot task names the pickup and two deliveries.
models::PendingTask prefilledRequest() {
    models::PendingTask task;
    task.id = "pending-9";
    task.type = models::PendingTaskType::PickUpRequest;
    models::RobotTask current;
    current.location = place("Kitchen", LocationType::OTHER);
    current.actionIntent = models::ActionIntent::PICKUP_DELIVER;
    Delivery first = delivery(1, "Table 5", "Fork, 2 Spoon");
    // Three characters, which the prefilled page shows as the counter "3/100".
    first.customerName = "Ann";
    current.pickupDeliverArgs =
        models::PickupDeliverArgs{.deliveries = {first, delivery(2, "Table 6", "Iced water")}};
    task.currentTask = current;
    return task;
}

// Follows a prefilled request from the store to the screen, then changes the first delivery's
// place through the picker.
TEST_F(CreatePickupScreenTest, RendersABuilderPrefilledFromARequestAndItsPicker) {
    const auto pending = prefilledRequest();
    requestIsPending(pending);
    venueHas({place("Kitchen", LocationType::OTHER), place("Bar", LocationType::FRONT), place("Table 5"),
              place("Table 6"), place("Table 7")});
    connect();
    open(pending.id);
    // `delivery1` is the second card, so its arrival shows that the request's deliveries have
    // reached the page.
    ASSERT_NE(waitFor("delivery1"), nullptr);
    EXPECT_EQ(cardCount(), 2);
    // Two of the three trays are taken, so there is still room to add one.
    ASSERT_NE(find("addDeliveryRow"), nullptr);
    // The request supplies the pickup and gives both deliveries a place and items, so nothing has
    // to be filled in before sending.
    EXPECT_TRUE(find("sendButton")->isEnabled());
    EXPECT_TRUE(render->check(
        "create_pickup_prefilled",
        {"Pick up and deliver", "Kitchen", "Deliveries", "Table 5", "Table 6", "Tray 1", "Tray 2", "3/100"}));

    // Both cards are built alike, so the button is looked up inside the first one.
    tap(find("deliveryLocationButton", find("delivery0")));
    ASSERT_NE(waitFor("location:Table 7"), nullptr);
    // The pickup is chosen from a picker as well; the mode tells that this one was opened for a
    // delivery.
    EXPECT_EQ(viewModel->locationAlertMode(), CreatePickupViewLocationAlertMode::DELIVERY_LOCATION);
    EXPECT_TRUE(render->check("create_pickup_picker", {"Bar", "Table 5", "Table 6", "Table 7"}));

    tap(find("location:Table 7"));
    ASSERT_TRUE(gone("location:Table 7"));
    EXPECT_EQ(current().pickupDeliverArgs.deliveries[0].deliveryLocation.name, "Table 7");
    // The state changes before the window does, so the new name is waited for on screen although
    // the line above has already found it in the view model.
    ASSERT_TRUE(pumpUntil([&] { return render->showsText("Table 7"); }));
}

// Positions count from 0 while the trays shown to staff count from 1, so deleting the card
// `delivery1` has to ask about Tray 2.
TEST_F(CreatePickupScreenTest, TheAddIconStopsAtTheLastTrayAndADeletionNamesThePosition) {
    open();
    ASSERT_NE(waitFor("delivery0"), nullptr);
    // The builder opens with one blank card and no pickup, which is not enough to send.
    EXPECT_FALSE(find("sendButton")->isEnabled());
    tap(find("addDeliveryButton"));
    // The second tap waits for the card made by the first, so it lands on the icon after the form
    // has grown.
    ASSERT_NE(waitFor("delivery1"), nullptr);
    tap(find("addDeliveryButton"));
    ASSERT_NE(waitFor("delivery2"), nullptr);
    EXPECT_TRUE(gone("addDeliveryRow"));
    EXPECT_EQ(cardCount(), 3);

    tap(find("deleteDeliveryButton", find("delivery1")));
    ASSERT_NE(waitFor("card"), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return render->showsText("Are you sure you want to delete Tray 2?"); }))
        << "the confirmation names the second position";
    tap(dialogButton("confirmButton"));
    // The cards leave only after the dialog has closed and the page has followed the state, hence
    // the wait on the count instead of a direct check.
    ASSERT_TRUE(pumpUntil([&] { return cardCount() == 2; }));
    EXPECT_NE(waitFor("addDeliveryRow"), nullptr);
    // Deleting the middle one of three must not leave a gap: the remaining deliveries are expected
    // on trays 1 and 2, so the last one moves down.
    std::vector<std::int32_t> trays;
    for (const auto& d : current().pickupDeliverArgs.deliveries) trays.push_back(d.trayIndex);
    EXPECT_EQ(trays, (std::vector<std::int32_t>{1, 2}));
}

TEST_F(CreatePickupScreenTest, TheSendButtonSendsTheErrandOnceAndShowsTheRobot) {
    venueHas({place("Kitchen", LocationType::OTHER), place("Table 3")});
    connect();
    open();
    // The tappable part sits inside the pickup row, so the row is awaited first and its button is
    // then sought within it.
    tap(waitFor("valueButton", waitFor("pickupLocationButton")));
    tap(waitFor("location:Kitchen"));
    ASSERT_TRUE(gone("location:Kitchen"));
    // The delivery is handed straight to the view model; only the pickup and the send go through
    // taps in this test.
    viewModel->onPickupDeliverItemArgs(
        models::PickupDeliverArgs{.deliveries = {delivery(1, "Table 3", "Tea")}});
    QQuickItem* send = find("sendButton");
    ASSERT_TRUE(pumpUntil([&] { return send->isEnabled(); }));
    // The view model's loop is not turned between the two taps, so the first send is still under
    // way when the second tap lands.
    tap(send);
    tap(send);

    ASSERT_TRUE(pumpUntil([&] { return render->showsText("Task accepted by Robo"); }));
    EXPECT_EQ(robotActionsSent().size(), 1U);
    EXPECT_TRUE(render->check("create_pickup_success", {"Success", "Task accepted by Robo", "Finish"}));
}

// The moves the page's flags ask for, made by a navigator whose stack holds the pending-requests list, a
// request's detail, the quick actions and the builder on top.
class CreatePickupMovesTest : public CreatePickupScreenTest {
protected:
    // `open` makes the adapter, and the builder must already be the top entry when its id is read,
    // so attaching comes after both. Only then is the adapter started.
    void openOnTop(std::optional<std::string> pendingTaskId) {
        moves.navigateToScreen(views::PendingTasksView{});
        moves.navigateToScreen(views::PendingTaskView{"7"});
        moves.navigateToScreen(views::QuickActionsView{});
        moves.navigateToScreen(views::CreatePickupView{.pendingTaskId = pendingTaskId});
        open(pendingTaskId);
        adapter->attachEntry(moves, moves.currentBackStackEntry()->id);
        adapter->setStarted(true);
    }
    // Compares only the kind of screen on top; the arguments held by the route, such as a request
    // id, are not looked at.
    template <class Route>
    bool onTop() {
        return std::holds_alternative<Route>(moves.currentBackStackEntry()->route);
    }

    // No debounce: the stack is built a moment before the back step, which a real tap never follows so soon.
    views::Navigator moves{[](const views::Route&) { return nullptr; }, nullptr, &views::Navigator::steadyNow,
                           views::OnboardingView{}, views::NavigatorOptions{.backDebounce = 0ms}};
};

TEST_F(CreatePickupMovesTest, TheBackFlagLeavesTheBuilderOnceWhileItStaysRaised) {
    openOnTop(std::nullopt);
    viewModel->onSuccessDismiss();
    ASSERT_TRUE(pumpUntil([&] { return onTop<views::QuickActionsView>(); }));
    // Taken right after the first move. A second back step would remove the quick actions too and
    // make the stack one shorter.
    const auto depth = moves.backStack().value().size();
    // The flag stays raised through later changes; the move is not made again.
    viewModel->onAddDelivery();
    viewModel->onDismissAlerts();
    // The condition can't hold, so all 200 rounds are run. That gives an unwanted second move time
    // to happen before the depth is compared.
    pumpUntil([] { return false; }, 200);
    EXPECT_TRUE(current().shouldGoBack);
    EXPECT_EQ(moves.backStack().value().size(), depth);
    // The navigator belongs to this derived fixture and is destroyed before the base destructor
    // deletes the adapter, so the adapter is stopped while the navigator still exists.
    adapter->setStarted(false);
}

// Nothing is sent here, so the request is still pending when the success is dismissed and the
// builder leaves for the list. After a real send the request is gone and the back flag is raised
// instead, as CreatePickupSendTest shows.
TEST_F(CreatePickupMovesTest, TheListFlagPopsBackToTheExistingList) {
    models::PendingTask pending;
    pending.id = "pending-8";
    // The request is stored before the builder opens with its id, so the builder can find it.
    appState.pendingTasks.setValue({pending});
    openOnTop(pending.id);
    viewModel->onSuccessDismiss();
    ASSERT_TRUE(pumpUntil([&] { return onTop<views::PendingTasksView>(); }));
    // Everything above the existing list entry is gone: the navigator's start screen, then the list on top.
    const auto stack = moves.backStack().value();
    ASSERT_EQ(stack.size(), 2U);
    EXPECT_TRUE(std::holds_alternative<views::PendingTasksView>(stack.back().route));
    adapter->setStarted(false);
}

// ---- The customer name ----

struct NameCase {
    // Becomes part of the test's name, so it must be unique in the suite and hold only letters,
    // digits and underscores.
    const char* name;
    QString before;
    // What one key press types at the end of the field (an empty text: a backspace).
    QString typed;
    // Expected both in the report and in the field itself; its size is also the number shown
    // before "/100".
    QString reported;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// `NameCase`. Failures then print the case's name instead of raw bytes.
void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.name;
}

class CustomerNameTest : public ::testing::TestWithParam<NameCase> {
protected:
    QGuiApplication& app = ui::guiApp();
    resources::Resources resources{resources::locateResourceRoot(), "en_US.UTF-8"};
    views::Navigator navigator{{}, nullptr};
    ui::AppShell shell{navigator, resources};
};

TEST_P(CustomerNameTest, AnEditIsReportedCutToAHundredUnitsOfWholeCharacters) {
    fixtures::RenderCheck render({800, 600});
    ASSERT_TRUE(render.loadText(R"qml(
        import QtQuick
        import Tallyvane
        Item {
            id: page
            required property string before
            property var reported: []
            DeliveryComposable {
                objectName: "card"
                width: 600
                x: 20
                index: 1
                delivery: ({"items": {"translateForCustomer": "", "translateForStaff": "", "translateToEnglish": ""},
                            "trayIndex": 4, "deliveryLocation": {"name": "Bar", "type": "FRONT", "buttons": ""},
                            "customerName": page.before})
                onDeliveryChange: (position, changed) => page.reported = [position, changed]
            }
        })qml",
                                {{"before", GetParam().before}}));
    // The key press below goes to the window, which passes it to the item with focus. The cursor
    // is moved to the end so that the text is added there, or the last character removed.
    QQuickItem* field = render.find("customerNameField");
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    field->setProperty("cursorPosition", field->property("length"));
    if (GetParam().typed.isEmpty()) {
        QTest::keyClick(&render.window(), Qt::Key_Backspace);
    } else {
        // One event with no key code carries the whole text, so a character made of two units
        // arrives in a single edit, not as two halves.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, GetParam().typed);
        QCoreApplication::sendEvent(&render.window(), &press);
    }
    ASSERT_TRUE(fixtures::RenderCheck::processUntil(
        [&] { return !render.root()->property("reported").toList().isEmpty(); }));

    const QVariantList reported = render.root()->property("reported").toList();
    EXPECT_EQ(reported[0].toInt(), 1);
    const QVariantMap changed = reported[1].toMap();
    EXPECT_EQ(changed["customerName"].toString(), GetParam().reported);
    // Reading a null as a string also gives an empty text, so the comparison above could not tell
    // them apart. An emptied name must be reported as a text.
    EXPECT_FALSE(changed["customerName"].isNull());
    // Everything else of the delivery is handed back as it was given.
    EXPECT_EQ(changed["trayIndex"].toInt(), 4);
    EXPECT_EQ(changed["deliveryLocation"].toMap()["name"].toString(), "Bar");
    EXPECT_EQ(field->property("text").toString(), GetParam().reported);
    // The counter counts UTF-16 units, not characters: 98 letters and the smile show "100/100",
    // while the pair that did not fit leaves "99/100".
    EXPECT_TRUE(render.showsText(QString::number(GetParam().reported.size()) + "/100"));
}

// Four UTF-8 bytes make one character, which a QString holds as two units.
const QString kSmile = QString::fromUtf8("\xF0\x9F\x98\x80");

// With 100 letters the typed "b" would be unit 101 and is dropped, yet the edit is still reported.
// With 99 letters the smile would fill units 100 and 101; a cut at 100 would split it, so it is
// left out whole. With 98 it ends exactly at 100 and stays.
INSTANTIATE_TEST_SUITE_P(
    Names, CustomerNameTest,
    ::testing::Values(
        NameCase{"TheHundredFirstCharacterIsCut", QString(100, 'a'), "b", QString(100, 'a')},
        NameCase{"TheHundredthCharacterIsKept", QString(99, 'a'), "b", QString(99, 'a') + "b"},
        NameCase{"APairCrossingTheLimitIsLeftOutWhole", QString(99, 'a'), kSmile, QString(99, 'a')},
        NameCase{"APairWithinTheLimitIsKept", QString(98, 'a'), kSmile, QString(98, 'a') + kSmile},
        NameCase{"AnEmptiedFieldReportsTheEmptyText", "A", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The stored name has 150 units. Showing its first 100 is not an edit, so merely opening the card
// must not report a shortened name; the count stays 0.
TEST_F(CustomerNameTest, ALongerStoredNameIsShownCutAndReportedOnlyOnAnEdit) {
    fixtures::RenderCheck render({800, 600});
    ASSERT_TRUE(render.loadText(R"qml(
        import QtQuick
        import Tallyvane
        Item {
            property int reports: 0
            DeliveryComposable {
                width: 600
                x: 20
                delivery: ({"items": {"translateForCustomer": "", "translateForStaff": "", "translateToEnglish": ""},
                            "trayIndex": 2, "deliveryLocation": {"name": "", "type": "OTHER", "buttons": ""},
                            "customerName": "x".repeat(150)})
                onDeliveryChange: parent.reports += 1
            }
        })qml"));
    QQuickItem* field = render.find("customerNameField");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->property("text").toString(), QString(100, 'x'));
    EXPECT_TRUE(render.check("delivery_card_long_name", {"Select delivery location", "Tray 2", "100/100"}));
    EXPECT_EQ(render.root()->property("reports").toInt(), 0);
}

// ---- The location and the items ----

// A delivery as the card is given it.
QVariantMap deliveryOf(const QString& location, const QString& items) {
    // The tray, the place's type and its `buttons` differ from the placeholder's values, so a test
    // can tell a field that was kept from one that was reset.
    return {{"items", QVariantMap{{"translateForCustomer", items},
                                  {"translateForStaff", items},
                                  {"translateToEnglish", items}}},
            {"trayIndex", 3},
            {"deliveryLocation", QVariantMap{{"name", location}, {"type", "FRONT"}, {"buttons", "b"}}},
            {"customerName", "Ann"}};
}

// One card at position 2 with the quick items "Spoon" and "Fork"; the last report is the root's `reported`
// ([position, changed copy]).
class DeliveryCardTest : public ::testing::Test {
protected:
    ::testing::AssertionResult load(const QVariantMap& delivery) {
        return render.loadText(R"qml(
            import QtQuick
            import Tallyvane
            Item {
                id: page
                required property var given
                property var reported: []
                DeliveryComposable {
                    width: 600
                    x: 20
                    index: 2
                    delivery: page.given
                    quickItems: ["Spoon", "Fork"]
                    onDeliveryChange: (position, changed) => page.reported = [position, changed]
                }
            })qml",
                               {{"given", delivery}});
    }
    void tap(QQuickItem* item) {
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(&render.window(), Qt::LeftButton, {},
                          item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
    }
    // The copy reported at position 2.
    QVariantMap reported() {
        // Waits only for the first report, and the page keeps the last one without clearing it. A
        // test therefore makes one edit per load; after a second edit an older report would end
        // the wait at once.
        EXPECT_TRUE(fixtures::RenderCheck::processUntil(
            [&] { return !render.root()->property("reported").toList().isEmpty(); }));
        const QVariantList last = render.root()->property("reported").toList();
        // The check above does not stop the helper, so a report of the wrong shape returns an
        // empty map here instead of being indexed out of range.
        if (last.size() != 2) return {};
        EXPECT_EQ(last[0].toInt(), 2);
        return last[1].toMap();
    }

    QGuiApplication& app = ui::guiApp();
    resources::Resources resources{resources::locateResourceRoot(), "en_US.UTF-8"};
    views::Navigator navigator{{}, nullptr};
    ui::AppShell shell{navigator, resources};
    // Declared last, so the window is destroyed before the shell, the resources and the
    // application object it was built on.
    fixtures::RenderCheck render{{800, 600}};
};

struct LocationCase {
    const char* name;
    QString location;
    bool chosen;
};
void PrintTo(const LocationCase& c, std::ostream* out) {
    *out << c.name;
}

// `DeliveryCardTest` already derives from `::testing::Test`, so only the parameter interface is
// added; `TestWithParam` would bring in a second `Test` base.
class DeliveryLocationTest : public DeliveryCardTest, public ::testing::WithParamInterface<LocationCase> {};

// A blank name is no location: the button asks for one and offers nothing to clear.
TEST_P(DeliveryLocationTest, TheClearIconShowsOnlyBesideAChosenLocation) {
    ASSERT_TRUE(load(deliveryOf(GetParam().location, "Tea")));
    // This search also returns hidden items, so the icon is expected to exist in every case and
    // only its visibility varies.
    QQuickItem* clear = render.find("clearButton");
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->isVisible(), GetParam().chosen);
    EXPECT_EQ(render.showsText("Select delivery location"), !GetParam().chosen);
    if (GetParam().chosen) {
        EXPECT_TRUE(render.showsText(GetParam().location));
    }
}

// The white space case joins an ordinary space and a no-break space, so a check for an empty text
// or for plain spaces alone would not pass it.
INSTANTIATE_TEST_SUITE_P(Locations, DeliveryLocationTest,
                         ::testing::Values(LocationCase{"Chosen", "Bar", true},
                                           LocationCase{"Empty", "", false},
                                           LocationCase{"WhiteSpace", QString::fromUtf8(" \u00a0"), false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeliveryCardTest, TheClearIconReportsThePlaceholderLocationAtOnceAndKeepsTheRest) {
    ASSERT_TRUE(load(deliveryOf("Bar", "Tea")));
    tap(render.find("clearButton"));
    const QVariantMap changed = reported();
    // The place is compared as a whole map: "Bar", "FRONT" and "b" all have to give way, and an
    // extra key would fail as well.
    EXPECT_EQ(changed["deliveryLocation"].toMap(),
              (QVariantMap{{"name", ""}, {"type", "OTHER"}, {"buttons", ""}}));
    EXPECT_EQ(changed["items"].toMap()["translateForStaff"].toString(), "Tea");
    EXPECT_EQ(changed["customerName"].toString(), "Ann");
    EXPECT_EQ(changed["trayIndex"].toInt(), 3);
    EXPECT_FALSE(render.showsText("Are you sure you want to delete Bar?")) << "no confirmation first";
}

// However the new items text comes, typed or from a quick item, all three of its forms are that text and the
// rest of the delivery is as it was given.
class DeliveryItemsTest;
struct ItemsCase {
    const char* name;
    // Makes the edit on the running test, which is why the fixture is declared ahead of this
    // struct and defined after it.
    std::function<void(DeliveryItemsTest&)> enter;
    QString items;
};
void PrintTo(const ItemsCase& c, std::ostream* out) {
    *out << c.name;
}

// The two ways of entering text are public because the lambdas of the cases below call them from
// outside the class.
class DeliveryItemsTest : public DeliveryCardTest, public ::testing::WithParamInterface<ItemsCase> {
public:
    void type(const QString& text) {
        QQuickItem* field = render.find("inputField");
        ASSERT_NE(field, nullptr);
        field->forceActiveFocus();
        field->setProperty("cursorPosition", field->property("length"));
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&render.window(), &press);
    }
    // The quick item "Spoon": a delegate of the row's list, reached through the item tree.
    void tapQuickItem() {
        // A depth-first search that returns the first match; it is a `std::function` so that the
        // lambda can call itself by name.
        std::function<QQuickItem*(QQuickItem*)> walk = [&](QQuickItem* item) -> QQuickItem* {
            if (item->objectName() == "quickItem" && item->property("text").toString() == "Spoon")
                return item;
            for (QQuickItem* child : item->childItems())
                if (QQuickItem* found = walk(child)) return found;
            return nullptr;
        };
        // The list may make its delegates after the page has loaded, so the search is repeated
        // until one appears and then run again for the tap.
        ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] { return walk(render.root()) != nullptr; }));
        tap(walk(render.root()));
    }
};

TEST_P(DeliveryItemsTest, AnEditReportsTheNewTextInAllThreeForms) {
    ASSERT_TRUE(load(deliveryOf("Bar", "Tea")));
    GetParam().enter(*this);
    const QVariantMap changed = reported();
    const QVariantMap items = changed["items"].toMap();
    EXPECT_EQ(items["translateForCustomer"].toString(), GetParam().items);
    EXPECT_EQ(items["translateForStaff"].toString(), GetParam().items);
    EXPECT_EQ(items["translateToEnglish"].toString(), GetParam().items);
    EXPECT_EQ(changed["customerName"].toString(), "Ann");
    EXPECT_EQ(changed["deliveryLocation"].toMap()["name"].toString(), "Bar");
    EXPECT_EQ(changed["trayIndex"].toInt(), 3);
}

// Typing adds straight to the end, "Tea" and "s" giving "Teas". A quick item is a separate entry,
// so it is joined with a comma and a space.
INSTANTIATE_TEST_SUITE_P(
    Entries, DeliveryItemsTest,
    ::testing::Values(ItemsCase{"Typed", [](DeliveryItemsTest& t) { t.type("s"); }, "Teas"},
                      ItemsCase{"QuickItem", [](DeliveryItemsTest& t) { t.tapQuickItem(); }, "Tea, Spoon"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallyvane::views::create_pickup::testing
