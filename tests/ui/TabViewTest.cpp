/*
 * Tests the tab bar's alert from the archive up to the screen. Archives writes small .lottie files
 * that each differ from the valid one in a single respect, and DotLottieTest reads them directly.
 * TabAlertAnimationTest then plays the valid one in a real window and follows its progress through
 * the player's log lines. TabViewQuickTest sets up four tabs, hands the archive paths to QML and
 * runs the cases of tst_TabView.qml as one GoogleTest case.
 */
#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "core/views/Navigator.h"
#include "core/views/root/TabBarItem.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/ui/GuiApp.h"
#include "ui/bridge/DotLottie.h"
#include "ui/shell/AppShell.h"
#include "ui/shell/NavigationHost.h"

#include <gtest/gtest.h>

#include <QtQuickTest/quicktest.h>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlPropertyMap>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QtQml>

#include <zip.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tallyvane::ui {
namespace {

// The app's own animation, so the player is given what the app ships.
std::string alertAnimation() {
    // Read from the source tree at run time, so the tests need that folder to be present.
    return fixtures::readFile(std::filesystem::path(TALLYVANE_SOURCE_DIR) /
                              "resources/files/alert/animations/alert.json");
}

// Writes a ZIP holding `entries` (name to content) with libzip.
void writeZip(const std::filesystem::path& path, const std::map<std::string, std::string>& entries) {
    // The ASSERT macros return from the function they stand in, which is why this one returns
    // void; the calling test itself goes on after a failure here.
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, content] : entries) {
        // The last argument, 0, tells libzip not to free the buffer. It is not copied either, so
        // `content` must stay alive until zip_close has read it, as it does inside `entries`.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        ASSERT_NE(source, nullptr);
        // On success the archive takes over the source, so it is not freed here.
        ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE), 0);
    }
    // The file is written only at this point; until then the entries are merely queued.
    ASSERT_EQ(zip_close(archive), 0);
}

// The id goes in twice, as the active animation and as the one entry of the list, so the two
// always match. to_string turns the speed 2 into "2.000000", which is a valid JSON number.
std::string manifest(const std::string& id, double speed) {
    return R"({"version":"1.0","activeAnimationId":")" + id + R"(","animations":[{"id":")" + id +
           R"(","speed":)" + std::to_string(speed) + "}]}";
}

// The archives of the tests, made in a temporary folder: valid, without a manifest, corrupt and missing.
class Archives {
public:
    Archives() {
        writeZip(valid(),
                 {{"manifest.json", manifest("alert", 1)}, {"animations/alert.json", alertAnimation()}});
        writeZip(noManifest(), {{"animations/alert.json", alertAnimation()}});
        writeZip(corrupt(),
                 {{"manifest.json", manifest("alert", 1)}, {"animations/alert.json", alertAnimation()}});
        // Cut short: the central directory is gone.
        std::filesystem::resize_file(corrupt(), std::filesystem::file_size(corrupt()) / 2);
        writeZip(fast(),
                 {{"manifest.json", manifest("alert", 2)}, {"animations/alert.json", alertAnimation()}});
        // The animation itself is in its usual place; only the id is odd. Put into a path as
        // animations/<id>.json it would lead out of the animations folder.
        writeZip(escaping(),
                 {{"manifest.json", manifest("../alert", 1)}, {"animations/alert.json", alertAnimation()}});
    }
    std::filesystem::path valid() const { return folder.path() / "valid.lottie"; }
    std::filesystem::path noManifest() const { return folder.path() / "no-manifest.lottie"; }
    std::filesystem::path corrupt() const { return folder.path() / "corrupt.lottie"; }
    // No file is ever written under this name.
    std::filesystem::path missing() const { return folder.path() / "missing.lottie"; }
    std::filesystem::path fast() const { return folder.path() / "fast.lottie"; }
    std::filesystem::path escaping() const { return folder.path() / "escaping.lottie"; }

private:
    // As a member it exists before the constructor body runs, which already writes into it.
    fixtures::TempFolder folder;
};

struct ArchiveCase {
    const char* name;
    // A pointer to a member function, because the rows are made before any Archives object exists;
    // the test applies it to its own.
    std::filesystem::path (Archives::*archive)() const;
    bool readable;
    // The frame rate expected after the speed is applied; not compared when the archive is
    // unreadable.
    double frameRate;
};

class DotLottieTest : public ::testing::TestWithParam<ArchiveCase> {};

TEST_P(DotLottieTest, GivesTheDefaultAnimationAtTheManifestsSpeedOrNothing) {
    guiApp();
    Archives archives;
    DotLottie reader;
    // The outer parentheses are needed: a call binds tighter than .*, so the member must be picked
    // before it is called.
    reader.setArchive(QString::fromStdString((archives.*GetParam().archive)().string()));
    ASSERT_EQ(reader.ready(), GetParam().readable);
    if (!GetParam().readable) return;
    // The animation is a data URL. section(',', 1) keeps everything after the first comma,
    // dropping the header and leaving the Base64 text.
    const QByteArray data = QByteArray::fromBase64(reader.animation().toString().section(',', 1).toLatin1());
    const QJsonObject animation = QJsonDocument::fromJson(data).object();
    // The speed shows up as a changed frame rate: the same animation gives 8 at speed 1 and 16 at
    // speed 2.
    EXPECT_EQ(animation.value("fr").toDouble(), GetParam().frameRate);
    EXPECT_EQ(animation.value("layers").toArray().size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Archives, DotLottieTest,
                         ::testing::Values(ArchiveCase{"Valid", &Archives::valid, true, 8},
                                           ArchiveCase{"DoubleSpeed", &Archives::fast, true, 16},
                                           ArchiveCase{"NoManifest", &Archives::noManifest, false, 0},
                                           ArchiveCase{"Corrupt", &Archives::corrupt, false, 0},
                                           ArchiveCase{"Missing", &Archives::missing, false, 0},
                                           ArchiveCase{"IdOutsideTheAnimations", &Archives::escaping, false,
                                                       0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Fills in the same icon names for each tab, so the tests vary only title, destination and badge.
views::root::TabBarItem tab(const char* title, views::Route destination, std::int32_t badge) {
    return {title,        std::move(destination),      "Filled.AccessibilityNew",
            std::nullopt, "Outlined.AccessibilityNew", std::nullopt,
            badge};
}

// A shell with the test's alert archives, for the tests that show the tab bar's parts in its engine.
class ShellWithArchives : public ::testing::Test {
protected:
    QGuiApplication& app = guiApp();
    Archives archives;
    resources::Resources resources{resources::locateResourceRoot(), "en_US.UTF-8"};
    views::Navigator navigator{{}, nullptr};
    // Last, because it is built from navigator and resources and must be destroyed before them.
    AppShell shell{navigator, resources};
};
// The two empty classes only give the tests suite names of their own.
class TabAlertAnimationTest : public ShellWithArchives {};
class TabViewQuickTest : public ShellWithArchives {};

// The frames the lottie player paints, read from its own debug lines: which frame a running player is on is
// not a property it shows.
class PaintedFrames {
public:
    // The category must be enabled or the lines are never produced. `instance` is set before the
    // handler goes in, so the handler has an object to write to from its first message; the
    // destructor undoes this in the opposite order.
    PaintedFrames() {
        QLoggingCategory::setFilterRules("qt.lottieqt.bodymovin.render.debug=true");
        instance = this;
        previous = qInstallMessageHandler(&PaintedFrames::handle);
    }
    ~PaintedFrames() {
        qInstallMessageHandler(previous);
        instance = nullptr;
        QLoggingCategory::setFilterRules("qt.lottieqt.bodymovin.render.debug=false");
    }
    // A copy would put the old handler back and clear `instance` when it was destroyed, while the
    // first object was still in use.
    PaintedFrames(const PaintedFrames&) = delete;
    PaintedFrames& operator=(const PaintedFrames&) = delete;

    // Below frame 0, so it means that nothing has been painted yet.
    int highest = -1;

private:
    // Static because Qt accepts only a plain function, which is why the object is reached through
    // `instance`. Messages are not passed on to the previous handler, so other log output is
    // silent while this object lives.
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message) {
        static const QRegularExpression paint("Start to paint frame (\\d+)");
        // Keeps the maximum, so a player that starts over at frame 0 does not lower the result.
        if (const auto match = paint.match(message); match.hasMatch() && instance != nullptr)
            instance->highest = std::max(instance->highest, match.captured(1).toInt());
    }
    static inline PaintedFrames* instance = nullptr;
    QtMessageHandler previous = nullptr;
};

// The alert goes when the count drops to none and is made again when one comes back; the player shares one
// render thread with every earlier player, and each new one must play on past its first frames all the same.
TEST_F(TabAlertAnimationTest, PlaysOnEachTimeItIsMadeAgain) {
    QQuickWindow window;
    window.resize(80, 80);
    // The item is painted only in a window that is shown.
    window.show();
    QQmlComponent component(&shell.engine());
    component.setData("import QtQuick\nimport Tallyvane\nTabAlertAnimation { width: 40; height: 40 }",
                      QUrl());
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    PaintedFrames frames;
    constexpr int passFrame = 6;
    for (int made = 1; made <= 12; ++made) {
        // Owned by the loop body, so each player is destroyed before the next one is made.
        std::unique_ptr<QQuickItem> alert(qobject_cast<QQuickItem*>(component.create()));
        ASSERT_NE(alert, nullptr);
        alert->setProperty("archive", QString::fromStdString(archives.valid().string()));
        alert->setParentItem(window.contentItem());
        // Forgets the frames of the player before. Otherwise a 6 reached in round one would end
        // the wait of round two at once, even if the new player stood still.
        frames.highest = -1;
        EXPECT_TRUE(processUntil([&] { return frames.highest >= passFrame; }, 2000))
            << "player " << made << " stood at frame " << frames.highest;
    }
}

TEST_F(TabViewQuickTest, PassesEveryCase) {
    // The badges cover zero, a negative count, a single item and a number of three digits.
    shell.navigation().setTabItems(
        {tab("Pending", views::PendingTasksView{}, 0), tab("Quick", views::QuickActionsView{}, -3),
         tab("Robots", views::RobotsView{}, 1), tab("Prints", views::PrintTasksView{}, 150)});
    // Declared here because QML gets only its address: it must outlive the run of quick_test_main
    // below.
    QQmlPropertyMap paths;
    paths.insert("valid", QString::fromStdString(archives.valid().string()));
    paths.insert("noManifest", QString::fromStdString(archives.noManifest().string()));
    paths.insert("corrupt", QString::fromStdString(archives.corrupt().string()));
    paths.insert("missing", QString::fromStdString(archives.missing().string()));
    // Has to be registered before the run, so that the QML file can import TallyvaneTest and read
    // the paths from Archives.
    qmlRegisterSingletonInstance("TallyvaneTest", 1, 0, "Archives", &paths);
    // argv takes writable char pointers, so the arguments are std::string objects that own their
    // buffers through the call.
    std::string program = "tallyvane_ui_tests";
    std::string input = "-input";
    std::string file = std::string(TALLYVANE_QUICK_TESTS) + "/tst_TabView.qml";
    // The module Tallyvane, from the resources (AppShell::prepareEngine).
    std::string import = "-import";
    std::string modules = "qrc:/qt/qml";
    std::vector<char*> argv{program.data(), input.data(),   file.data(),
                            import.data(),  modules.data(), nullptr};
    // argv ends with a null pointer that does not count as an argument: six elements, five passed.
    // The result is zero only if no case failed.
    EXPECT_EQ(quick_test_main(static_cast<int>(argv.size()) - 1, argv.data(), "tst_TabView", nullptr), 0);
}

}  // namespace
}  // namespace tallyvane::ui
