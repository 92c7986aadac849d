#pragma once
// A run of another list model's rows (from `first`, at most `length` of them) as a list model of its own with
// the same roles, following the source: a change inside the run is passed on for those rows alone, and a row
// that comes, goes or moves at or before the run's end makes the run show its rows anew. GUI thread only.

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>

namespace tallyvane::ui {

class ListSliceModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS

public:
    ListSliceModel(QAbstractItemModel& source, int first, int length, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    // Whether a row that comes or goes at `sourceRow` of the source changes what the run holds.
    bool reaches(int sourceRow) const { return sourceRow < m_first + m_length; }
    void beginRenewal();
    void endRenewal();
    void passOnChange(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);

    QPointer<QAbstractItemModel> m_source;
    const int m_first;
    const int m_length;
    bool m_renewing = false;
};

}  // namespace tallyvane::ui
