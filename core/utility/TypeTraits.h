#pragma once
// The shapes of value the generic converters (JSON, text form, QML maps) tell apart.

#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace tallyvane::utility {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// An immutable shared list (SharedList.h), read as the vector it holds.
template <class T>
struct IsSharedList : std::false_type {};

template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};

template <class T>
struct IsStringMap : std::false_type {};
template <class V, class C, class A>
struct IsStringMap<std::map<std::string, V, C, A>> : std::true_type {};

}  // namespace tallyvane::utility
