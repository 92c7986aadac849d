#pragma once
// Reads back what QML hands an action in the form VariantConversion.h gives it: maps become records by
// member name (a missing member keeps its default), lists become lists, null an absent optional,
// enumeration names their constant (an unknown name keeps the default), 64-bit integers their text,
// instants ISO-8601 text. Pure functions; any thread.

#include "core/utility/Instant.h"
#include "core/utility/TypeTraits.h"

#include <boost/describe/enum.hpp>
#include <boost/describe/enum_from_string.hpp>
#include <boost/describe/members.hpp>
#include <boost/mp11/algorithm.hpp>

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace tallyvane::ui {

template <class T>
T fromVariant(const QVariant& value);

namespace variant_detail {

inline bool isNull(const QVariant& value) {
    return !value.isValid() || value.isNull() || value.typeId() == QMetaType::Nullptr;
}

}  // namespace variant_detail

template <class T>
T fromVariant(const QVariant& value) {
    using namespace variant_detail;
    if constexpr (std::is_same_v<T, bool>) {
        return value.toBool();
    } else if constexpr (std::is_enum_v<T>) {
        T result{};
        const std::string name = value.toString().toStdString();
        (void)boost::describe::enum_from_string(name.c_str(), result);
        return result;
    } else if constexpr (std::is_integral_v<T> && sizeof(T) > 4) {
        return static_cast<T>(value.toString().toLongLong());
    } else if constexpr (std::is_integral_v<T>) {
        // Colours come back as numbers wider than an int; the unsigned ones are read as such.
        if constexpr (std::is_unsigned_v<T>) return static_cast<T>(value.toULongLong());
        return static_cast<T>(value.toLongLong());
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(value.toDouble());
    } else if constexpr (std::is_same_v<T, std::string>) {
        return value.toString().toStdString();
    } else if constexpr (std::is_same_v<T, utility::Instant>) {
        return utility::parseIso8601(value.toString().toStdString()).value_or(utility::Instant{});
    } else if constexpr (utility::IsOptional<T>::value) {
        if (isNull(value)) return std::nullopt;
        return fromVariant<typename T::value_type>(value);
    } else if constexpr (utility::IsVector<T>::value) {
        T list;
        for (const QVariant& item : value.toList()) list.push_back(fromVariant<typename T::value_type>(item));
        return list;
    } else if constexpr (utility::IsStringMap<T>::value) {
        T map;
        const QVariantMap source = value.toMap();
        for (auto it = source.begin(); it != source.end(); ++it)
            map.emplace(it.key().toStdString(), fromVariant<typename T::mapped_type>(it.value()));
        return map;
    } else {
        static_assert(boost::describe::has_describe_members<T>::value, "a record is described");
        T record{};
        const QVariantMap source = value.toMap();
        boost::mp11::mp_for_each<boost::describe::describe_members<T, boost::describe::mod_public>>(
            [&](auto member) {
                auto found = source.find(QString::fromUtf8(member.name));
                if (found == source.end()) return;
                using Member = std::remove_cvref_t<decltype(record.*member.pointer)>;
                record.*member.pointer = fromVariant<Member>(found.value());
            });
        return record;
    }
}

}  // namespace tallyvane::ui
