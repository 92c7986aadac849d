/*
 * Loads dialogs from small QML texts into an offscreen window and checks what is drawn and where.
 * Each test passes the texts it expects to RenderCheck, then finds items by object name and
 * measures them in scene coordinates, which makes positions comparable across different parents.
 * The fixture supplies the application object, the string resources and the shell, and each test
 * opens a window of a size that suits the layout it checks. Lookups are by name prefix, so the
 * tests assert how many items were found before using the first.
 */
#include "core/models/sample/SampleData.h"
#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "core/views/Navigator.h"
#include "tests/fixtures/RenderCheck.h"
#include "tests/ui/GuiApp.h"
#include "ui/shell/AppShell.h"

#include <gtest/gtest.h>

#include <boost/describe/enum_to_string.hpp>

#include <functional>

#include <QFont>
#include <QQuickItem>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>

namespace tallyvane::ui {
namespace {

// The dialogs as a person sees them, drawn offscreen with the app's module and string tables.
class DialogRenderTest : public ::testing::Test {
protected:
    // Comes first because the members are initialised in this order: the Qt application has to
    // exist before the other objects, and shell takes both navigator and resources.
    QGuiApplication& app = guiApp();
    resources::Resources resources{resources::locateResourceRoot(), "en_US.UTF-8"};
    views::Navigator navigator{{}, nullptr};
    AppShell shell{navigator, resources};

    // The visible items of the window whose object name starts with `prefix`.
    static QList<QQuickItem*> shown(fixtures::RenderCheck& render, const QString& prefix) {
        QList<QQuickItem*> found;
        // A std::function, since the lambda has to call itself by name for the children.
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            // isVisible is also false for an item whose parent is hidden, so the contents of a
            // closed dialog are not counted.
            if (item->objectName().startsWith(prefix) && item->isVisible()) found.append(item);
            for (QQuickItem* child : item->childItems()) walk(child);
        };
        walk(render.window().contentItem());
        return found;
    }
};

QVariantList sampleLocations() {
    QVariantList locations;
    // QML reads the entries by key, so each location becomes a map. The enum is passed as its
    // name, for example "TABLE", which is the form the highlighted entry in the picker test uses
    // too.
    for (const models::Location& location : models::sample::getFakeLocations(20, 3))
        locations.append(QVariantMap{{"name", QString::fromStdString(location.name)},
                                     {"type", boost::describe::enum_to_string(location.type, "")},
                                     {"buttons", QString::fromStdString(location.buttons)}});
    return locations;
}

TEST_F(DialogRenderTest, LocationPickerInThreeColumnsWithOneMarked) {
    fixtures::RenderCheck render({900, 800});
    const QVariantList locations = sampleLocations();
    // Fixes the size of the sample data first, so that a wrong number of buttons further down
    // points to the dialog and not to its input.
    ASSERT_EQ(locations.size(), 25);
    ASSERT_TRUE(render.loadText(R"qml(
        import QtQuick
        import Tallyvane
        Item {
            id: page
            required property var locations
            LocationAlert {
                show: true
                locations: page.locations
                highlightLocations: [{"name": "Table 2", "type": "TABLE", "buttons": ""}]
            }
        })qml",
                                {{"locations", locations}}));
    EXPECT_TRUE(
        render.check("location_alert", {"Location", "Table 1", "Table 2", "Table 3", "Table 4", "Cancel"}));

    const QList<QQuickItem*> buttons = shown(render, "location:");
    ASSERT_EQ(buttons.size(), 25);
    QSet<qreal> columns;
    // Collects the distinct left edges: buttons in one column share the same x, so the size of the
    // set is the number of columns.
    for (QQuickItem* button : buttons) columns.insert(button->mapToScene({0, 0}).x());
    EXPECT_EQ(columns.size(), 3);
    int marked = 0;
    for (QQuickItem* button : buttons) {
        const bool highlight = button->property("highlight").toBool();
        marked += highlight;
        // Tested on every button with the full name, so a missing mark and a mark on a wrong
        // button both fail, and the message names the button.
        EXPECT_EQ(highlight, button->objectName() == "location:Table 2")
            << button->objectName().toStdString();
    }
    EXPECT_EQ(marked, 1);
}

TEST_F(DialogRenderTest, ManualInputWithQuickItemsAndItsCounter) {
    fixtures::RenderCheck render({800, 600});
    ASSERT_TRUE(render.loadText(R"qml(
        import QtQuick
        import Tallyvane
        Item {
            ManualInputAlert {
                show: true
                initialValue: "2 Water, Coke"
                quickItems: ["Water", "Coke", "Fries (L)"]
            }
        })qml"));
    // The counter reads 13/300 because the initial value "2 Water, Coke" is 13 characters long,
    // counting its comma and spaces.
    EXPECT_TRUE(
        render.check("manual_input_alert", {"Keyboard", "Water", "Coke", "Fries (L)", "Edit quick items",
                                            "13/300", "Submit", "Cancel", "Enter here"}));
    // The field is an editor, not a text item: its text is read from it.
    const QList<QQuickItem*> fields = shown(render, "inputField");
    ASSERT_EQ(fields.size(), 1);
    EXPECT_EQ(fields.front()->property("text").toString(), "2 Water, Coke");
}

TEST_F(DialogRenderTest, ThreeButtonsWrapOntoASecondLine) {
    fixtures::RenderCheck render({600, 600});
    ASSERT_TRUE(render.loadText(R"qml(
        import QtQuick
        import Tallyvane
        Item {
            TripleButtonAlert {
                show: true
                title: "Leave the editor"
                message: "The quick items you changed have not been saved yet."
                middleButtonText: "Leave without saving anything"
                rightButtonText: "Save every change"
                middleButtonColor: Theme.Red
                icon: Component { MaterialIcon { glyph: "\ue002"; color: Theme.Orange } }
            }
        })qml"));
    EXPECT_TRUE(render.check("triple_button_alert",
                             {"Leave the editor", "The quick items you changed have not been saved yet.",
                              "Cancel", "Leave without saving anything", "Save every change"}));
    const QList<QQuickItem*> cards = shown(render, "card");
    ASSERT_EQ(cards.size(), 1);
    // The window is 600 wide, so the card has to keep to its own limit and not stretch; that limit
    // is what forces the long button labels to wrap.
    EXPECT_LE(cards.front()->width(), 468);
    const QList<QQuickItem*> cancel = shown(render, "cancelButton");
    const QList<QQuickItem*> right = shown(render, "rightButton");
    ASSERT_EQ(cancel.size(), 1);
    ASSERT_EQ(right.size(), 1);
    // Scene y grows downwards, so a larger value means that the right button is on a lower line
    // than the cancel button.
    EXPECT_GT(right.front()->mapToScene({0, 0}).y(), cancel.front()->mapToScene({0, 0}).y())
        << "the buttons do not fit one line and go on a further one";
    // Each line ends where the card's content ends: none is left alone at the start.
    auto rightEdge = [](const QQuickItem* item) { return item->mapToScene({item->width(), 0}).x(); };
    const QQuickItem* card = cards.front();
    // The content ends 25 inside the card's right edge, so the last button of each line has to end
    // there as well. Half a pixel is allowed for fractional layout positions.
    EXPECT_NEAR(rightEdge(cancel.front()), rightEdge(card) - 25, 0.5);
    EXPECT_NEAR(rightEdge(right.front()), rightEdge(card) - 25, 0.5);
}

// The exit question in a phone-sized window: its three buttons in one line at the card's end, labelled at
// the size of every other dialog's buttons.
TEST_F(DialogRenderTest, TheExitQuestionsButtonsShareOneLineAtTheOtherDialogsSize) {
    fixtures::RenderCheck render({480, 800});
    ASSERT_TRUE(render.loadText(R"qml(
        import QtQuick
        import Tallyvane
        Item {
            ExitWithoutSavingAlert { show: true }
            AlertFrame { objectName: "other"; show: true; title: "Careful"; text: "Sure?"; confirmText: "Yes" }
        })qml"));
    EXPECT_TRUE(render.check("exit_without_saving_alert", {"Cancel", "Exit without saving", "Save"}));
    const QList<QQuickItem*> cancel = shown(render, "cancelButton");
    const QList<QQuickItem*> middle = shown(render, "middleButton");
    const QList<QQuickItem*> right = shown(render, "rightButton");
    const QList<QQuickItem*> cards = shown(render, "card");
    const QList<QQuickItem*> confirm = shown(render, "confirmButton");
    ASSERT_EQ(cancel.size(), 1);
    ASSERT_EQ(middle.size(), 1);
    ASSERT_EQ(right.size(), 1);
    ASSERT_EQ(confirm.size(), 1);
    ASSERT_FALSE(cards.empty());
    // The cancel button's top is the reference; the other two must share it exactly, or the
    // buttons have wrapped.
    const qreal line = cancel.front()->mapToScene({0, 0}).y();
    EXPECT_DOUBLE_EQ(middle.front()->mapToScene({0, 0}).y(), line);
    EXPECT_DOUBLE_EQ(right.front()->mapToScene({0, 0}).y(), line);
    const QQuickItem* exitCard = nullptr;
    // The second dialog has a card too, so the one wanted is found by geometry: its scene
    // rectangle has to contain the right button's top left corner.
    for (const QQuickItem* card : cards)
        if (card->mapRectToScene(card->boundingRect()).contains(right.front()->mapToScene({0, 0})))
            exitCard = card;
    ASSERT_NE(exitCard, nullptr);
    EXPECT_NEAR(right.front()->mapToScene({right.front()->width(), 0}).x(),
                exitCard->mapToScene({exitCard->width(), 0}).x() - 25, 0.5);
    // The other dialog's confirm button sets the standard. Font size and height are compared with
    // it and not with fixed numbers, so a common change of style leaves this test valid.
    const int otherSize = confirm.front()->property("font").value<QFont>().pixelSize();
    for (const QQuickItem* button : {cancel.front(), middle.front(), right.front()})
        EXPECT_EQ(button->property("font").value<QFont>().pixelSize(), otherSize);
    EXPECT_DOUBLE_EQ(right.front()->height(), confirm.front()->height());
}

}  // namespace
}  // namespace tallyvane::ui
