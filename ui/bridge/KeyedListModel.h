#pragma once
// A list member of a state record as a list model for QML: one row per record, keyed by the record's id
// (and its occurrence among equal ids, so repeated ids stay distinct rows). Each new list is diffed against
// the shown one: rows that left are removed, rows that stayed are moved into place, new rows are inserted,
// and dataChanged is emitted only for rows whose record differs (==), naming only the roles whose value
// changed. Each role of a row is converted for QML when first read and then again only when its member
// changes, so a poll keeps the scroll position and re-evaluates no binding whose role did not change, and
// the rows and roles no view reached cost no conversion; an equal list emits nothing at all. A change to a
// role no view has read of a row that was read is not signalled: nothing shows it, and a view that asks
// later reads the new value. Roles are the record's described members, by name. GUI thread only.

#include "ui/bridge/VariantConversion.h"

#include <boost/describe/members.hpp>
#include <boost/mp11/algorithm.hpp>

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tallyvane::ui {

class KeyedListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit KeyedListModel(QObject* parent = nullptr);
    ~KeyedListModel() override;

    // Shows `records`, keyed by `keyOf(record)` (anything std::string can be made from).
    template <class Record, class KeyOf>
    void setRecords(const std::vector<Record>& records, KeyOf keyOf);
    // Shows `records` when the caller knows that only the rows at `changedRows` (ascending) can differ from
    // the shown ones: only those are compared, so a long list with one changed row costs one row. A list of
    // another length, or a changed row with another key, is shown as setRecords shows it.
    template <class Record, class KeyOf>
    void setChangedRecords(const std::vector<Record>& records, const std::vector<std::size_t>& changedRows,
                           KeyOf keyOf);

    int count() const { return static_cast<int>(m_keys.size()); }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override { return m_roles; }
    // The row's roles as a map (for a delegate that needs the whole record), or empty out of range.
    Q_INVOKABLE QVariantMap get(int row) const;

signals:
    void countChanged();

private:
    // The records shown, in row order, behind a type-erased handle so the QObject needs no template.
    struct Shown {
        virtual ~Shown() = default;
        virtual const std::type_info& type() const = 0;
        virtual QVariant valueAt(std::size_t row, std::size_t column) const = 0;
    };
    template <class Record>
    struct ShownOf : Shown {
        std::vector<Record> records;
        const std::type_info& type() const override { return typeid(Record); }
        QVariant valueAt(std::size_t row, std::size_t column) const override {
            return valueOf(records[row], column);
        }
    };
    // A row's roles as views read them: `read` has a bit for each role converted into `values`.
    struct ReadValues {
        QVariantList values;
        std::uint64_t read = 0;
    };

    template <class Record>
    static QVariant valueOf(const Record& record, std::size_t column);
    // Shows next[row] for every row in [from, to) whose record differs, one signal per run of changed rows.
    template <class Record>
    void updateChangedRows(std::vector<Record>& shown, const std::vector<Record>& next, std::size_t from,
                           std::size_t to);
    template <class Record>
    static QHash<int, QByteArray> rolesOf();

    std::vector<QString> m_keys;
    // Each row's roles as views last read them; none until a view reads the row.
    mutable std::vector<ReadValues> m_values;
    QHash<int, QByteArray> m_roles;
    std::unique_ptr<Shown> m_shown;
};

template <class Record>
QVariant KeyedListModel::valueOf(const Record& record, std::size_t column) {
    using Members = boost::describe::describe_members<Record, boost::describe::mod_public>;
    return boost::mp11::mp_with_index<boost::mp11::mp_size<Members>::value>(column, [&](auto i) {
        return toVariant(record.*boost::mp11::mp_at_c<Members, decltype(i)::value>::pointer);
    });
}

template <class Record>
QHash<int, QByteArray> KeyedListModel::rolesOf() {
    QHash<int, QByteArray> roles;
    int role = Qt::UserRole;
    boost::mp11::mp_for_each<boost::describe::describe_members<Record, boost::describe::mod_public>>(
        [&](auto member) { roles.insert(role++, QByteArray(member.name)); });
    return roles;
}

template <class Record>
void KeyedListModel::updateChangedRows(std::vector<Record>& shown, const std::vector<Record>& next,
                                       std::size_t from, std::size_t to) {
    const std::size_t rows = to;
    for (std::size_t row = from; row < rows;) {
        if (shown[row] == next[row]) {
            ++row;
            continue;
        }
        std::size_t end = row;
        QList<int> changedRoles;
        bool unread = false;
        for (; end < rows && !(shown[end] == next[end]); ++end) {
            ReadValues& before = m_values[end];
            // A row no view has read stays unconverted; the signal then names every role.
            if (before.read == 0) {
                unread = true;
                shown[end] = next[end];
                continue;
            }
            // Only the members that differ and were read are converted again: a countdown tick changes one
            // text of a row whose task is a whole record, and a card's rows that its view takes from a list
            // of their own are never converted.
            qsizetype column = 0;
            boost::mp11::mp_for_each<boost::describe::describe_members<Record, boost::describe::mod_public>>(
                [&](auto member) {
                    const int role = Qt::UserRole + static_cast<int>(column);
                    const bool read = (before.read >> column) & 1U;
                    if (read && !(shown[end].*member.pointer == next[end].*member.pointer)) {
                        QVariant value = toVariant(next[end].*member.pointer);
                        if (value != before.values[column]) {
                            before.values[column] = std::move(value);
                            if (!changedRoles.contains(role)) changedRoles.append(role);
                        }
                    }
                    ++column;
                });
            shown[end] = next[end];
        }
        const QModelIndex first = index(static_cast<int>(row));
        const QModelIndex last = index(static_cast<int>(end - 1));
        if (unread) Q_EMIT dataChanged(first, last);
        // Records can differ where what QML reads does not (values that convert alike): nothing to draw.
        else if (!changedRoles.isEmpty())
            Q_EMIT dataChanged(first, last, changedRoles);
        row = end;
    }
}

template <class Record, class KeyOf>
void KeyedListModel::setRecords(const std::vector<Record>& next, KeyOf keyOf) {
    static_assert(boost::describe::has_describe_members<Record>::value, "a listed record is described");
    static_assert(
        boost::mp11::mp_size<boost::describe::describe_members<Record, boost::describe::mod_public>>::value <=
            64,
        "a row's read roles are bits of one word");
    if (m_shown && m_shown->type() == typeid(Record)) {
        // The usual poll: the same ids in the same order, so no row comes, goes or moves.
        auto& shown = static_cast<ShownOf<Record>&>(*m_shown).records;
        bool sameIds = shown.size() == next.size();
        for (std::size_t row = 0; sameIds && row < next.size(); ++row)
            sameIds = std::string_view(keyOf(shown[row])) == std::string_view(keyOf(next[row]));
        if (sameIds) {
            updateChangedRows(shown, next, 0, next.size());
            return;
        }
    }
    // The wanted keys: the id, and for a repeated id its occurrence.
    std::vector<QString> wanted;
    wanted.reserve(next.size());
    std::unordered_map<std::string, int> occurrences;
    for (const Record& record : next) {
        std::string id(keyOf(record));
        const int seen = occurrences[id]++;
        QString key = QString::fromStdString(id);
        if (seen > 0) key += QChar(0x1F) + QString::number(seen);
        wanted.push_back(std::move(key));
    }

    if (!m_shown || m_shown->type() != typeid(Record)) {
        // The first list (or one of another record type) replaces everything at once.
        beginResetModel();
        m_roles = rolesOf<Record>();
        auto fresh = std::make_unique<ShownOf<Record>>();
        fresh->records = next;
        m_shown = std::move(fresh);
        m_keys = std::move(wanted);
        m_values.assign(next.size(), ReadValues());
        endResetModel();
        Q_EMIT countChanged();
        return;
    }
    auto& shown = static_cast<ShownOf<Record>&>(*m_shown).records;
    const int countBefore = count();
    QSet<QString> wantedKeys;
    wantedKeys.reserve(static_cast<qsizetype>(wanted.size()));
    for (const QString& key : wanted) wantedKeys.insert(key);

    // 1. Rows whose key is gone, from the end so the indexes of the rest hold; one signal per run.
    for (int row = count() - 1; row >= 0;) {
        if (wantedKeys.contains(m_keys[static_cast<std::size_t>(row)])) {
            --row;
            continue;
        }
        int first = row;
        while (first > 0 && !wantedKeys.contains(m_keys[static_cast<std::size_t>(first - 1)])) --first;
        beginRemoveRows({}, first, row);
        m_keys.erase(m_keys.begin() + first, m_keys.begin() + row + 1);
        m_values.erase(m_values.begin() + first, m_values.begin() + row + 1);
        shown.erase(shown.begin() + first, shown.begin() + row + 1);
        endRemoveRows();
        row = first - 1;
    }

    // 2. The rows that stay, moved into the order they have in the new list.
    std::vector<QString> staying;
    staying.reserve(m_keys.size());
    {
        QSet<QString> present;
        present.reserve(static_cast<qsizetype>(m_keys.size()));
        for (const QString& key : m_keys) present.insert(key);
        for (const QString& key : wanted)
            if (present.contains(key)) staying.push_back(key);
    }
    for (std::size_t target = 0; target < staying.size(); ++target) {
        if (m_keys[target] == staying[target]) continue;
        std::size_t from = target + 1;
        while (m_keys[from] != staying[target]) ++from;
        const int source = static_cast<int>(from);
        beginMoveRows({}, source, source, {}, static_cast<int>(target));
        std::rotate(m_keys.begin() + static_cast<std::ptrdiff_t>(target), m_keys.begin() + source,
                    m_keys.begin() + source + 1);
        std::rotate(m_values.begin() + static_cast<std::ptrdiff_t>(target), m_values.begin() + source,
                    m_values.begin() + source + 1);
        std::rotate(shown.begin() + static_cast<std::ptrdiff_t>(target), shown.begin() + source,
                    shown.begin() + source + 1);
        endMoveRows();
    }

    // 3. New rows, one signal per run, then 4. rows whose record changed, one signal per run.
    for (std::size_t row = 0; row < wanted.size();) {
        if (row < m_keys.size() && m_keys[row] == wanted[row]) {
            ++row;
            continue;
        }
        // The rows kept are in order now, so every wanted key before the next kept one is new.
        std::size_t end = row;
        while (end < wanted.size() && (row >= m_keys.size() || wanted[end] != m_keys[row])) ++end;
        beginInsertRows({}, static_cast<int>(row), static_cast<int>(end - 1));
        for (std::size_t i = row; i < end; ++i) {
            const auto at = static_cast<std::ptrdiff_t>(i);
            m_keys.insert(m_keys.begin() + at, wanted[i]);
            m_values.insert(m_values.begin() + at, ReadValues());
            shown.insert(shown.begin() + at, next[i]);
        }
        endInsertRows();
        row = end;
    }
    updateChangedRows(shown, next, 0, next.size());
    if (count() != countBefore) Q_EMIT countChanged();
}

template <class Record, class KeyOf>
void KeyedListModel::setChangedRecords(const std::vector<Record>& next,
                                       const std::vector<std::size_t>& changedRows, KeyOf keyOf) {
    bool sameKeys = m_shown && m_shown->type() == typeid(Record) &&
                    static_cast<ShownOf<Record>&>(*m_shown).records.size() == next.size();
    for (std::size_t i = 0; sameKeys && i < changedRows.size(); ++i) {
        const std::size_t row = changedRows[i];
        sameKeys = row < next.size() &&
                   std::string_view(keyOf(static_cast<ShownOf<Record>&>(*m_shown).records[row])) ==
                       std::string_view(keyOf(next[row]));
    }
    if (!sameKeys) {
        setRecords(next, keyOf);
        return;
    }
    auto& shown = static_cast<ShownOf<Record>&>(*m_shown).records;
    // One pass per run of adjacent rows, so a run still sends one signal.
    for (std::size_t i = 0; i < changedRows.size();) {
        std::size_t last = i;
        while (last + 1 < changedRows.size() && changedRows[last + 1] == changedRows[last] + 1) ++last;
        updateChangedRows(shown, next, changedRows[i], changedRows[last] + 1);
        i = last + 1;
    }
}

}  // namespace tallyvane::ui
