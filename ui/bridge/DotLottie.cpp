/*
 * Turns an archive path into an animation that travels inside its own URL. Setting the path runs
 * readDotLottie, which opens the ZIP, picks an animation from the manifest and fetches its JSON
 * through readEntry; a failure at any of these steps ends in an empty optional. setArchive then
 * scales the frame rate, encodes the JSON and signals once the fields are set.
 */
#include "ui/bridge/DotLottie.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <zip.h>

#include <memory>

namespace tallyvane::ui {

namespace {

// A manifest or an animation is small; anything larger is no archive of ours.
constexpr zip_uint64_t kLargestEntry = 16 * 1024 * 1024;

// Archives are opened read-only here, so they are discarded instead of closed: there is nothing to
// write back.
struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// The entry's size is looked up first, as it is checked against the limit and then sizes the
// buffer; an entry without a known size is refused. Exactly 16 MiB still passes.
std::optional<QByteArray> readEntry(zip_t* archive, const QByteArray& name) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive, name.constData(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
        stat.size > kLargestEntry)
        return std::nullopt;
    std::unique_ptr<zip_file_t, EntryCloser> file(zip_fopen(archive, name.constData(), 0));
    if (!file) return std::nullopt;
    QByteArray bytes(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
    zip_int64_t read = zip_fread(file.get(), bytes.data(), stat.size);
    // A short read counts as a failure, so the uninitialized rest of the buffer is never handed
    // on.
    if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size) return std::nullopt;
    return bytes;
}

}  // namespace

std::optional<DotLottieAnimation> readDotLottie(const QString& archivePath) {
    if (archivePath.isEmpty()) return std::nullopt;
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(
        zip_open(archivePath.toLocal8Bit().constData(), ZIP_RDONLY, &error));
    if (!archive) return std::nullopt;
    const auto manifestBytes = readEntry(archive.get(), "manifest.json");
    if (!manifestBytes) return std::nullopt;
    const QJsonObject manifest = QJsonDocument::fromJson(*manifestBytes).object();
    const QJsonArray animations = manifest.value("animations").toArray();
    if (animations.isEmpty()) return std::nullopt;
    // The first animation stands unless an id matches: with a and b listed, an active id of b
    // picks b, while an unlisted c leaves a.
    QJsonObject chosen = animations.first().toObject();
    const QString active = manifest.value("activeAnimationId").toString();
    for (const auto& animation : animations)
        if (!active.isEmpty() && animation.toObject().value("id").toString() == active)
            chosen = animation.toObject();
    const QString id = chosen.value("id").toString();
    // The id names a file inside the archive, never a path of its own.
    if (id.isEmpty() || id.contains('/') || id.contains('\\') || id.startsWith('.')) return std::nullopt;
    const auto json = readEntry(archive.get(), ("animations/" + id + ".json").toUtf8());
    if (!json || !QJsonDocument::fromJson(*json).isObject()) return std::nullopt;
    return DotLottieAnimation{*json, chosen.value("speed").toDouble(1.0)};
}

DotLottie::DotLottie(QObject* parent) : QObject(parent) {}

void DotLottie::setArchive(const QString& archive) {
    if (archive == m_archive) return;
    m_archive = archive;
    const auto read = readDotLottie(archive);
    // Cleared before the result is looked at, so a failed read does not keep the previous
    // archive's animation.
    m_animation = QUrl();
    m_speed = read ? read->speed : 1.0;
    if (read) {
        // The player has no speed of its own: the manifest's speed scales the animation's frame rate.
        QJsonObject animation = QJsonDocument::fromJson(read->json).object();
        // A rate of 30 at speed 1.5 becomes 45.
        animation.insert("fr", animation.value("fr").toDouble() * m_speed);
        const QByteArray json = QJsonDocument(animation).toJson(QJsonDocument::Compact);
        m_animation =
            QUrl(QStringLiteral("data:application/json;base64,") + QString::fromLatin1(json.toBase64()));
    }
    Q_EMIT archiveChanged();
}

}  // namespace tallyvane::ui
