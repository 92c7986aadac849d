#pragma once
// The one JSON form every record travels in: records are BOOST_DESCRIBE_STRUCTs written as objects with
// their members in declaration order. A record declares
//   static constexpr std::string_view kSerialName = "qualified.Name";
// and, when some members have no default and are not optional,
//   static constexpr std::array<std::string_view, N> kRequiredFields{...};
// Writing: every member, defaults included; an empty optional leaves its key out.
// Reading: unknown keys are skipped, absent members keep their defaults, null or an unknown exact-form enum
// name in a member with a default is treated as absent, and all missing required members are reported
// together. Decoding either returns a whole value or throws JsonDecodingException.
// A record whose defaults depend on other members (a context taken from a summary) declares
//   void completeJsonDefaults(const utility::JsonPresence& present);
// which is called once its object ends; present.has("name") is false for a key that was absent, null or
// coerced, so the record can derive those members from the ones that were read.
// Stateless; safe from any thread.

#include "core/utility/EnumWithFallbackSerializer.h"
#include "core/utility/Instant.h"
#include "core/utility/JsonEnum.h"
#include "core/utility/JsonErrors.h"
#include "core/utility/JsonReader.h"
#include "core/utility/JsonWriter.h"
#include "core/utility/TypeTraits.h"
#include "core/utility/Utility.h"

#include <boost/describe/members.hpp>
#include <boost/mp11/algorithm.hpp>
#include <boost/mp11/list.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tallyvane::utility {

// Which members of one decoded object took a value from the text.
class JsonPresence {
public:
    JsonPresence(std::uint64_t bits, const std::vector<std::string_view>& names)
        : m_bits(bits), m_names(names) {}
    bool has(std::string_view member) const {
        for (std::size_t i = 0; i < m_names.size(); ++i)
            if (m_names[i] == member) return (m_bits >> i) & 1U;
        return false;
    }

private:
    std::uint64_t m_bits;
    const std::vector<std::string_view>& m_names;
};

template <class T>
concept JsonRecord = boost::describe::has_describe_members<T>::value && requires {
    { T::kSerialName } -> std::convertible_to<std::string_view>;
};

namespace json_detail {

using utility::IsOptional;
using utility::IsStringMap;
using utility::IsVector;

template <class E>
concept ExactJsonEnum = JsonEnum<E> && !FallbackJsonEnum<E>;

template <class T>
using Members = boost::describe::describe_members<T, boost::describe::mod_public>;

template <class T>
constexpr bool isRequired(std::string_view name) {
    if constexpr (requires { T::kRequiredFields; }) {
        for (std::string_view required : T::kRequiredFields)
            if (required == name) return true;
    }
    return false;
}

template <class T>
void writeValue(JsonWriter& writer, const T& value);

template <JsonRecord T>
void writeRecord(JsonWriter& writer, const T& record) {
    writer.beginObject();
    boost::mp11::mp_for_each<Members<T>>([&](auto member) {
        const auto& field = record.*member.pointer;
        using F = std::remove_cvref_t<decltype(field)>;
        if constexpr (IsOptional<F>::value) {
            if (!field) return;
        }
        writer.memberKey(member.name);
        writeValue(writer, field);
    });
    writer.endObject();
}

template <class T>
void writeValue(JsonWriter& writer, const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        writer.writeBool(value);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        writer.writeInt(value);
    } else if constexpr (std::is_integral_v<T>) {
        writer.writeUnsigned(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        writer.writeDouble(static_cast<double>(value));
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        writer.writeString(value);
    } else if constexpr (JsonEnum<T>) {
        writer.writeString(enumName(value));
    } else if constexpr (std::is_same_v<T, Instant>) {
        char text[kIso8601MaxLength];
        writer.writePlainString({text, writeIso8601(text, value)});
    } else if constexpr (IsOptional<T>::value) {
        if (value)
            writeValue(writer, *value);
        else
            writer.writeNull();
    } else if constexpr (IsVector<T>::value) {
        writer.beginArray();
        for (const auto& element : value) writeValue(writer, element);
        writer.endArray();
    } else if constexpr (IsStringMap<T>::value) {
        writer.beginObject();
        for (const auto& [key, element] : value) {
            writer.key(key);
            writeValue(writer, element);
        }
        writer.endObject();
    } else if constexpr (JsonRecord<T>) {
        writeRecord(writer, value);
    } else {
        static_assert(sizeof(T) == 0, "type has no JSON form");
    }
}

template <class T>
void readValue(JsonReader& reader, T& out);
template <class T>
void readFresh(JsonReader& reader, T& fresh);

// An offending value as an error message shows it: a peer's text may be megabytes long.
inline std::string quoted(std::string_view text) {
    return cutText(text, JsonReader::kQuotedValueLimit);
}

// Reads an exact-form constant; an unknown name gives nullopt where coercion may replace it, else fails.
template <ExactJsonEnum E>
std::optional<E> readExactEnum(JsonReader& reader, bool coercible) {
    std::size_t at = reader.offset();
    std::string_view text = reader.readText();
    if (auto found = enumFromName<E>(text)) return found;
    if (coercible) return std::nullopt;
    (void)at;
    throw JsonDecodingException(std::string(jsonEnumForm(E{}).serialName) +
                                " does not contain element with name '" + quoted(text) + "' at path " +
                                reader.path());
}

template <class T>
[[noreturn]] void failNull(JsonReader& reader) {
    if constexpr (std::is_convertible_v<const T&, std::string_view> || JsonEnum<T> ||
                  std::is_same_v<T, Instant>)
        reader.failValue("Unexpected 'null' value instead of string literal");
    else
        reader.failValue("Unexpected 'null' value where a value is required");
}

// One member of a record. hasDefault: the member may be left at its default when the input offers
// null or an unknown exact-form enum name. True when the member took a value from the text.
template <class F>
bool readField(JsonReader& reader, F& field, bool hasDefault) {
    if constexpr (IsOptional<F>::value) {
        using V = typename F::value_type;
        if (reader.consumeNull()) {
            field.reset();
            return false;
        }
        if constexpr (ExactJsonEnum<V>) {
            if (auto value = readExactEnum<V>(reader, true)) {
                field = *value;
                return true;
            }
            return false;
        } else {
            readFresh(reader, field.emplace());
            return true;
        }
    } else {
        if (reader.consumeNull()) {
            if (hasDefault) return false;
            failNull<F>(reader);
        }
        if constexpr (ExactJsonEnum<F>) {
            if (auto value = readExactEnum<F>(reader, hasDefault)) {
                field = *value;
                return true;
            }
            return false;
        } else {
            readValue(reader, field);
            return true;
        }
    }
}

template <class T>
const std::vector<std::string_view>& memberNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> all;
        boost::mp11::mp_for_each<Members<T>>([&](auto member) { all.push_back(member.name); });
        return all;
    }();
    return names;
}

inline std::string missingFieldsMessage(const std::vector<std::string_view>& missing,
                                        std::string_view serialName, const std::string& path) {
    std::string message;
    if (missing.size() == 1) {
        message = "Field '" + std::string(missing[0]) + "' is required for type with serial name '" +
                  std::string(serialName) + "', but it was missing";
    } else {
        message = "Fields [";
        for (std::size_t i = 0; i < missing.size(); ++i) {
            if (i) message += ", ";
            message += missing[i];
        }
        message += "] are required for type with serial name '" + std::string(serialName) +
                   "', but they were missing";
    }
    return message + " at path: " + path;
}

// Bit i set: the i-th member is required. Computed once per record type.
template <JsonRecord T>
std::uint64_t requiredMask() {
    static const std::uint64_t mask = [] {
        std::uint64_t bits = 0;
        std::size_t index = 0;
        boost::mp11::mp_for_each<Members<T>>([&](auto member) {
            if (isRequired<T>(member.name)) bits |= std::uint64_t{1} << index;
            ++index;
        });
        return bits;
    }();
    return mask;
}

// A record's member names for decoding: keys are usually in declaration order, so the member after the last
// one found is tried first; any other key is found by binary search over the sorted names. Built once per
// record type.
template <JsonRecord T>
class MemberLookup {
public:
    static const MemberLookup& instance() {
        static const MemberLookup lookup;
        return lookup;
    }

    // The member's declaration index, or memberCount when the record has no such member.
    std::size_t find(std::string_view key, std::size_t expected) const {
        if (expected < m_names.size() && m_names[expected] == key) return expected;
        auto found = std::lower_bound(m_sorted.begin(), m_sorted.end(), key,
                                      [](const auto& entry, std::string_view k) { return entry.first < k; });
        return found != m_sorted.end() && found->first == key ? found->second : m_names.size();
    }

private:
    MemberLookup() {
        boost::mp11::mp_for_each<Members<T>>([&](auto member) {
            m_sorted.emplace_back(member.name, m_names.size());
            m_names.push_back(member.name);
        });
        std::sort(m_sorted.begin(), m_sorted.end());
    }

    std::vector<std::string_view> m_names;
    std::vector<std::pair<std::string_view, std::size_t>> m_sorted;
};

template <JsonRecord T>
void readRecord(JsonReader& reader, T& record) {
    constexpr std::size_t memberCount = boost::mp11::mp_size<Members<T>>::value;
    static_assert(memberCount <= 64, "a record holds at most 64 members");
    const std::uint64_t required = requiredMask<T>();
    const MemberLookup<T>& lookup = MemberLookup<T>::instance();
    std::uint64_t seen = 0;
    std::uint64_t assigned = 0;
    std::size_t expected = 0;
    reader.beginObject();
    std::string_view key;
    while (reader.nextKey(key)) {
        const std::size_t index = lookup.find(key, expected);
        if (index >= memberCount) {
            reader.skipValue();
            continue;
        }
        expected = index + 1;
        if constexpr (memberCount > 0) {
            boost::mp11::mp_with_index<memberCount>(index, [&](auto at) {
                using Member = boost::mp11::mp_at_c<Members<T>, decltype(at)::value>;
                reader.pushKey(Member::name);
                if (readField(reader, record.*Member::pointer, !(required & (std::uint64_t{1} << index))))
                    assigned |= std::uint64_t{1} << index;
                reader.popPath();
                seen |= std::uint64_t{1} << index;
            });
        }
    }
    if constexpr (requires { T::kRequiredFields; }) {
        std::vector<std::string_view> missing;
        std::size_t index = 0;
        boost::mp11::mp_for_each<Members<T>>([&](auto member) {
            if ((required & ~seen) & (std::uint64_t{1} << index)) missing.push_back(member.name);
            ++index;
        });
        if (!missing.empty())
            throw JsonDecodingException(missingFieldsMessage(missing, T::kSerialName, reader.path()));
    }
    if constexpr (requires(const JsonPresence& present) { record.completeJsonDefaults(present); })
        record.completeJsonDefaults(JsonPresence(assigned, memberNames<T>()));
}

template <class N>
void readNumber(JsonReader& reader, N& out, const char* typeName) {
    std::size_t at = reader.offset();
    std::string_view text = reader.readText();
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (!text.empty() && *begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, out);
    if (ec != std::errc() || ptr != end || text.empty())
        reader.failAt(
            at, std::string("Failed to parse type '") + typeName + "' for input '" + quoted(text) + "'");
    if constexpr (std::is_floating_point_v<N>) {
        if (!std::isfinite(out)) reader.failAt(at, "Unexpected special floating-point value " + quoted(text));
    }
}

// Reads into a value that was just default-constructed, so a record needs no second blank copy.
template <class T>
void readFresh(JsonReader& reader, T& fresh) {
    if constexpr (JsonRecord<T>)
        readRecord(reader, fresh);
    else
        readValue(reader, fresh);
}

template <class T>
void readValue(JsonReader& reader, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        std::size_t at = reader.offset();
        std::string_view text = reader.readText();
        if (text == "true")
            out = true;
        else if (text == "false")
            out = false;
        else
            reader.failAt(at, "Expected valid boolean literal prefix, but had '" + quoted(text) + "'");
    } else if constexpr (std::is_integral_v<T>) {
        readNumber(reader, out, std::is_same_v<T, std::int64_t> ? "long" : "int");
    } else if constexpr (std::is_floating_point_v<T>) {
        readNumber(reader, out, "double");
    } else if constexpr (std::is_same_v<T, std::string>) {
        out = std::string(reader.readText());
    } else if constexpr (FallbackJsonEnum<T>) {
        out = EnumWithFallbackSerializer<T>::forType().deserialize(reader);
    } else if constexpr (ExactJsonEnum<T>) {
        if (reader.consumeNull()) failNull<T>(reader);
        out = *readExactEnum<T>(reader, false);
    } else if constexpr (std::is_same_v<T, Instant>) {
        std::size_t at = reader.offset();
        std::string_view text = reader.readText();
        auto instant = parseIso8601(text);
        if (!instant) reader.failAt(at, "Invalid ISO-8601 instant '" + quoted(text) + "'");
        out = *instant;
    } else if constexpr (IsOptional<T>::value) {
        if (reader.consumeNull()) {
            out.reset();
        } else {
            readFresh(reader, out.emplace());
        }
    } else if constexpr (IsVector<T>::value) {
        T list;
        reader.beginArray();
        for (std::size_t index = 0; reader.nextElement(); ++index) {
            reader.pushIndex(index);
            if constexpr (!IsOptional<typename T::value_type>::value) {
                if (reader.consumeNull()) failNull<typename T::value_type>(reader);
            }
            readFresh(reader, list.emplace_back());
            reader.popPath();
        }
        out = std::move(list);
    } else if constexpr (IsStringMap<T>::value) {
        T map;
        reader.beginObject();
        std::string_view keyView;
        while (reader.nextKey(keyView)) {
            std::string key(keyView);
            reader.pushKey(key);
            typename T::mapped_type element{};
            readValue(reader, element);
            map.insert_or_assign(std::move(key), std::move(element));
            reader.popPath();
        }
        out = std::move(map);
    } else if constexpr (JsonRecord<T>) {
        T record{};
        readRecord(reader, record);
        out = std::move(record);
    } else {
        static_assert(sizeof(T) == 0, "type has no JSON form");
    }
}

}  // namespace json_detail

// The shared JSON configuration: compact, lenient, defaults written, nulls left out.
class JsonConfig {
public:
    template <class T>
    std::string encode(const T& value) const {
        JsonWriter writer;
        json_detail::writeValue(writer, value);
        return writer.release();
    }

    template <class T>
    T decode(std::string_view text) const {
        JsonReader reader(text);
        T value{};
        if constexpr (!json_detail::IsOptional<T>::value) {
            if (reader.consumeNull()) json_detail::failNull<T>(reader);
        }
        json_detail::readFresh(reader, value);
        reader.expectEnd();
        return value;
    }
};

inline constexpr JsonConfig jsonConfig{};

}  // namespace tallyvane::utility
