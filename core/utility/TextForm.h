/*
 * Picks the text of a value at compile time from its type and appends it to a single growing
 * string. toText starts that string and hands it to appendText, which calls itself for what an
 * optional, list or map holds. Described records go through appendRecord, which writes the member
 * names and calls back into appendText for the values. Masking is decided in appendRecord before a
 * value is converted, so the text of a masked member is never built.
 */
#pragma once
// The text form of records for log lines: "Name(a=1, b=text, c=null)", members in declaration order,
// nested records in their own text form, instants as ISO-8601, enumerations by name, lists "[x, y]".
// A record can list members whose values must never reach a log line:
//   static constexpr std::array<std::string_view, N> kSecretFields{...};
// they print as kTextMask. A record with a form of its own declares `std::string textForm() const`.
// Pure functions; safe from any thread.

#include "core/utility/Instant.h"
#include "core/utility/JsonEnum.h"
#include "core/utility/TypeTraits.h"

#include <boost/describe/members.hpp>
#include <boost/mp11/algorithm.hpp>

#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tallyvane::utility {

inline constexpr std::string_view kTextMask = "****";

namespace text_detail {

using utility::IsMap;
using utility::IsOptional;
using utility::IsSharedList;
using utility::IsVector;

template <class T>
concept DescribedRecord = boost::describe::has_describe_members<T>::value;

template <class T>
std::string_view recordName() {
    // The part after the last dot is kept, so "a.b.Task" gives "Task", and a name without a dot is
    // used whole. The view points into T::kSerialName; nothing is copied.
    if constexpr (requires { T::kSerialName; }) {
        std::string_view serial = T::kSerialName;
        auto dot = serial.rfind('.');
        return dot == std::string_view::npos ? serial : serial.substr(dot + 1);
    } else {
        return "Record";
    }
}

template <class T>
constexpr bool isSecret(std::string_view name) {
    // An entry counts only when it equals the described member name exactly, case included. The
    // list covers T's own members; a nested record is checked against its own list.
    if constexpr (requires { T::kSecretFields; }) {
        for (std::string_view secret : T::kSecretFields)
            if (secret == name) return true;
    }
    return false;
}

// Whole numbers keep a ".0" so that a floating-point value never reads like an integer.
inline void appendDouble(std::string& out, double value) {
    // Handled first because to_chars writes "nan" and "inf", which hold neither a "." nor an "e"
    // and would get ".0" appended below.
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-Infinity" : "Infinity";
        return;
    }
    char buffer[64];
    // Without a precision to_chars writes the shortest digits that read back as the same double,
    // which always fit in 64 bytes, so `ec` needs no check.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    out += text;
    // 3.0 comes out as "3" and becomes "3.0"; "0.25" and "1e+30" already read as floating point
    // and stay as they are.
    if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

// Declared ahead because appendRecord and appendText call each other; for a member of a built-in
// type such as int, only a declaration seen before appendRecord is found.
template <class T>
void appendText(std::string& out, const T& value);

template <DescribedRecord T>
void appendRecord(std::string& out, const T& record) {
    out += recordName<T>();
    out += '(';
    bool first = true;
    // Visits the public members described for T itself; private and inherited ones do not appear
    // in the text.
    boost::mp11::mp_for_each<boost::describe::describe_members<T, boost::describe::mod_public>>(
        [&](auto member) {
            if (!first) out += ", ";
            first = false;
            out += member.name;
            out += '=';
            const auto& field = record.*member.pointer;
            // Comes before the secret test, so an absent secret prints as null and only a present
            // one as the mask. The log thus still shows whether it was set.
            if constexpr (IsOptional<std::remove_cvref_t<decltype(field)>>::value) {
                if (!field) {
                    out += "null";
                    return;
                }
            }
            if (isSecret<T>(member.name))
                out += kTextMask;
            else
                appendText(out, field);
        });
    out += ')';
}

template <class T>
void appendText(std::string& out, const T& value) {
    // The order of the branches matters, as the first match wins. A type with textForm() never
    // reaches appendRecord, so its kSecretFields is not consulted and textForm() itself must leave
    // secrets out.
    if constexpr (requires {
                      { value.textForm() } -> std::convertible_to<std::string>;
                  }) {
        out += value.textForm();
    } else if constexpr (std::is_same_v<T, bool>) {
        // Tested ahead of the integers: bool is an integral type too and would otherwise print as
        // 1 or 0.
        out += value ? "true" : "false";
    } else if constexpr (std::is_integral_v<T>) {
        out += std::to_string(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        appendDouble(out, static_cast<double>(value));
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        // Written without quotes or escapes, so a text holding ", " looks like two entries; the
        // result is for reading, not for parsing back.
        out += std::string_view(value);
    } else if constexpr (JsonEnum<T>) {
        out += enumName(value);
    } else if constexpr (std::is_same_v<T, Instant>) {
        out += formatIso8601(value);
    } else if constexpr (IsOptional<T>::value) {
        if (value)
            appendText(out, *value);
        else
            out += "null";
    } else if constexpr (IsVector<T>::value || IsSharedList<T>::value) {
        out += '[';
        bool first = true;
        for (const auto& element : value) {
            if (!first) out += ", ";
            first = false;
            appendText(out, element);
        }
        out += ']';
    } else if constexpr (IsMap<T>::value) {
        out += '{';
        bool first = true;
        for (const auto& [key, element] : value) {
            if (!first) out += ", ";
            first = false;
            appendText(out, key);
            out += '=';
            appendText(out, element);
        }
        out += '}';
    } else if constexpr (DescribedRecord<T>) {
        appendRecord(out, value);
    } else {
        // The condition depends on T, so it fails only when this branch is instantiated for an
        // unsupported type, not whenever the header is included.
        static_assert(sizeof(T) == 0, "type has no text form");
    }
}

}  // namespace text_detail

template <class T>
std::string toText(const T& value) {
    std::string out;
    text_detail::appendText(out, value);
    return out;
}

}  // namespace tallyvane::utility
