/*
 * Serves rows to views from the shown records, converting a role on its first read and caching it
 * in m_values, where the templates in the header look up which roles need a signal.
 */
#include "ui/bridge/KeyedListModel.h"

namespace tallyvane::ui {

KeyedListModel::KeyedListModel(QObject* parent) : QAbstractListModel(parent) {}

KeyedListModel::~KeyedListModel() = default;

int KeyedListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant KeyedListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const int column = role - Qt::UserRole;
    if (column < 0 || column >= m_roles.size()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    ReadValues& values = m_values[row];
    // Role UserRole + 2 is column 2 and so bit value 4.
    const std::uint64_t bit = std::uint64_t{1} << column;
    if (!(values.read & bit)) {
        if (values.values.isEmpty()) values.values.resize(m_roles.size());
        values.values[column] = m_shown->valueAt(row, static_cast<std::size_t>(column));
        values.read |= bit;
    }
    return values.values[column];
}

// Going through data() converts each role of the row and marks it as read, so later changes to any
// of them are compared and signalled.
QVariantMap KeyedListModel::get(int row) const {
    QVariantMap map;
    if (row < 0 || row >= count()) return map;
    for (auto it = m_roles.cbegin(); it != m_roles.cend(); ++it)
        map.insert(QString::fromUtf8(it.value()), data(index(row), it.key()));
    return map;
}

}  // namespace tallyvane::ui
