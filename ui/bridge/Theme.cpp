#include "ui/bridge/Theme.h"

#include "core/views/theme/Theme.h"

#include <QColor>
#include <QVariantMap>

namespace tallyvane::ui {

namespace {
QString name(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
}  // namespace

QQmlPropertyMap* makeTheme(QObject* parent) {
    auto* theme = new QQmlPropertyMap(parent);
    for (const auto& color : views::theme::kColors)
        theme->insert(name(color.name), QColor::fromRgba(color.argb));
    for (const auto& dimension : views::theme::kDimensions)
        theme->insert(name(dimension.name), static_cast<double>(dimension.dp));
    QVariantMap iconSizes;
    for (const auto& icon : views::theme::kIconSizes)
        iconSizes.insert(name(icon.name),
                         QVariantMap{{"size", static_cast<double>(icon.size)},
                                     {"strokeWidth", static_cast<double>(icon.strokeWidth)}});
    theme->insert("iconSize", iconSizes);
    return theme;
}

}  // namespace tallyvane::ui
