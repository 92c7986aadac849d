#pragma once
// How an enumeration travels in JSON. Each enumeration declares, beside its BOOST_DESCRIBE_ENUM,
//   constexpr utility::JsonEnumForm<E> jsonEnumForm(E) { return {"qualified.Name", E::Fallback}; }
// A fallback constant selects the lenient form (any letter case, unknown names read as the fallback);
// without one only the exact name reads. Immutable; safe from any thread.

#include <boost/describe/enum.hpp>
#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>

#include <optional>
#include <string_view>
#include <vector>

namespace tallyvane::utility {

template <class E>
struct JsonEnumForm {
    std::string_view serialName;
    std::optional<E> fallback = std::nullopt;
};

template <class E>
concept JsonEnum = std::is_enum_v<E> && boost::describe::has_describe_enumerators<E>::value && requires(E e) {
    { jsonEnumForm(e) } -> std::same_as<JsonEnumForm<E>>;
};

template <class E>
concept FallbackJsonEnum = JsonEnum<E> &&(jsonEnumForm(E{}).fallback.has_value());

inline bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// The constant's name exactly as declared.
template <JsonEnum E>
std::string_view enumName(E value) {
    std::string_view name = "";
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto D) {
        if (D.value == value) name = D.name;
    });
    return name;
}

// All constants in declaration order.
template <JsonEnum E>
const std::vector<E>& enumValues() {
    static const std::vector<E> values = [] {
        std::vector<E> all;
        boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>(
            [&](auto D) { all.push_back(D.value); });
        return all;
    }();
    return values;
}

// The constant of an exact name (letter case counts).
template <JsonEnum E>
std::optional<E> enumFromName(std::string_view name) {
    std::optional<E> found;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto D) {
        if (!found && name == D.name) found = D.value;
    });
    return found;
}

// The first constant, in declaration order, whose name matches without regard to letter case.
template <JsonEnum E>
std::optional<E> enumFromNameIgnoreCase(std::string_view name) {
    std::optional<E> found;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto D) {
        if (!found && equalsIgnoreCase(name, D.name)) found = D.value;
    });
    return found;
}

}  // namespace tallyvane::utility
