/*
 * Gives QML the texts of the current language, fills their placeholders and finds drawables by
 * name, all from one shared resources object. The text table is built on the first read and then
 * served from a cache until the locale changes. A placeholder that cannot be filled, or a name
 * with no drawable, gives a warning and an empty value.
 */
#include "ui/bridge/StringsBridge.h"

#include "core/resources/Placeholders.h"
#include "core/resources/ResourceErrors.h"
#include "core/resources/Resources.h"
#include "core/utility/TextRules.h"

#include <QDebug>

namespace tallyvane::ui {

StringsBridge::StringsBridge(resources::Resources& resources, QObject* parent)
    : QObject(parent), m_resources(resources) {}

QVariantMap StringsBridge::texts() const {
    if (m_texts.isEmpty()) reloadTexts();
    return m_texts;
}

QString StringsBridge::language() const {
    return QString::fromStdString(m_resources.language());
}

void StringsBridge::setLocale(const QString& locale) {
    m_resources.setLocale(locale.toStdString());
    // Rebuilt before the signal: bindings re-read the texts on languageChanged and must already
    // find the new table.
    reloadTexts();
    Q_EMIT languageChanged();
}

void StringsBridge::reloadTexts() const {
    // Filled aside and moved in last, so an exception from a lookup leaves the former table whole.
    QVariantMap texts;
    for (const resources::StringResource* resource : resources::Res::allStrings())
        texts.insert(QString::fromUtf8(resource->key.data(), static_cast<qsizetype>(resource->key.size())),
                     QString::fromStdString(m_resources.getString(*resource)));
    m_texts = std::move(texts);
}

QString StringsBridge::format(const QString& text, const QVariantList& arguments) const {
    std::vector<std::string> values;
    for (const QVariant& argument : arguments) values.push_back(argument.toString().toStdString());
    try {
        return QString::fromStdString(resources::fillPlaceholders(text.toStdString(), values, "QML"));
    } catch (const resources::PlaceholderException& e) {
        qWarning() << e.what();
        return {};
    }
}

bool StringsBridge::isBlank(const QString& text) const {
    return utility::isBlank(text.toStdString());
}

QUrl StringsBridge::drawable(const QString& name) const {
    for (const resources::DrawableResource* resource : resources::Res::allDrawables()) {
        std::string_view id = resource->id;
        // An id "drawable:back" matches the name "back"; with no colon, npos + 1 wraps to 0 and
        // the whole id is compared.
        if (id.substr(id.find(':') + 1) == name.toStdString())
            return QUrl::fromLocalFile(
                QString::fromStdString(m_resources.getDrawablePath(*resource).string()));
    }
    qWarning() << "No drawable named" << name;
    return {};
}

}  // namespace tallyvane::ui
