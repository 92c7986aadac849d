#pragma once
// Converts a described state record to what QML reads: records become maps by member name, lists become
// lists, an absent optional becomes null, enumerations their constant's name, 64-bit integers text (a
// JavaScript number cannot hold every one), instants ISO-8601 text. Pure functions; any thread.

#include "core/utility/Instant.h"
#include "core/utility/TypeTraits.h"

#include <boost/describe/enum.hpp>
#include <boost/describe/enum_to_string.hpp>
#include <boost/describe/members.hpp>
#include <boost/mp11/algorithm.hpp>

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tallyvane::ui {

namespace variant_detail {
using utility::IsOptional;
using utility::IsSharedList;
using utility::IsStringMap;
using utility::IsVector;
}  // namespace variant_detail

template <class T>
QVariant toVariant(const T& value);

// `skipped` names members left out (a list the adapter shows as a keyed model).
template <class T>
QVariantMap toVariantMap(const T& record, const std::vector<std::string_view>& skipped = {}) {
    static_assert(boost::describe::has_describe_members<T>::value, "a state record is described");
    QVariantMap map;
    boost::mp11::mp_for_each<boost::describe::describe_members<T, boost::describe::mod_public>>(
        [&](auto member) {
            for (std::string_view name : skipped)
                if (name == member.name) return;
            map.insert(QString::fromUtf8(member.name), toVariant(record.*member.pointer));
        });
    return map;
}

template <class T>
QVariant toVariant(const T& value) {
    using namespace variant_detail;
    if constexpr (std::is_same_v<T, bool>) {
        return QVariant(value);
    } else if constexpr (std::is_enum_v<T>) {
        static_assert(boost::describe::has_describe_enumerators<T>::value, "enumerations are described");
        return QString::fromUtf8(boost::describe::enum_to_string(value, ""));
    } else if constexpr (std::is_integral_v<T> && sizeof(T) > 4) {
        return QString::number(value);
    } else if constexpr (std::is_integral_v<T>) {
        return QVariant(static_cast<int>(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        return QVariant(static_cast<double>(value));
    } else if constexpr (std::is_same_v<T, std::string>) {
        return QString::fromStdString(value);
    } else if constexpr (std::is_same_v<T, utility::Instant>) {
        return QString::fromStdString(utility::formatIso8601(value));
    } else if constexpr (IsOptional<T>::value) {
        return value ? toVariant(*value) : QVariant::fromValue(nullptr);
    } else if constexpr (IsVector<T>::value || IsSharedList<T>::value) {
        QVariantList list;
        list.reserve(static_cast<qsizetype>(value.size()));
        for (const auto& item : value) list.append(toVariant(item));
        return list;
    } else if constexpr (IsStringMap<T>::value) {
        QVariantMap map;
        for (const auto& [key, item] : value) map.insert(QString::fromStdString(key), toVariant(item));
        return map;
    } else {
        return toVariantMap(value);
    }
}

}  // namespace tallyvane::ui
