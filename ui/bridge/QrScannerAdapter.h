#pragma once
// The QR scanner overlay's model for QML (`QrScannerModel`): one per showing, made with the overlay (which
// writes the showing's breadcrumb) and gone with it. Its state as properties, the user's and the camera's
// events as methods, the caller's three callbacks as signals, all on the GUI thread.

#include "core/views/qr_scanner/QrScannerModel.h"

#include <QtQml/qqmlregistration.h>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

namespace tallyvane::ui {

class QrScannerAdapter : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(QrScannerModel)
    // "Scanning", "Failed", "NoCamera" or "ManualEntry".
    Q_PROPERTY(QString panel READ panel NOTIFY stateChanged)
    // Why the last image of a code added nothing: "", "Unreadable", "NoCode" or "NotAConnectionCode".
    Q_PROPERTY(QString imageProblem READ imageProblem NOTIFY stateChanged)
    // An image of a code is being read.
    Q_PROPERTY(bool readingImage READ readingImage NOTIFY readingImageChanged)
    Q_PROPERTY(bool torchOn READ torchOn NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)

public:
    explicit QrScannerAdapter(QObject* parent = nullptr);
    ~QrScannerAdapter() override;

    QString panel() const;
    bool torchOn() const;
    QString errorMessage() const;
    QString imageProblem() const;
    bool readingImage() const { return m_readingImage; }

    Q_INVOKABLE void scanResult(const QString& text);
    Q_INVOKABLE void scanFailure(const QString& errorText);
    Q_INVOKABLE void noCamera();
    // An image of a code, read and decoded off the GUI thread by the camera's decoder, then taken like a
    // scanned frame. Only local files are read; a second image while one is being read is ignored.
    Q_INVOKABLE void openImage(const QUrl& file);
    Q_INVOKABLE void dropImage(const QUrl& file);
    // The clipboard's image, or else the first local file it names.
    Q_INVOKABLE void pasteImage();
    Q_INVOKABLE void toggleTorch();
    Q_INVOKABLE void openManualEntry();
    Q_INVOKABLE void cancelManualEntry();
    Q_INVOKABLE void submitManualCode(const QString& code);
    Q_INVOKABLE void close();

Q_SIGNALS:
    void stateChanged();
    void readingImageChanged();
    void dismiss();
    void finished(const QString& text);
    void failure(const QString& errorText);

private:
    void readImage(views::qr_scanner::QrImageSource source, const QUrl& file, QImage image = {});
    void setReadingImage(bool reading);

    bool m_readingImage = false;
    std::unique_ptr<views::qr_scanner::QrScannerModel> m_model;
};

}  // namespace tallyvane::ui
