#pragma once
// Reads and writes one enumeration by name, mapping any name it does not know to a default constant.
// Immutable after construction; safe from any thread.

#include "core/utility/JsonEnum.h"
#include "core/utility/JsonReader.h"
#include "core/utility/JsonWriter.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace tallyvane::utility {

template <JsonEnum E>
class EnumWithFallbackSerializer {
public:
    EnumWithFallbackSerializer(std::vector<E> values, E defaultValue)
        : m_values(std::move(values)), m_default(defaultValue) {
        if (m_values.empty()) throw std::invalid_argument("Array is empty.");
    }

    // The serializer bound to the enumeration wherever it travels: all constants and its fallback.
    static const EnumWithFallbackSerializer& forType() requires FallbackJsonEnum<E> {
        static const EnumWithFallbackSerializer serializer(enumValues<E>(), *jsonEnumForm(E{}).fallback);
        return serializer;
    }

    const std::vector<E>& values() const { return m_values; }
    E defaultValue() const { return m_default; }

    void serialize(JsonWriter& encoder, E value) const { encoder.writeString(enumName(value)); }

    E deserialize(JsonReader& decoder) const {
        if (decoder.consumeNull()) decoder.failValue("Unexpected 'null' value instead of string literal");
        return fromName(decoder.readText());
    }

    // Quoted strings, bare words, numbers and booleans all arrive as text; the first constant whose name
    // matches without regard to letter case wins, anything else is the default.
    E fromName(std::string_view text) const {
        for (E value : m_values)
            if (equalsIgnoreCase(enumName(value), text)) return value;
        return m_default;
    }

private:
    std::vector<E> m_values;
    E m_default;
};

}  // namespace tallyvane::utility
