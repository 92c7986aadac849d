/*
 * Appends JSON text piece by piece to one output string, with no tree in between. A single flag,
 * m_needComma, links the calls: each finished value sets it, each opening bracket or key clears
 * it, and whatever comes next writes the comma first if it is set. Nesting is not tracked, so the
 * caller must pair begin with end and follow each key with exactly one value.
 */
#include "core/utility/JsonWriter.h"

#include "core/utility/JsonBytes.h"
#include "core/utility/JsonErrors.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace tallyvane::utility {

void JsonWriter::separate() {
    if (m_needComma) m_out += ',';
}

void JsonWriter::beginObject() {
    separate();
    m_out += '{';
    m_needComma = false;
}

void JsonWriter::endObject() {
    m_out += '}';
    // The closed object is itself a finished value in its parent, so a sibling after it needs a
    // comma.
    m_needComma = true;
}

void JsonWriter::beginArray() {
    separate();
    m_out += '[';
    m_needComma = false;
}

void JsonWriter::endArray() {
    m_out += ']';
    m_needComma = true;
}

void JsonWriter::key(std::string_view name) {
    writeString(name);
    m_out += ':';
    // writeString has just set the flag as for a value; it is cleared so that no comma lands
    // between the colon and the value.
    m_needComma = false;
}

// Unlike key, the short path copies the name without escaping, so the name must hold no quote,
// backslash or control character.
void JsonWriter::memberKey(std::string_view name) {
    // One append of the separator, the quoted name and the colon: member names are short.
    char text[64];
    // The 4 covers the comma, two quotes and the colon, so names of up to 60 bytes fit.
    if (name.size() + 4 > sizeof text) {
        key(name);
        return;
    }
    char* at = text;
    if (m_needComma) *at++ = ',';
    *at++ = '"';
    std::memcpy(at, name.data(), name.size());
    at += name.size();
    *at++ = '"';
    *at++ = ':';
    m_out.append(text, at);
    m_needComma = false;
}

// Bytes from 0x80 up pass through unchanged, so UTF-8 text is not escaped.
void appendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    // Whole words of plain text are passed over first; most strings need no escape at all and go in one
    // append.
    std::size_t plain = 0;
    while (plain + sizeof(std::uint64_t) <= text.size() &&
           !json_bytes::hasSpecialByte(json_bytes::wordAt(text.data() + plain)))
        plain += sizeof(std::uint64_t);
    // Fewer than eight bytes left: one look at them, padded, often ends the string.
    if (text.size() - plain < sizeof(std::uint64_t) &&
        !json_bytes::hasSpecialByte(json_bytes::partialWordAt(text.data() + plain, text.size() - plain))) {
        out += text;
        out += '"';
        return;
    }
    // Starts at 0, not at plain, so the words already passed over go out with the first run. For
    // a"b the runs are a and b, with the escaped quote between them.
    std::size_t runStart = 0;
    for (std::size_t i = plain; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text.data() + runStart, i - runStart);
        runStart = i + 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
        }
    }
    // The plain text after the last escape, which may be empty.
    out.append(text.data() + runStart, text.size() - runStart);
    out += '"';
}

void JsonWriter::writeString(std::string_view text) {
    separate();
    appendJsonString(m_out, text);
    m_needComma = true;
}

// Skips the scan for escapes, so the caller must know that the text needs none.
void JsonWriter::writePlainString(std::string_view text) {
    separate();
    m_out += '"';
    m_out += text;
    m_out += '"';
    m_needComma = true;
}

void JsonWriter::writeBool(bool value) {
    separate();
    m_out += value ? "true" : "false";
    m_needComma = true;
}

void JsonWriter::writeInt(std::int64_t value) {
    separate();
    // The longest 64-bit value, sign included, takes 20 characters, so the conversion cannot run
    // out of room.
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_out.append(buffer, result.ptr);
    m_needComma = true;
}

void JsonWriter::writeUnsigned(std::uint64_t value) {
    separate();
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_out.append(buffer, result.ptr);
    m_needComma = true;
}

void JsonWriter::writeDouble(double value) {
    // Checked before separate, so a refused value leaves no stray comma in the output.
    if (!std::isfinite(value))
        throw JsonEncodingException("Unexpected special floating-point value " + std::to_string(value) +
                                    ". By default, non-finite floating point values are prohibited");
    separate();
    char buffer[32];
    // Without a precision this gives the shortest digits that read back as the same double, at
    // most 24 characters.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string_view digits(buffer, static_cast<std::size_t>(result.ptr - buffer));
    m_out += digits;
    // Keep a floating-point number recognisable as one ("1.0", not "1") for peers with typed readers.
    if (digits.find_first_of(".e") == std::string_view::npos) m_out += ".0";
    m_needComma = true;
}

void JsonWriter::writeNull() {
    separate();
    m_out += "null";
    m_needComma = true;
}

}  // namespace tallyvane::utility
