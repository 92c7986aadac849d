/*
 * Keeps the grid's inputs and derives the shown tiles from them. The setters ignore an equal
 * value; a change of items, editing, hidden flag or filter is stored, announced and then passed
 * through refresh(), which asks QuickActionGridModel for the new list. Tiles are held twice, as
 * core items for the rules and as maps for QML. The move and toggle methods change nothing here:
 * their result takes effect once it is handed to setItems().
 */
#include "ui/components/QuickActionGridState.h"

#include "core/platform/ScreenWidth.h"
#include "ui/bridge/VariantConversion.h"
#include "ui/bridge/VariantReading.h"

#include <QColor>
#include <QVariantMap>

namespace tallyvane::ui {

namespace {

using views::quick_actions::QuickActionFilter;
using views::quick_actions::QuickActionGridModel;
using views::quick_actions::QuickActionItem;

// Null rather than an empty list, so QML can tell a refused action from a result without tiles.
QVariant listOrNull(const std::optional<std::vector<QuickActionItem>>& list) {
    return list ? toVariant(*list) : QVariant::fromValue(nullptr);
}

}  // namespace

QuickActionGridState::QuickActionGridState(QObject* parent) : QObject(parent) {}

void QuickActionGridState::setItems(const QVariantList& items) {
    if (items == m_itemMaps) return;
    m_itemMaps = items;
    m_items = fromVariant<std::vector<QuickActionItem>>(QVariant(items));
    Q_EMIT itemsChanged();
    refresh();
}

void QuickActionGridState::setEditing(bool editing) {
    if (editing == m_editing) return;
    m_editing = editing;
    Q_EMIT editingChanged();
    refresh();
}

void QuickActionGridState::setShowHidden(bool showHidden) {
    if (showHidden == m_showHidden) return;
    m_showHidden = showHidden;
    Q_EMIT showHiddenChanged();
    refresh();
}

QString QuickActionGridState::selectedFilter() const {
    return toVariant(m_selectedFilter).toString();
}

void QuickActionGridState::setSelectedFilter(const QString& filter) {
    const QuickActionFilter chosen = fromVariant<QuickActionFilter>(filter);
    if (chosen == m_selectedFilter) return;
    m_selectedFilter = chosen;
    Q_EMIT selectedFilterChanged();
    refresh();
}

void QuickActionGridState::setWidthDp(double widthDp) {
    if (widthDp == m_widthDp) return;
    m_widthDp = widthDp;
    // The width affects only the column count, so the shown tiles are not rebuilt; the signal
    // serves both `widthDp` and `columns`.
    Q_EMIT columnsChanged();
}

bool QuickActionGridState::showsHiddenActionsCell() const {
    return QuickActionGridModel::showsHiddenActionsCell(m_items, m_editing, m_selectedFilter);
}

int QuickActionGridState::columns() const {
    return QuickActionGridModel::columnCount(platform::getScreenWidthDp(m_widthDp));
}

QVariantList QuickActionGridState::filters() const {
    QVariantList filters;
    for (QuickActionFilter filter : views::quick_actions::kQuickActionFilters) {
        const auto& key = views::quick_actions::labelKey(filter);
        // The label key is copied with its explicit size, so it need not end in a zero byte.
        filters.append(QVariantMap{
            {"name", toVariant(filter)},
            {"color", QColor::fromRgba(views::quick_actions::color(filter))},
            {"labelKey", QString::fromUtf8(key.key.data(), static_cast<qsizetype>(key.key.size()))}});
    }
    return filters;
}

QVariant QuickActionGridState::moveByDrag(int from, int to) const {
    return listOrNull(QuickActionGridModel::moveByDrag(m_items, from, to));
}

QVariant QuickActionGridState::moveBefore(int index) const {
    // The index counts the cells on screen, hence m_shown and not m_items.
    return listOrNull(QuickActionGridModel::moveBefore(m_shown, index));
}

QVariant QuickActionGridState::moveAfter(int index) const {
    return listOrNull(QuickActionGridModel::moveAfter(m_shown, index));
}

QVariant QuickActionGridState::toggleVisibility(int index) const {
    return listOrNull(QuickActionGridModel::toggleVisibility(m_shown, index));
}

void QuickActionGridState::refresh() {
    auto shown = QuickActionGridModel::shownItems(m_items, m_editing, m_showHidden, m_selectedFilter);
    // With the same tiles the maps are kept, but the signal is still sent:
    // `showsHiddenActionsCell` shares it and depends on the editing flag and the filter, which may
    // have changed alone. An empty map list always takes the path below.
    if (shown == m_shown && !m_shownMaps.isEmpty()) {
        Q_EMIT shownChanged();
        return;
    }
    m_shown = std::move(shown);
    m_shownMaps = toVariant(m_shown).toList();
    Q_EMIT shownChanged();
}

}  // namespace tallyvane::ui
