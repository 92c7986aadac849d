/*
 * Shows a window onto a source model by shifting row numbers by `m_first`; no rows are copied, so
 * counts, data and roles are read from the source on demand. Source signals drive it: an about-to
 * signal that can touch the window opens a model reset, and the matching done signal closes it.
 * `m_renewing` pairs the two, so each reset is opened and closed once. Plain data changes skip the
 * reset and are translated into window rows.
 */
#include "ui/bridge/ListSliceModel.h"

#include <algorithm>

namespace tallyvane::ui {

ListSliceModel::ListSliceModel(QAbstractItemModel& source, int first, int length, QObject* parent)
    : QAbstractListModel(parent), m_source(&source), m_first(first), m_length(length) {
    connect(&source, &QAbstractItemModel::dataChanged, this, &ListSliceModel::passOnChange);
    connect(&source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int start, int) {
                // With first 3 and length 5, an insertion at row 7 resets the window, while one at
                // row 8 lies past its end and is ignored.
                if (reaches(start)) beginRenewal();
            });
    connect(&source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int start, int) {
                if (reaches(start)) beginRenewal();
            });
    connect(&source, &QAbstractItemModel::rowsAboutToBeMoved, this,
            [this](const QModelIndex&, int start, int, const QModelIndex&, int destination) {
                // A move shifts the rows between its two ends, so the lower end decides: moving
                // row 10 to 2 shifts a window that starts at 3.
                if (reaches(std::min(start, destination))) beginRenewal();
            });
    connect(&source, &QAbstractItemModel::modelAboutToBeReset, this, &ListSliceModel::beginRenewal);
    connect(&source, &QAbstractItemModel::layoutAboutToBeChanged, this, &ListSliceModel::beginRenewal);
    // These two signals share one signature and fit in one list; rowsMoved has another and needs
    // its own connect.
    for (auto done : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(&source, done, this, &ListSliceModel::endRenewal);
    connect(&source, &QAbstractItemModel::rowsMoved, this, &ListSliceModel::endRenewal);
    connect(&source, &QAbstractItemModel::modelReset, this, &ListSliceModel::endRenewal);
    connect(&source, &QAbstractItemModel::layoutChanged, this, &ListSliceModel::endRenewal);
}

int ListSliceModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !m_source) return 0;
    // With first 3 and length 5, a source of 20 rows gives 5, one of 6 gives 3, and one of 2 gives
    // -1, clamped to 0.
    return std::clamp(m_source->rowCount() - m_first, 0, m_length);
}

QVariant ListSliceModel::data(const QModelIndex& index, int role) const {
    // This also covers a destroyed source: rowCount() is then 0, no index passes, and `m_source`
    // is not dereferenced below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    return m_source->data(m_source->index(m_first + index.row(), 0), role);
}

QHash<int, QByteArray> ListSliceModel::roleNames() const {
    return m_source ? m_source->roleNames() : QHash<int, QByteArray>();
}

void ListSliceModel::beginRenewal() {
    if (m_renewing) return;
    m_renewing = true;
    beginResetModel();
}

void ListSliceModel::endRenewal() {
    // Done signals arrive for changes past the window too; those opened no reset, so there is none
    // to close.
    if (!m_renewing) return;
    m_renewing = false;
    endResetModel();
}

void ListSliceModel::passOnChange(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                  const QList<int>& roles) {
    // With first 3 and length 5, a change of source rows 1 to 4 becomes rows 0 to 1. One of rows 0
    // to 1 gives top 0 and bottom -2, and is dropped.
    const int top = std::max(topLeft.row(), m_first) - m_first;
    const int bottom = std::min(bottomRight.row() - m_first, rowCount() - 1);
    if (top > bottom) return;
    Q_EMIT dataChanged(index(top), index(bottom), roles);
}

}  // namespace tallyvane::ui
