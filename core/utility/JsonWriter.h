#pragma once
// A compact JSON writer: no white space between tokens, raw UTF-8, the standard escapes.
// Not thread-safe; one writer per encoding.

#include <cstdint>
#include <string>
#include <string_view>

namespace tallyvane::utility {

// Appends `text` as a JSON string literal (quoted, escaped) to `out`.
void appendJsonString(std::string& out, std::string_view text);

class JsonWriter {
public:
    // Room for a typical record up front: growing a string from empty copies it once per doubling, which cost
    // more than writing the record's keys.
    JsonWriter() { m_out.reserve(kInitialCapacity); }

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(std::string_view name);
    // A record member's name, as declared in code: never needs an escape, so it is written as it stands.
    void memberKey(std::string_view name);

    void writeString(std::string_view text);
    // Text the caller made of characters that never need an escape (digits, letters, '-', ':', '.').
    void writePlainString(std::string_view text);
    void writeBool(bool value);
    void writeInt(std::int64_t value);
    void writeUnsigned(std::uint64_t value);
    // Shortest text that reads back to the same value; NaN and infinities are refused.
    void writeDouble(double value);
    void writeNull();

    const std::string& text() const { return m_out; }
    std::string release() { return std::move(m_out); }

private:
    static constexpr std::size_t kInitialCapacity = 1024;
    void separate();

    std::string m_out;
    bool m_needComma = false;
};

}  // namespace tallyvane::utility
