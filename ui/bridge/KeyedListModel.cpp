#include "ui/bridge/KeyedListModel.h"

namespace tallyvane::ui {

KeyedListModel::KeyedListModel(QObject* parent) : QAbstractListModel(parent) {}

KeyedListModel::~KeyedListModel() = default;

int KeyedListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant KeyedListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const auto row = static_cast<std::size_t>(index.row());
    QVariantList& values = m_values[row];
    if (values.isEmpty()) values = m_shown->valuesAt(row);
    const int column = role - Qt::UserRole;
    return column >= 0 && column < values.size() ? values[column] : QVariant();
}

QVariantMap KeyedListModel::get(int row) const {
    QVariantMap map;
    if (row < 0 || row >= count()) return map;
    for (auto it = m_roles.cbegin(); it != m_roles.cend(); ++it)
        map.insert(QString::fromUtf8(it.value()), data(index(row), it.key()));
    return map;
}

}  // namespace tallyvane::ui
