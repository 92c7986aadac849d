/*
 * Offers the dialogs' text, grid and label rules to QML without keeping any state between calls.
 * Text goes to the core as UTF-8 and comes back as QString. Locations go in by name only, and the
 * rows that come back carry the caller's own maps, matched by position.
 */
#include "ui/dialogs/DialogRules.h"

#include "core/models/Labels.h"
#include "core/models/TimeToWait.h"
#include "core/utility/JsonEnum.h"
#include "core/utility/TextRules.h"
#include "core/views/dialogs/LocationGrid.h"
#include "core/views/dialogs/ManualInputText.h"

#include <QVariantMap>

#include <boost/describe/enum_from_string.hpp>

#include <optional>
#include <string>
#include <vector>

namespace tallyvane::ui {

namespace {

using views::dialogs::LocationGrid;
using views::dialogs::ManualInputText;

std::string utf8(const QString& text) {
    return text.toStdString();
}

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

// Makes one location per map, in the same order, which locationRows() relies on; a map without a
// name gives an empty one.
std::vector<models::Location> locationsOf(const QVariantList& maps) {
    std::vector<models::Location> locations;
    locations.reserve(static_cast<std::size_t>(maps.size()));
    for (const QVariant& map : maps) locations.push_back({utf8(map.toMap().value("name").toString())});
    return locations;
}

// Reads a string resource's key instead of its text, so the QML binding can follow the language.
class KeyTable : public resources::IStringTable {
public:
    std::string getString(const resources::StringResource& resource,
                          const std::vector<std::string>&) const override {
        return std::string(resource.key);
    }
};

}  // namespace

QString DialogRules::addQuickItem(const QString& text, const QString& item) const {
    return qt(ManualInputText::addQuickItem(utf8(text), utf8(item)));
}

QString DialogRules::limitLength(const QString& text, int maxLength) const {
    // size() counts UTF-16 units. A text of 3 units with a limit of 5 returns as it is, without
    // the trip through UTF-8.
    if (text.size() <= maxLength) return text;
    return qt(ManualInputText::limitLength(utf8(text), maxLength));
}

bool DialogRules::isBlank(const QString& text) const {
    return utility::isBlank(utf8(text));
}

QString DialogRules::trim(const QString& text) const {
    return qt(std::string(utility::trim(utf8(text))));
}

QString DialogRules::valueOrNull(const QVariant& text) const {
    std::optional<std::string> value;
    // An invalid or null variant leaves the optional empty, so the core can tell an absent value
    // from an empty text.
    if (text.isValid() && !text.isNull()) value = utf8(text.toString());
    return qt(utility::getValueOrNull(value));
}

QVariantList DialogRules::locationRows(const QVariantList& locations, const QVariantList& highlightLocations,
                                       int width) const {
    const LocationGrid grid(locationsOf(locations), locationsOf(highlightLocations), width);
    QVariantList rows;
    qsizetype index = 0;
    for (const auto& row : grid.rows()) {
        QVariantList cells;
        for (const auto& cell : row) {
            // The index moves on only for cells that hold a location. With five locations in rows
            // of three, the second row takes maps 3 and 4, and a cell without a location gets an
            // invalid variant and leaves the index at 5.
            cells.append(QVariantMap{{"location", cell.location ? locations.at(index++) : QVariant()},
                                     {"highlight", cell.highlight}});
        }
        // Wrapped in a QVariant to nest the row; appending the bare list would add its cells one
        // by one to the outer list.
        rows.append(QVariant(cells));
    }
    return rows;
}

int DialogRules::columnCount(int width) const {
    return LocationGrid::columnCount(width);
}

QString DialogRules::timeToWaitLabelKey(const QString& name) const {
    models::TimeToWait duration{};
    // The name must match an enumerator exactly; otherwise the result is an empty string.
    if (!boost::describe::enum_from_string(utf8(name).c_str(), duration)) return {};
    return qt(models::getLabel(duration, KeyTable()));
}

}  // namespace tallyvane::ui
