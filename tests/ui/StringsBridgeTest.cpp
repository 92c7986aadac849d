/*
 * Checks the bridge that gives QML its texts, formatting and drawables, first through direct C++
 * calls and then through bindings in a small QML object. Both ways switch from English to Spanish
 * on a live bridge, since what matters is that text already read is replaced, not just that a new
 * bridge starts in the right language.
 */
#include "ui/bridge/StringsBridge.h"

#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "tests/ui/GuiApp.h"
#include "ui/shell/AppShell.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>

#include <memory>

namespace tallyvane::ui {
namespace {

class StringsBridgeTest : public ::testing::Test {
protected:
    // Must stand before strings, which is constructed from it.
    resources::Resources resources{resources::locateResourceRoot(), "en_US.UTF-8"};
    StringsBridge strings{resources};
};

TEST_F(StringsBridgeTest, TextsFollowTheLanguageAndAnnounceTheChange) {
    QString english = strings.texts().value("cancel").toString();
    ASSERT_FALSE(english.isEmpty());
    int changes = 0;
    QObject::connect(&strings, &StringsBridge::languageChanged, [&] { ++changes; });
    strings.setLocale("es_MX.UTF-8");
    EXPECT_EQ(changes, 1);
    // Only the language part of the locale is reported: "es_MX.UTF-8" gives "es".
    EXPECT_EQ(strings.language(), "es");
    EXPECT_NE(strings.texts().value("cancel").toString(), english);
    // The Spanish table must be as long as the list of all string keys, so a key without an entry
    // is noticed.
    EXPECT_EQ(strings.texts().size(), static_cast<qsizetype>(resources::Res::allStrings().size()));
}

// Screens read the texts through the Strings singleton, which keeps the table as a script object.
TEST_F(StringsBridgeTest, ABindingOnATextFollowsTheLanguageAndAMissingKeyReadsUndefined) {
    guiApp();
    // Fills the slot for the bridge before the engine is prepared. The bridge is a fixture member,
    // so it outlives the local engine.
    handedOver<StringsBridge>() = &strings;
    QQmlEngine engine;
    AppShell::prepareEngine(engine);
    QQmlComponent component(&engine);
    component.setData(
        "import QtQml\n"
        "import Tallyvane\n"
        "QtObject {\n"
        "    property string label: Strings.texts[\"cancel\"] ?? \"\"\n"
        "    property string dotted: Strings.texts.cancel\n"
        "    property string missing: Strings.texts[\"no_such_key\"] ?? \"(none)\"\n"
        "    property string formatted: Strings.format(\"%1$s of %2$d\", [\"a\", 3])\n"
        "    property bool blank: Strings.isBlank(\"  \")\n"
        "}\n",
        QUrl());
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    const QString english = object->property("label").toString();
    EXPECT_EQ(english, strings.texts().value("cancel").toString());
    EXPECT_EQ(object->property("missing").toString(), "(none)");
    EXPECT_EQ(object->property("formatted").toString(), "a of 3");
    EXPECT_TRUE(object->property("blank").toBool());

    strings.setLocale("es_MX.UTF-8");
    // No events are processed after setLocale, so the bindings must have been evaluated again
    // within that call.
    EXPECT_NE(object->property("label").toString(), english);
    EXPECT_EQ(object->property("label").toString(), strings.texts().value("cancel").toString());
    EXPECT_EQ(object->property("dotted").toString(), object->property("label").toString());
}

TEST_F(StringsBridgeTest, FormatFillsPlaceholdersAndSurvivesAMissingArgument) {
    EXPECT_EQ(strings.format("%1$s of %2$d", {QString("a"), 3}), "a of 3");
    // One missing argument empties the whole result; the part that could be filled, "a of ", is
    // not returned.
    EXPECT_EQ(strings.format("%1$s of %2$d", {QString("a")}), "");
}

TEST_F(StringsBridgeTest, DrawablesResolveToTheirFiles) {
    // The drawable comes back as a file URL, hence toLocalFile(); an unknown name gives an empty
    // URL.
    EXPECT_TRUE(QFileInfo::exists(strings.drawable("faucet_24px").toLocalFile()));
    EXPECT_TRUE(strings.drawable("no_such_drawable").isEmpty());
}

}  // namespace
}  // namespace tallyvane::ui
