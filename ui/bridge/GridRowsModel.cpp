/*
 * Groups a flat source model into rows and keeps only a row count and lazily made slices, no entry
 * data. The count is taken at construction and again after each insert, removal or reset of the
 * source; the difference is then signalled as rows added or removed at the end.
 */
#include "ui/bridge/GridRowsModel.h"

#include "ui/bridge/ListSliceModel.h"

#include <QQmlEngine>

#include <algorithm>

namespace tallyvane::ui {

namespace {

constexpr int kEntriesRole = Qt::UserRole;

}  // namespace

// A column count below 1 becomes 1, which keeps the divisions in rowsForSource valid.
GridRowsModel::GridRowsModel(QAbstractItemModel& source, int columns, QObject* parent)
    : QAbstractListModel(parent), m_source(&source), m_columns(std::max(1, columns)) {
    m_rows = rowsForSource();
    for (auto done : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(&source, done, this, &GridRowsModel::followSourceCount);
    connect(&source, &QAbstractItemModel::modelReset, this, &GridRowsModel::followSourceCount);
}

GridRowsModel::~GridRowsModel() = default;

int GridRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

QVariant GridRowsModel::data(const QModelIndex& index, int role) const {
    if (role != kEntriesRole ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || !m_source)
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    if (m_entries.size() <= row) m_entries.resize(row + 1);
    QPointer<ListSliceModel>& entries = m_entries[row];
    if (!entries) {
        // With 3 columns, row 2 gets the slice that starts at source row 6. The slice is kept, so
        // later reads of the row return the same object.
        entries = new ListSliceModel(*m_source, index.row() * m_columns, m_columns,
                                     const_cast<GridRowsModel*>(this));
        // Read by the row's delegate, yet this model's to delete.
        QQmlEngine::setObjectOwnership(entries, QQmlEngine::CppOwnership);
    }
    return QVariant::fromValue<QObject*>(entries.data());
}

QHash<int, QByteArray> GridRowsModel::roleNames() const {
    return {{kEntriesRole, "entries"}};
}

int GridRowsModel::rowsForSource() const {
    // Rounds up: 7 entries in 3 columns give (7 + 2) / 3 = 3 rows. A source that has been deleted
    // counts as empty.
    return m_source ? (m_source->rowCount() + m_columns - 1) / m_columns : 0;
}

void GridRowsModel::followSourceCount() {
    const int rows = rowsForSource();
    if (rows > m_rows) {
        // The last index is inclusive: growing from 3 rows to 5 announces rows 3 to 4. An
        // unchanged row count signals nothing here.
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows({}, rows, m_rows - 1);
        m_rows = rows;
        // A removed row's entries go once its delegate has let go of them.
        for (std::size_t row = static_cast<std::size_t>(rows); row < m_entries.size(); ++row)
            if (m_entries[row]) m_entries[row]->deleteLater();
        if (m_entries.size() > static_cast<std::size_t>(rows))
            m_entries.resize(static_cast<std::size_t>(rows));
        endRemoveRows();
    }
}

}  // namespace tallyvane::ui
