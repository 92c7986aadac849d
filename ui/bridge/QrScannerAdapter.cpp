#include "ui/bridge/QrScannerAdapter.h"

#include "ui/bridge/QrScannerParts.h"

#include <boost/describe/enum_to_string.hpp>

namespace tallyvane::ui {

using views::qr_scanner::QrScannerModel;
using views::qr_scanner::QrScannerState;

QrScannerAdapter::QrScannerAdapter(QObject* parent) : QObject(parent) {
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
    return QString::fromStdString(m_model->state().errorMessage.value_or(""));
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
