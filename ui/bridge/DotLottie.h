#pragma once
// Reads a dotLottie archive (a ZIP holding manifest.json and animations/<id>.json) for Qt Lottie: the default
// animation's JSON, handed on as a data URL, and the speed the manifest gives it. A missing, unreadable or
// malformed archive gives no animation and no message. GUI thread.

#include <QtQml/qqmlregistration.h>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace tallyvane::ui {

struct DotLottieAnimation {
    QByteArray json;
    double speed = 1.0;
};

// The archive's default animation: the manifest's activeAnimationId, else its first animation.
std::optional<DotLottieAnimation> readDotLottie(const QString& archivePath);

class DotLottie : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The archive's file path; set it to (re)read the archive.
    Q_PROPERTY(QString archive READ archive WRITE setArchive NOTIFY archiveChanged)
    // The animation for LottieAnimation.source; empty when there is none.
    Q_PROPERTY(QUrl animation READ animation NOTIFY archiveChanged)
    Q_PROPERTY(double speed READ speed NOTIFY archiveChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY archiveChanged)

public:
    explicit DotLottie(QObject* parent = nullptr);

    QString archive() const { return m_archive; }
    void setArchive(const QString& archive);
    QUrl animation() const { return m_animation; }
    double speed() const { return m_speed; }
    bool ready() const { return !m_animation.isEmpty(); }

signals:
    void archiveChanged();

private:
    QString m_archive;
    QUrl m_animation;
    double m_speed = 1.0;
};

}  // namespace tallyvane::ui
