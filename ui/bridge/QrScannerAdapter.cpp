/*
 * Wraps one QrScannerModel for QML: methods feed it camera results, typed codes and images, and
 * its callbacks come back as signals, with the state read afresh by each getter. Images take a
 * longer way: `readImage` loads and decodes them on a pool thread, then queues the answer to the
 * GUI thread, where the model hears of it. `m_readingImage` spans that trip and lets one image
 * through at a time.
 */
#include "ui/bridge/QrScannerAdapter.h"

#include "ui/bridge/QrScannerParts.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QThreadPool>

#include <boost/describe/enum_to_string.hpp>

#include <optional>
#include <string>
#include <vector>

namespace tallyvane::ui {

using views::qr_scanner::QrImageSource;
using views::qr_scanner::QrScannerModel;
using views::qr_scanner::QrScannerState;

QrScannerAdapter::QrScannerAdapter(QObject* parent) : QObject(parent) {
    // The callbacks hold a bare `this`, which works because the adapter owns the model and the
    // model goes with it. The last argument turns a state change into the one signal shared by the
    // state's properties.
    m_model = std::make_unique<QrScannerModel>(
        *qrScannerParts().crashReporter,
        views::qr_scanner::QrScannerCallbacks{
            .onDismiss = [this] { Q_EMIT dismiss(); },
            .onFinished = [this](const std::string& text) { Q_EMIT finished(QString::fromStdString(text)); },
            .onFailure = [this](const std::string& error) { Q_EMIT failure(QString::fromStdString(error)); },
        },
        [this](const QrScannerState&) { Q_EMIT stateChanged(); });
}

QrScannerAdapter::~QrScannerAdapter() = default;

QString QrScannerAdapter::panel() const {
    return QString::fromLatin1(boost::describe::enum_to_string(m_model->state().panel(), ""));
}

bool QrScannerAdapter::torchOn() const {
    return m_model->state().torchOn;
}

QString QrScannerAdapter::errorMessage() const {
    // No error and an error with an empty text both read as "" in QML.
    return QString::fromStdString(m_model->state().errorMessage.value_or(""));
}

QString QrScannerAdapter::imageProblem() const {
    const auto& problem = m_model->state().imageProblem;
    return problem ? QString::fromLatin1(boost::describe::enum_to_string(*problem, "")) : QString();
}

void QrScannerAdapter::noCamera() {
    m_model->onNoCamera();
}

void QrScannerAdapter::openImage(const QUrl& file) {
    readImage(QrImageSource::File, file);
}

void QrScannerAdapter::dropImage(const QUrl& file) {
    readImage(QrImageSource::Drop, file);
}

void QrScannerAdapter::pasteImage() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Image data wins over URLs: when the clipboard carries both, the picture itself is decoded
    // and no file is opened.
    if (data && data->hasImage()) {
        readImage(QrImageSource::Clipboard, {}, qvariant_cast<QImage>(data->imageData()));
        return;
    }
    const QList<QUrl> urls = data ? data->urls() : QList<QUrl>();
    readImage(QrImageSource::Clipboard, urls.isEmpty() ? QUrl() : urls.first());
}

void QrScannerAdapter::readImage(QrImageSource source, const QUrl& file, QImage image) {
    if (m_readingImage) return;
    // Nothing but a local file the user chose, dropped or copied is opened, and only to be read.
    const QString path = image.isNull() && file.isLocalFile() ? file.toLocalFile() : QString();
    // With neither a picture nor a local path there is nothing to load, so the model gets its "no
    // image" answer at once, on this thread, and `readingImage` never turns true.
    if (image.isNull() && path.isEmpty()) {
        m_model->onImageRead(source, std::nullopt);
        return;
    }
    setReadingImage(true);
    // Made here, before the job starts, because the scanner parts may be read on the GUI thread
    // only. Each image gets its own decoder, so none is used by two threads; shared ownership
    // keeps the job's lambda copyable.
    std::shared_ptr<views::qr_scanner::IQrFrameDecoder> decoder = qrScannerParts().makeDecoder();
    QThreadPool::globalInstance()->start([guard = QPointer<QrScannerAdapter>(this), source, path,
                                          image = std::move(image), decoder = std::move(decoder)]() mutable {
        if (image.isNull()) image.load(path);
        // Two kinds of failure stay apart: no value means the image could not be loaded, an empty
        // list means it loaded but held no code.
        std::optional<std::vector<std::string>> texts;
        if (!image.isNull()) texts = decodeQrImage(*decoder, image);
        // The answer goes through the application object: the adapter may be gone by then.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, source, texts = std::move(texts)] {
                // Checked on the GUI thread, where the adapter lives, so it can't be destroyed
                // between this test and the calls below.
                if (!guard) return;
                // Cleared before the model hears the result, so a handler that runs during
                // onImageRead can already start another image.
                guard->setReadingImage(false);
                guard->m_model->onImageRead(source, texts);
            },
            Qt::QueuedConnection);
    });
}

void QrScannerAdapter::setReadingImage(bool reading) {
    if (reading == m_readingImage) return;
    m_readingImage = reading;
    Q_EMIT readingImageChanged();
}

void QrScannerAdapter::scanResult(const QString& text) {
    m_model->onScanResult(text.toStdString());
}

void QrScannerAdapter::scanFailure(const QString& errorText) {
    m_model->onScanFailure(errorText.toStdString());
}

void QrScannerAdapter::toggleTorch() {
    m_model->toggleTorch();
}

void QrScannerAdapter::openManualEntry() {
    m_model->openManualEntry();
}

void QrScannerAdapter::cancelManualEntry() {
    m_model->cancelManualEntry();
}

void QrScannerAdapter::submitManualCode(const QString& code) {
    m_model->submitManualCode(code.toStdString());
}

void QrScannerAdapter::close() {
    m_model->close();
}

}  // namespace tallyvane::ui
