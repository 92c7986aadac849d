#pragma once
// The QR scanner overlay's model for QML (`QrScannerModel`): one per showing, made with the overlay (which
// writes the showing's breadcrumb) and gone with it. Its state as properties, the user's and the camera's
// events as methods, the caller's three callbacks as signals, all on the GUI thread.

#include "core/views/qr_scanner/QrScannerModel.h"

#include <QObject>
#include <QString>

#include <memory>

namespace tallyvane::ui {

class QrScannerAdapter : public QObject {
    Q_OBJECT
    // "Scanning", "Failed" or "ManualEntry".
    Q_PROPERTY(QString panel READ panel NOTIFY stateChanged)
    Q_PROPERTY(bool torchOn READ torchOn NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)

public:
    explicit QrScannerAdapter(QObject* parent = nullptr);
    ~QrScannerAdapter() override;

    QString panel() const;
    bool torchOn() const;
    QString errorMessage() const;

    Q_INVOKABLE void scanResult(const QString& text);
    Q_INVOKABLE void scanFailure(const QString& errorText);
    Q_INVOKABLE void toggleTorch();
    Q_INVOKABLE void openManualEntry();
    Q_INVOKABLE void cancelManualEntry();
    Q_INVOKABLE void submitManualCode(const QString& code);
    Q_INVOKABLE void close();

Q_SIGNALS:
    void stateChanged();
    void dismiss();
    void finished(const QString& text);
    void failure(const QString& errorText);

private:
    std::unique_ptr<views::qr_scanner::QrScannerModel> m_model;
};

}  // namespace tallyvane::ui
