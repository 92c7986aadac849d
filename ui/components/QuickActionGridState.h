#pragma once
// The quick-actions grid's own state for QML, as the `QuickActionGridState` element: the tiles it shows
// for the selected filter, whether the hidden-actions cell follows them, its column count for the window's
// width, and the complete lists a drag, a move action or a visibility toggle makes. The rules are the core's
// QuickActionGridModel; tiles come and go as the maps VariantConversion.h makes. GUI thread.

#include "core/views/quick_actions/QuickActionGridModel.h"
#include "core/views/quick_actions/QuickActionItem.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <vector>

namespace tallyvane::ui {

class QuickActionGridState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList items READ items WRITE setItems NOTIFY itemsChanged)
    Q_PROPERTY(bool editing READ editing WRITE setEditing NOTIFY editingChanged)
    Q_PROPERTY(bool showHidden READ showHidden WRITE setShowHidden NOTIFY showHiddenChanged)
    // A filter by name ("All", "Table", ...).
    Q_PROPERTY(
        QString selectedFilter READ selectedFilter WRITE setSelectedFilter NOTIFY selectedFilterChanged)
    Q_PROPERTY(double widthDp READ widthDp WRITE setWidthDp NOTIFY columnsChanged)
    Q_PROPERTY(QVariantList shownItems READ shownItems NOTIFY shownChanged)
    Q_PROPERTY(bool showsHiddenActionsCell READ showsHiddenActionsCell NOTIFY shownChanged)
    Q_PROPERTY(int columns READ columns NOTIFY columnsChanged)
    // The filter buttons in order: {name, color, labelKey}.
    Q_PROPERTY(QVariantList filters READ filters CONSTANT)

public:
    explicit QuickActionGridState(QObject* parent = nullptr);

    QVariantList items() const { return m_itemMaps; }
    void setItems(const QVariantList& items);
    bool editing() const { return m_editing; }
    void setEditing(bool editing);
    bool showHidden() const { return m_showHidden; }
    void setShowHidden(bool showHidden);
    QString selectedFilter() const;
    void setSelectedFilter(const QString& filter);
    double widthDp() const { return m_widthDp; }
    void setWidthDp(double widthDp);

    QVariantList shownItems() const { return m_shownMaps; }
    bool showsHiddenActionsCell() const;
    int columns() const;
    QVariantList filters() const;

    // The complete list after a drag of the cell at grid position `from` over the one at `to`; null when
    // either is not an action cell.
    Q_INVOKABLE QVariant moveByDrag(int from, int to) const;
    // The list after the accessibility moves of the shown cell at `index`; null: not performed.
    Q_INVOKABLE QVariant moveBefore(int index) const;
    Q_INVOKABLE QVariant moveAfter(int index) const;
    // The list with the shown cell at `index` shown or hidden the other way (logged); null out of range.
    Q_INVOKABLE QVariant toggleVisibility(int index) const;

signals:
    void itemsChanged();
    void editingChanged();
    void showHiddenChanged();
    void selectedFilterChanged();
    void shownChanged();
    void columnsChanged();

private:
    void refresh();

    std::vector<views::quick_actions::QuickActionItem> m_items;
    QVariantList m_itemMaps;
    bool m_editing = false;
    bool m_showHidden = false;
    views::quick_actions::QuickActionFilter m_selectedFilter = views::quick_actions::QuickActionFilter::All;
    double m_widthDp = 0;
    std::vector<views::quick_actions::QuickActionItem> m_shown;
    QVariantList m_shownMaps;
};

}  // namespace tallyvane::ui
