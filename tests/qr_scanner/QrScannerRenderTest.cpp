/*
 * Loads the scanner overlay as on a machine without a camera and drives it with clicks, keys,
 * drops and pastes. The fixture hands in the scanner's parts before any QML is loaded; the overlay
 * then starts by itself, and the missing camera is reported from the event loop, so tests wait for
 * a panel before they touch it. Camera errors are sent in through the QrScannerAdapter found
 * inside the overlay. The image tests put a file in a temporary folder, pass it to the overlay and
 * follow it to a finished signal or to a line saying why not.
 */
#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "core/views/Navigator.h"
#include "platform/linux/ZxingQrFrameDecoder.h"
#include "tests/fixtures/RenderCheck.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/qr_scanner/QrCodePicture.h"
#include "tests/qr_scanner/RecordingCrashReporter.h"
#include "tests/ui/GuiApp.h"
#include "ui/bridge/QrScannerAdapter.h"
#include "ui/bridge/QrScannerParts.h"
#include "ui/shell/AppShell.h"

#include <gtest/gtest.h>

#include <QtQuickTest/quicktest.h>
#include <QClipboard>
#include <QColor>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace tallyvane::ui {
namespace {

const QByteArray kOverlay = "import QtQuick\nimport Tallyvane\nQrScannerView { anchors.fill: parent }\n";

// Depth first over the visual children, the first match winning. It follows childItems() because
// an item's visual parent need not be its QObject parent. A null root gives null.
QQuickItem* findItem(QQuickItem* item, const QString& name) {
    if (!item) return nullptr;
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findItem(child, name)) return found;
    return nullptr;
}

// isVisible() is false as well when an ancestor is hidden, and a missing item counts as not shown,
// so false does not tell hidden from never made.
bool shownItem(QQuickItem* root, const QString& name) {
    QQuickItem* item = findItem(root, name);
    return item && item->isVisible();
}

// Clicks the item's centre in window coordinates: an item 100 by 40 at (20, 200) is hit at (70,
// 220). The position is read once, so the layout must have settled. The assertion leaves only this
// helper; the calling test goes on after a missing item.
void click(QQuickWindow& window, QQuickItem* item) {
    ASSERT_TRUE(item);
    QTest::mouseClick(&window, Qt::LeftButton, {},
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

// Sends one key click per character to the window, which passes it to the focused item; give the
// field focus first.
void type(QQuickWindow& window, const char* text) {
    for (const char* c = text; *c; ++c) QTest::keyClick(&window, *c);
}

// The overlay on a machine without a video input, as the app shows it, with the app's module and texts.
class QrScannerViewTest : public ::testing::Test {
protected:
    // Members are built in this order: the application before anything made with Qt Quick, the
    // navigator and the resources before the shell that takes them.
    QGuiApplication& app = guiApp();
    resources::Resources resources{resources::locateResourceRoot(), "en_US.UTF-8"};
    views::Navigator navigator{{}, nullptr};
    AppShell shell{navigator, resources};
    testing::RecordingCrashReporter reporter;

    // Runs before a test loads QML, so the overlay finds the parts when it is made. The decoder is
    // the real one, because the image tests decode real pictures; nullopt as video input is the
    // machine without a camera.
    QrScannerViewTest() {
        provideQrScannerParts(
            {.crashReporter = &reporter,
             .makeDecoder = [] { return std::make_unique<platform::linux::ZxingQrFrameDecoder>(); },
             .videoInput = [] { return std::nullopt; }});
    }
    // Takes the parts back while `reporter` still exists: the destructor's body runs before the
    // members go, and the parts were given its address.
    ~QrScannerViewTest() override { provideQrScannerParts({}); }

    // Waits until the panel just shown has been laid out, so that a click finds its buttons where they are.
    static ::testing::AssertionResult laidOut(fixtures::RenderCheck& render) {
        if (!fixtures::RenderCheck::processUntil(
                [&] { return !QQuickTest::qIsPolishScheduled(&render.window()); }))
            return ::testing::AssertionFailure() << "never laid out";
        return ::testing::AssertionSuccess();
    }

    // Loads the overlay and waits until the missing camera has put up the image choice.
    ::testing::AssertionResult loadNoCamera(fixtures::RenderCheck& render) {
        if (auto loaded = render.loadText(kOverlay); !loaded) return loaded;
        if (!fixtures::RenderCheck::processUntil([&] { return shownItem(render.root(), "noCameraPanel"); }))
            return ::testing::AssertionFailure() << "no image choice";
        return laidOut(render);
    }

    // The same, then a camera error, which puts up the error panel.
    ::testing::AssertionResult loadFailed(fixtures::RenderCheck& render) {
        // Going through the image choice first means the report of the missing camera has already
        // arrived when the error is sent.
        if (auto loaded = loadNoCamera(render); !loaded) return loaded;
        auto* scanner = render.root()->findChild<QrScannerAdapter*>();
        if (!scanner) return ::testing::AssertionFailure() << "no scanner model";
        scanner->scanFailure("camera error");
        if (!fixtures::RenderCheck::processUntil([&] { return shownItem(render.root(), "errorPanel"); }))
            return ::testing::AssertionFailure() << "no error panel";
        return laidOut(render);
    }
};

TEST_F(QrScannerViewTest, RenderFailurePanel) {
    fixtures::RenderCheck render;
    ASSERT_TRUE(loadFailed(render));
    EXPECT_FALSE(shownItem(render.root(), "cameraFrame"));
    EXPECT_FALSE(shownItem(render.root(), "torchButton"));
    EXPECT_FALSE(shownItem(render.root(), "manualEntryButton"));
    EXPECT_TRUE(shownItem(render.root(), "closeButton"));
    EXPECT_TRUE(render.check("qr_scanner_failure_panel",
                             {"The QR scanner could not start.", "camera error",
                              "Enter the code manually instead", "Open an image of the code"}));
    // The one breadcrumb is the opening's and the one event is the camera error's; the missing
    // camera before it added neither.
    EXPECT_EQ(reporter.breadcrumbs.size(), 1U);
    EXPECT_EQ(reporter.events.size(), 1U);
}

TEST_F(QrScannerViewTest, RenderManualPageWithACodeTyped) {
    fixtures::RenderCheck render;
    ASSERT_TRUE(loadFailed(render));
    click(render.window(), findItem(render.root(), "manualInsteadButton"));
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] { return findItem(render.root(), "codeField"); }));
    QQuickItem* field = findItem(render.root(), "codeField");
    field->forceActiveFocus();
    // Eight characters are typed and six kept: the hyphen and the space are dropped and the
    // letters made capital.
    type(render.window(), "ab-12 cd");
    EXPECT_EQ(field->property("text").toString(), "AB12CD");
    EXPECT_TRUE(findItem(render.root(), "submitButton")->isEnabled());
    EXPECT_TRUE(render.check("qr_scanner_manual_page",
                             {"Enter the connection code", "Access code", "Cancel", "Submit"}));
}

TEST_F(QrScannerViewTest, ATypedCodeDismissesThenFinishesAsAnAccessCode) {
    fixtures::RenderCheck render;
    ASSERT_TRUE(loadFailed(render));
    QSignalSpy dismissed(render.root(), SIGNAL(dismiss()));
    QSignalSpy finished(render.root(), SIGNAL(finished(QString)));
    click(render.window(), findItem(render.root(), "manualInsteadButton"));
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] { return findItem(render.root(), "codeField"); }));
    findItem(render.root(), "codeField")->forceActiveFocus();
    type(render.window(), "k9z");
    click(render.window(), findItem(render.root(), "submitButton"));

    // No wait here: both signals must be out when the click on the button returns.
    ASSERT_EQ(dismissed.count(), 1);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toString(), R"({"accessCode":"K9Z"})");
    EXPECT_FALSE(findItem(render.root(), "codeField")) << "the manual page has gone";
}

// The failure is remembered while the manual page is open: Cancel leads back to the error panel,
// not to the camera.
TEST_F(QrScannerViewTest, CancelOnTheManualPageReturnsToTheErrorPanel) {
    fixtures::RenderCheck render;
    ASSERT_TRUE(loadFailed(render));
    click(render.window(), findItem(render.root(), "manualInsteadButton"));
    ASSERT_TRUE(
        fixtures::RenderCheck::processUntil([&] { return shownItem(render.root(), "cancelButton"); }));
    click(render.window(), findItem(render.root(), "cancelButton"));
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] { return shownItem(render.root(), "errorPanel"); }));
    EXPECT_FALSE(shownItem(render.root(), "cameraFrame"));
}

TEST_F(QrScannerViewTest, CloseOnlyDismissesInEveryPanel) {
    fixtures::RenderCheck render;
    ASSERT_TRUE(loadFailed(render));
    QSignalSpy dismissed(render.root(), SIGNAL(dismiss()));
    QSignalSpy failed(render.root(), SIGNAL(failure(QString)));
    // Nothing here removes the overlay on dismiss, so the same one can be closed again from the
    // next panel.
    click(render.window(), findItem(render.root(), "closeButton"));
    EXPECT_EQ(dismissed.count(), 1);
    click(render.window(), findItem(render.root(), "manualInsteadButton"));
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] { return shownItem(render.root(), "codeField"); }));
    click(render.window(), findItem(render.root(), "closeButton"));
    EXPECT_EQ(dismissed.count(), 2);
    EXPECT_TRUE(shownItem(render.root(), "codeField")) << "close touches no state";
    EXPECT_EQ(failed.count(), 0) << "the failure was before the spy";
}

// The camera's picture shows inside the frame's 14 dp rounded corners only: a picture that fills the frame (a
// red stand-in, put under what the frame draws over the camera) gives way to the panel's white at each
// corner and shows in the middle.
TEST_F(QrScannerViewTest, TheCameraPictureIsClippedToTheFramesRoundedCorners) {
    fixtures::RenderCheck render;
    ASSERT_TRUE(loadFailed(render));
    QQuickItem* frame = findItem(render.root(), "cameraFrame");
    ASSERT_TRUE(frame);
    ASSERT_FALSE(frame->childItems().isEmpty());
    // The error panel keeps the frame hidden; it is shown by hand because only its drawing matters
    // here.
    frame->setVisible(true);
    QQmlComponent component(render.window().engine());
    component.setData("import QtQuick\nRectangle { anchors.fill: parent; color: \"red\" }\n", QUrl());
    std::unique_ptr<QObject> made(component.create());
    auto* picture = qobject_cast<QQuickItem*>(made.get());
    ASSERT_TRUE(picture) << component.errorString().toStdString();
    // The new parent gives `anchors.fill: parent` its size; stacking before the first child paints
    // the red below the frame's other children. The visual parent does not own the item: `made`
    // does, and as it is declared after `render` it goes while the window still exists.
    picture->setParentItem(frame);
    picture->stackBefore(frame->childItems().first());

    const QImage drawn = render.window().grabWindow();
    drawn.save(QString::fromStdString((render.pictureFolder() / "qr_scanner_frame_corners.png").string()));
    auto colourAt = [&](qreal x, qreal y) {
        return drawn.pixelColor(frame->mapToScene(QPointF(x, y)).toPoint());
    };
    // The points fit a frame 300 wide and high. The centre of the top left arc is at (14, 14), so
    // (1, 1) lies about 18.4 away, outside the radius of 14, and must be white. Likewise (298,
    // 298) lies about 17 from (286, 286).
    for (const QPointF corner : {QPointF(1, 1), QPointF(298, 1), QPointF(1, 298), QPointF(298, 298)})
        EXPECT_EQ(colourAt(corner.x(), corner.y()), QColor(Qt::white)) << corner.x() << "," << corner.y();
    EXPECT_EQ(colourAt(150, 150), QColor(Qt::red));
    EXPECT_EQ(colourAt(150, 3), QColor(Qt::red)) << "the sides are not cut";
}

// Right after it is made, before the loop reports the missing camera: the scanning panel.
TEST_F(QrScannerViewTest, ScanningPanelFollowsTheTorchAndDropsTheCameraForTheManualPage) {
    // A separate engine, prepared by the shell's own function, and no window: only properties are
    // read. The loop must not run before the panel is checked, or the image choice could take its
    // place.
    QQmlEngine engine;
    AppShell::prepareEngine(engine);
    QQmlComponent component(&engine);
    component.setData(kOverlay, QUrl());
    std::unique_ptr<QObject> made(component.create());
    ASSERT_TRUE(made) << component.errorString().toStdString();
    auto* overlay = qobject_cast<QQuickItem*>(made.get());
    auto* scanner = made->findChild<QrScannerAdapter*>();
    ASSERT_TRUE(scanner);
    EXPECT_EQ(scanner->panel(), "Scanning");
    EXPECT_TRUE(findItem(overlay, "cameraFrame")->isVisible());
    EXPECT_TRUE(findItem(overlay, "torchButton")->isVisible());
    QQuickItem* icon = findItem(overlay, "torchIcon");
    ASSERT_TRUE(icon);
    // The two code points are the glyphs the torch icon switches between; the icon follows the
    // model within the call, without a turn of the loop.
    const QString flashOff = QStringLiteral("\ue3e6");
    const QString flashOn = QStringLiteral("\ue3e7");
    EXPECT_EQ(icon->property("glyph").toString(), flashOff);
    scanner->toggleTorch();
    EXPECT_EQ(icon->property("glyph").toString(), flashOn);
    scanner->toggleTorch();
    EXPECT_EQ(icon->property("glyph").toString(), flashOff);

    // Frame and field are checked right after the call: the page is made at once, and the opening
    // breadcrumb remains the only one.
    scanner->openManualEntry();
    EXPECT_FALSE(findItem(overlay, "cameraFrame")->isVisible());
    EXPECT_TRUE(findItem(overlay, "codeField"));
    EXPECT_EQ(reporter.breadcrumbs.size(), 1U);
}

// A machine without a camera opens on the image choice: no failure told or reported.
TEST_F(QrScannerViewTest, RenderImageChoiceWithoutACamera) {
    fixtures::RenderCheck render({480, 800});
    if (auto loaded = render.loadText(kOverlay); !loaded) FAIL() << loaded.message();
    QSignalSpy failed(render.root(), SIGNAL(failure(QString)));
    ASSERT_TRUE(
        fixtures::RenderCheck::processUntil([&] { return shownItem(render.root(), "noCameraPanel"); }));
    EXPECT_FALSE(shownItem(render.root(), "cameraFrame"));
    EXPECT_FALSE(shownItem(render.root(), "errorPanel"));
    EXPECT_FALSE(shownItem(render.root(), "imageProblem"));
    EXPECT_TRUE(
        render.check("qr_scanner_no_camera",
                     {"This computer has no camera. Open an image of the connection code, drop one here "
                      "or paste one with Ctrl+V.",
                      "Open an image of the code", "Enter the code manually instead"}));
    EXPECT_EQ(failed.count(), 0);
    EXPECT_TRUE(reporter.events.empty());
    EXPECT_EQ(reporter.breadcrumbs.size(), 1U);

    // Cancel must lead back to the image choice: the model remembers that there is no camera.
    click(render.window(), findItem(render.root(), "manualChoiceButton"));
    ASSERT_TRUE(
        fixtures::RenderCheck::processUntil([&] { return shownItem(render.root(), "cancelButton"); }));
    click(render.window(), findItem(render.root(), "cancelButton"));
    ASSERT_TRUE(
        fixtures::RenderCheck::processUntil([&] { return shownItem(render.root(), "noCameraPanel"); }));
}

enum class ImageWay { FileDialog, Drop, PastedImage, PastedFile };

struct ImageCase {
    std::string name;
    ImageWay way;
    const char* source;
};

void PrintTo(const ImageCase& c, std::ostream* out) {
    *out << c.name;
}

// The base fixture is a Test already, so this adds only WithParamInterface; TestWithParam would
// bring in a second Test base.
class QrScannerImageTest : public QrScannerViewTest, public ::testing::WithParamInterface<ImageCase> {
protected:
    fixtures::TempFolder folder;

    // Gives the overlay the file (or its picture) the way the user would.
    void give(fixtures::RenderCheck& render, ImageWay way, const QString& file) {
        const QUrl url = QUrl::fromLocalFile(file);
        switch (way) {
            case ImageWay::FileDialog: {
                click(render.window(), findItem(render.root(), "openImageButton"));
                auto* dialog = render.root()->findChild<QObject*>("imageDialog");
                ASSERT_TRUE(dialog);
                ASSERT_TRUE(fixtures::RenderCheck::processUntil(
                    [&] { return dialog->property("visible").toBool(); }));
                // The file chosen in Qt's own dialog (the platform has no native one), as a click on it
                // would.
                QObject* chooser = fixtures::RenderCheck::fileDialogImpl(render.window().contentItem());
                ASSERT_NE(chooser, nullptr);
                // The file has to be set before accept, which makes the dialog take the current
                // choice.
                chooser->setProperty("selectedFile", url);
                QMetaObject::invokeMethod(dialog, "accept");
                break;
            }
            case ImageWay::Drop: {
                // May live on the stack: sendEvent delivers both events before it returns, so the
                // data outlives them.
                QMimeData data;
                data.setUrls({url});
                const QPoint at(render.window().width() / 2, render.window().height() / 2);
                // The enter event has to come first: Qt Quick picks the item that takes the drag
                // then, and the drop goes to that item.
                QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
                QCoreApplication::sendEvent(&render.window(), &enter);
                QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
                QCoreApplication::sendEvent(&render.window(), &drop);
                EXPECT_TRUE(drop.isAccepted());
                break;
            }
            case ImageWay::PastedImage:
                // The clipboard gets the pixels and no file name, so the overlay has no file to
                // open in this case.
                QGuiApplication::clipboard()->setImage(QImage(file));
                QTest::keyClick(&render.window(), Qt::Key_V, Qt::ControlModifier);
                break;
            case ImageWay::PastedFile: {
                // On the heap, unlike the dropped data, because the clipboard takes ownership.
                auto* data = new QMimeData;
                data->setUrls({url});
                QGuiApplication::clipboard()->setMimeData(data);
                QTest::keyClick(&render.window(), Qt::Key_V, Qt::ControlModifier);
                break;
            }
        }
    }
};

// A qrencode picture of a connection code, given each way on the image choice, goes through the camera's
// decoder and finishes the scanner like a scanned frame.
TEST_P(QrScannerImageTest, AnImageOfAConnectionCodeFinishesTheScanner) {
    const ImageCase& c = GetParam();
    const std::string code = R"({"serviceName":"zorv-lobby","password":"lobby-pw"})";
    // Also leaves code.png in `folder`, the file the next line names.
    const QImage picture = testing::qrCodePicture(folder, code, 6);
    const QString file = QString::fromStdString((folder.path() / "code.png").string());
    fixtures::RenderCheck render({480, 800});
    ASSERT_TRUE(loadNoCamera(render));
    QSignalSpy dismissed(render.root(), SIGNAL(dismiss()));
    QSignalSpy finished(render.root(), SIGNAL(finished(QString)));

    give(render, c.way, file);
    // Only `finished` is waited for; `dismiss` comes before it, so it must have been counted by
    // then.
    ASSERT_TRUE(fixtures::RenderCheck::processUntil([&] { return finished.count() > 0; }));
    EXPECT_EQ(dismissed.count(), 1);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toString().toStdString(), code);
    // The opening breadcrumb and the image's, which for a drop reads "QR code image given (Drop, 1
    // codes)".
    ASSERT_EQ(reporter.breadcrumbs.size(), 2U);
    EXPECT_EQ(reporter.breadcrumbs.back().message,
              std::string("QR code image given (") + c.source + ", 1 codes)");
    EXPECT_TRUE(reporter.events.empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, QrScannerImageTest,
                         ::testing::Values(ImageCase{"FileDialog", ImageWay::FileDialog, "File"},
                                           ImageCase{"Drop", ImageWay::Drop, "Drop"},
                                           ImageCase{"PastedImage", ImageWay::PastedImage, "Clipboard"},
                                           ImageCase{"PastedFile", ImageWay::PastedFile, "Clipboard"}),
                         [](const ::testing::TestParamInfo<ImageCase>& info) { return info.param.name; });

// The three stages an image can fail at: reading it, finding a code in it, and accepting the
// code's text.
enum class Content { NotAnImage, Blank, OtherCode };

struct ProblemCase {
    std::string name;
    Content content;
    QString shown;
};

void PrintTo(const ProblemCase& c, std::ostream* out) {
    *out << c.name;
}

class QrScannerImageProblemTest : public QrScannerViewTest,
                                  public ::testing::WithParamInterface<ProblemCase> {
protected:
    fixtures::TempFolder folder;
};

// An image that adds nothing keeps the scanner open and says why under the choice.
TEST_P(QrScannerImageProblemTest, SaysWhyAndStaysOpen) {
    const ProblemCase& c = GetParam();
    const QString file = QString::fromStdString((folder.path() / "code.png").string());
    switch (c.content) {
        case Content::NotAnImage:
            // A .png name over plain text, so the outcome rests on the content, not on the
            // extension.
            fixtures::writeFile(folder.path() / "code.png", "not a picture");
            break;
        case Content::Blank: {
            QImage blank(200, 200, QImage::Format_RGB32);
            blank.fill(Qt::white);
            // Asserted, because without a saved file the row would no longer test a readable
            // picture that has no code.
            ASSERT_TRUE(blank.save(file));
            break;
        }
        case Content::OtherCode:
            testing::qrCodePicture(folder, "https://example.com/menu", 6);
            break;
    }
    fixtures::RenderCheck render({480, 800});
    ASSERT_TRUE(loadNoCamera(render));
    QSignalSpy finished(render.root(), SIGNAL(finished(QString)));
    auto* scanner = render.root()->findChild<QrScannerAdapter*>();
    ASSERT_TRUE(scanner);

    scanner->openImage(QUrl::fromLocalFile(file));
    ASSERT_TRUE(
        fixtures::RenderCheck::processUntil([&] { return shownItem(render.root(), "imageProblem"); }));
    EXPECT_EQ(findItem(render.root(), "imageProblem")->property("text").toString(), c.shown);
    EXPECT_TRUE(shownItem(render.root(), "noCameraPanel"));
    EXPECT_TRUE(render.check("qr_scanner_image_" + c.name, {c.shown, "Open an image of the code"}));
    // The reason is on screen by now, so the image has been judged and no finish came with it.
    EXPECT_EQ(finished.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Images, QrScannerImageProblemTest,
    ::testing::Values(ProblemCase{"NotAnImage", Content::NotAnImage,
                                  "This is not an image that can be read."},
                      ProblemCase{"Blank", Content::Blank, "No QR code was found in this image."},
                      ProblemCase{"OtherCode", Content::OtherCode, "This QR code is not a connection code."}),
    [](const ::testing::TestParamInfo<ProblemCase>& info) { return info.param.name; });

// A remote file is never fetched: only a local file is read.
TEST_F(QrScannerViewTest, OnlyALocalFileIsRead) {
    fixtures::RenderCheck render;
    ASSERT_TRUE(loadNoCamera(render));
    auto* scanner = render.root()->findChild<QrScannerAdapter*>();
    ASSERT_TRUE(scanner);
    // Both answers are read with no wait: the address is turned down within the call, so no
    // reading is under way and the problem is already Unreadable.
    scanner->dropImage(QUrl("https://example.com/code.png"));
    EXPECT_FALSE(scanner->readingImage());
    EXPECT_EQ(scanner->imageProblem(), "Unreadable");
}

}  // namespace
}  // namespace tallyvane::ui
