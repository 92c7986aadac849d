#pragma once
// A list model laid out in rows of `columns` entries, for a ListView that makes only the rows in sight: one
// row per `columns` rows of the source (the last one maybe shorter), each offering its entries as a list
// model of their own (role `entries`, a ListSliceModel made when the row is first read). Rows come and go at
// the end as the source grows and shrinks. GUI thread only.

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QPointer>

#include <vector>

namespace tallyvane::ui {

class ListSliceModel;

class GridRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS

public:
    GridRowsModel(QAbstractItemModel& source, int columns, QObject* parent = nullptr);
    ~GridRowsModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    int rowsForSource() const;
    void followSourceCount();

    QPointer<QAbstractItemModel> m_source;
    const int m_columns;
    int m_rows = 0;
    mutable std::vector<QPointer<ListSliceModel>> m_entries;
};

}  // namespace tallyvane::ui
