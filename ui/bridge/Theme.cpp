/*
 * Gathers the core's colours, dimensions and icon sizes into one property map for QML. The caller
 * owns the map when it passes no parent.
 */
#include "ui/bridge/Theme.h"

#include "core/views/theme/Theme.h"

#include <QColor>
#include <QVariantHash>
#include <QVariantMap>

namespace tallyvane::ui {

namespace {
QString name(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
}  // namespace

QQmlPropertyMap* makeTheme(QObject* parent) {
    QVariantHash values;
    // fromRgba keeps the alpha byte, which QColor's plain QRgb constructor ignores.
    for (const auto& color : views::theme::kColors)
        values.insert(name(color.name), QColor::fromRgba(color.argb));
    for (const auto& dimension : views::theme::kDimensions)
        values.insert(name(dimension.name), static_cast<double>(dimension.dp));
    QVariantMap iconSizes;
    for (const auto& icon : views::theme::kIconSizes)
        iconSizes.insert(name(icon.name),
                         QVariantMap{{"size", static_cast<double>(icon.size)},
                                     {"strokeWidth", static_cast<double>(icon.strokeWidth)}});
    // Colours, dimensions and this key share one namespace; a later insert replaces an earlier
    // value of the same name.
    values.insert("iconSize", iconSizes);
    auto* theme = new QQmlPropertyMap(parent);
    // All at once: the map rebuilds its type for every insert.
    theme->insert(values);
    return theme;
}

}  // namespace tallyvane::ui
