/*
 * Walks one JSON text from front to back with a single position, handing out keys and values on
 * demand instead of building a tree. A caller opens a container, then alternates nextKey or
 * nextElement with reading or skipping one value, until the call returns false and the container
 * is closed. Per-level flags, indexed by the current depth, remember whether an entry has been
 * seen yet and which kind of container is open. Callers push and pop the path themselves, and it
 * is used only to word errors. Every failure throws JsonDecodingException.
 */
#include "core/utility/JsonReader.h"

#include "core/utility/JsonBytes.h"

#include "core/utility/JsonErrors.h"
#include "core/utility/Utility.h"

#include <cstdint>
#include <cstring>

namespace tallyvane::utility {

namespace {

// These characters end an unquoted token. A slash or a backslash does not, so a/b reads as one
// token.
bool isStructural(char c) {
    return c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':' || c == '"';
}

bool isWhitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::size_t passWhitespace(std::string_view text, std::size_t pos) {
    while (pos < text.size() && isWhitespace(text[pos])) ++pos;
    return pos;
}

// Writes one to four bytes by the size of the code point: the lead byte holds the top bits, each
// following byte six more. For example 0xE9 becomes C3 A9 and 0x20AC becomes E2 82 AC. Surrogates
// must be replaced before the call, as nothing here rejects them.
void appendUtf8(std::string& out, std::uint32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

std::string describeChar(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return "EOF";
    return std::string("'") + text[pos] + "'";
}

}  // namespace

// Only a view is kept, so the text must outlive the reader and the views it returns from that
// text. The reservation lets ordinary nesting push path segments without reallocating.
JsonReader::JsonReader(std::string_view text) : m_text(text) {
    m_path.reserve(16);
}

// Called before every token: inlined here, where every caller is.
[[gnu::always_inline]] inline void JsonReader::skipWhitespace() {
    // Compact input has no whitespace at all: one test and out.
    if (m_pos < m_text.size() && !isWhitespace(m_text[m_pos]) && m_text[m_pos] != '/') return;
    m_pos = passWhitespace(m_text, m_pos);
    // A comment needs both characters. A single slash is left in place and becomes part of an
    // unquoted token.
    if (m_pos + 1 < m_text.size() && m_text[m_pos] == '/' &&
        (m_text[m_pos + 1] == '/' || m_text[m_pos + 1] == '*'))
        fail("Comments are not allowed in JSON input");
}

// Moves past whitespace but consumes nothing else. A stray comma, colon or closing bracket is also
// reported as Token; the read that follows refuses it.
JsonReader::Kind JsonReader::peekKind() {
    skipWhitespace();
    if (m_pos >= m_text.size()) return Kind::End;
    switch (m_text[m_pos]) {
        case '{':
            return Kind::Object;
        case '[':
            return Kind::Array;
        case '"':
            return Kind::String;
        default:
            return Kind::Token;
    }
}

char JsonReader::peekChar() {
    skipWhitespace();
    return m_pos < m_text.size() ? m_text[m_pos] : '\0';
}

bool JsonReader::consumeNull() {
    skipWhitespace();
    if (m_text.compare(m_pos, 4, "null") != 0) return false;
    std::size_t end = m_pos + 4;
    // The word must end here, otherwise a token such as nullable would be split. On false only
    // whitespace has been passed, so the same value can still be read as text.
    if (end < m_text.size() && !isStructural(m_text[end]) && !isWhitespace(m_text[end])) return false;
    m_pos = end;
    return true;
}

// Depth 0 is the top level, so open containers use slots 1 to 64, which is why the flag arrays
// have kMaxDepth + 1 entries. The check comes before the increment to keep the index in range.
void JsonReader::enter() {
    if (m_depth >= kMaxDepth) fail("JSON input is nested more than 64 levels deep");
    ++m_depth;
    m_first[m_depth] = true;
}

void JsonReader::beginObject() {
    skipWhitespace();
    if (m_pos >= m_text.size() || m_text[m_pos] != '{')
        fail("Expected start of the object '{', but had " + describeChar(m_text, m_pos) + " instead");
    // Entered before the brace is consumed, so a depth error gives the offset of the brace that
    // went too deep.
    enter();
    m_isObject[m_depth] = true;
    ++m_pos;
}

void JsonReader::beginArray() {
    skipWhitespace();
    if (m_pos >= m_text.size() || m_text[m_pos] != '[')
        fail("Expected start of the array '[', but had " + describeChar(m_text, m_pos) + " instead");
    enter();
    m_isObject[m_depth] = false;
    ++m_pos;
}

// On true the position is at the start of an entry, not yet checked to be a valid one. On false
// the closing character is consumed and the depth has dropped, which makes the parent's flags
// current again.
bool JsonReader::nextEntry(char closing, const char* what) {
    skipWhitespace();
    if (m_pos >= m_text.size()) fail(std::string("Unexpected end of input inside the ") + what);
    char c = m_text[m_pos];
    // Only before the first entry may the closing character or an entry come without a comma,
    // which is how an empty container is accepted.
    if (m_first[m_depth]) {
        m_first[m_depth] = false;
        if (c == closing) {
            ++m_pos;
            leave();
            return false;
        }
        if (c == ',') fail(std::string("Unexpected leading comma in the ") + what);
        return true;
    }
    if (c == closing) {
        ++m_pos;
        leave();
        return false;
    }
    if (c != ',')
        fail(std::string("Expected end of the ") + what + " or comma, but had " +
             describeChar(m_text, m_pos) + " instead");
    // Remembered because the position moves on to look for the closing character: for [1, ] the
    // error names offset 2, the comma, not the bracket.
    std::size_t commaAt = m_pos;
    ++m_pos;
    skipWhitespace();
    if (m_pos < m_text.size() && (m_text[m_pos] == closing))
        failAt(commaAt, std::string("Trailing comma before the end of the ") + what);
    if (m_pos < m_text.size() && m_text[m_pos] == ',') fail("Expected a value after the comma, but had ','");
    return true;
}

bool JsonReader::nextKey(std::string_view& key) {
    if (!nextEntry('}', "object")) return false;
    skipWhitespace();
    if (m_pos >= m_text.size()) fail("Unexpected end of input, expected a key");
    char c = m_text[m_pos];
    // A closing brace needs no test here, since nextEntry has already taken it as the end or
    // refused it after a comma.
    if (c == '{' || c == '[' || c == ':' || c == ',' || c == ']')
        fail("Expected a key, but had " + describeChar(m_text, m_pos) + " instead");
    key = (c == '"') ? readQuoted() : readUnquoted();
    skipWhitespace();
    if (m_pos >= m_text.size() || m_text[m_pos] != ':')
        fail("Expected ':' after the key, but had " + describeChar(m_text, m_pos) + " instead");
    ++m_pos;
    skipWhitespace();
    // Catches a missing value, as in {"a":}, while the error can still say that it belongs after
    // the colon.
    if (m_pos >= m_text.size() || m_text[m_pos] == ',' || m_text[m_pos] == '}' || m_text[m_pos] == ']')
        fail("Expected a value after ':', but had " + describeChar(m_text, m_pos) + " instead");
    return true;
}

bool JsonReader::nextElement() {
    return nextEntry(']', "array");
}

std::string_view JsonReader::readText() {
    skipWhitespace();
    if (m_pos >= m_text.size()) fail("Expected a value, but had EOF instead");
    char c = m_text[m_pos];
    // The text is well formed but of the wrong kind, so this goes through failValue and carries no
    // offset.
    if (c == '{' || c == '[') failValue(std::string("Expected beginning of the string, but got ") + c);
    if (c == '"') return readQuoted();
    if (isStructural(c)) fail("Expected a value, but had " + describeChar(m_text, m_pos) + " instead");
    return readUnquoted();
}

// Expects the position on the opening quote. Returns a view into the input when there is no
// escape, otherwise a view of m_scratch, which the next string with an escape overwrites.
std::string_view JsonReader::readQuoted() {
    m_lastQuoted = true;
    std::size_t start = ++m_pos;
    // Fast path: no escapes, the text is a view into the input. Whole words of plain text are passed over
    // first; the byte loop then finds what ended the run.
    while (m_pos + sizeof(std::uint64_t) <= m_text.size()) {
        if (json_bytes::hasSpecialByte(json_bytes::wordAt(m_text.data() + m_pos))) break;
        m_pos += sizeof(std::uint64_t);
    }
    while (m_pos < m_text.size()) {
        char c = m_text[m_pos];
        if (c == '"') {
            ++m_pos;
            return m_text.substr(start, m_pos - 1 - start);
        }
        if (c == '\\') break;
        if (static_cast<unsigned char>(c) < 0x20) fail("Unescaped control character in a string");
        ++m_pos;
    }
    // An escape was met, or the input ended: the plain part so far is copied and the rest is
    // decoded behind it.
    m_scratch.assign(m_text.substr(start, m_pos - start));
    while (m_pos < m_text.size()) {
        char c = m_text[m_pos];
        if (c == '"') {
            ++m_pos;
            return m_scratch;
        }
        if (static_cast<unsigned char>(c) < 0x20) fail("Unescaped control character in a string");
        if (c != '\\') {
            m_scratch += c;
            ++m_pos;
            continue;
        }
        // Kept so that a bad escape is reported at its backslash, although the position has moved
        // on by then.
        std::size_t escapeAt = m_pos;
        // A backslash as the last character leaves the loop and ends in the unterminated string
        // error.
        if (++m_pos >= m_text.size()) break;
        char e = m_text[m_pos++];
        switch (e) {
            case '"':
                m_scratch += '"';
                break;
            case '\\':
                m_scratch += '\\';
                break;
            case '/':
                m_scratch += '/';
                break;
            case 'b':
                m_scratch += '\b';
                break;
            case 'f':
                m_scratch += '\f';
                break;
            case 'n':
                m_scratch += '\n';
                break;
            case 'r':
                m_scratch += '\r';
                break;
            case 't':
                m_scratch += '\t';
                break;
            case 'u': {
                auto readHex = [&](std::uint32_t& out) {
                    // All four digits must be present before any is read, as the loop below
                    // indexes without a bounds check.
                    if (m_pos + 4 > m_text.size()) return false;
                    out = 0;
                    for (int i = 0; i < 4; ++i) {
                        char h = m_text[m_pos++];
                        out <<= 4;
                        if (h >= '0' && h <= '9')
                            out |= static_cast<std::uint32_t>(h - '0');
                        else if (h >= 'a' && h <= 'f')
                            out |= static_cast<std::uint32_t>(h - 'a' + 10);
                        else if (h >= 'A' && h <= 'F')
                            out |= static_cast<std::uint32_t>(h - 'A' + 10);
                        else
                            return false;
                    }
                    return true;
                };
                std::uint32_t unit;
                if (!readHex(unit)) failAt(escapeAt, "Invalid \\u escape in a string");
                // A high surrogate may be the first half of a pair, so the next escape is tried as
                // its low half.
                if (unit >= 0xD800 && unit <= 0xDBFF && m_text.compare(m_pos, 2, "\\u") == 0) {
                    std::size_t save = m_pos;
                    m_pos += 2;
                    std::uint32_t low;
                    if (readHex(low) && low >= 0xDC00 && low <= 0xDFFF) {
                        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    } else {
                        // Not a low half: go back to its backslash, so that the main loop decodes
                        // or refuses that escape on its own and no character is lost.
                        m_pos = save;
                    }
                }
                if (unit >= 0xD800 && unit <= 0xDFFF) unit = 0xFFFD;  // a lone surrogate has no UTF-8 form
                appendUtf8(m_scratch, unit);
                break;
            }
            default:
                failAt(escapeAt, std::string("Invalid escaped character '") + e + "' in a string");
        }
    }
    // Reports the opening quote, because the end of the input would not show which string was left
    // open.
    failAt(start - 1, "Unterminated string");
}

// Takes everything up to a structural character, whitespace or the end. The text is not checked or
// decoded: a backslash stays as it is, and whether it is a number or a word is left to the caller.
std::string_view JsonReader::readUnquoted() {
    m_lastQuoted = false;
    std::size_t start = m_pos;
    while (m_pos < m_text.size() && !isStructural(m_text[m_pos]) && !isWhitespace(m_text[m_pos])) {
        if (m_text[m_pos] == '/' && m_pos + 1 < m_text.size() &&
            (m_text[m_pos + 1] == '/' || m_text[m_pos + 1] == '*'))
            fail("Comments are not allowed in JSON input");
        ++m_pos;
    }
    if (m_pos == start) fail("Expected a value, but had " + describeChar(m_text, m_pos) + " instead");
    return m_text.substr(start, m_pos - start);
}

// Each outer round consumes a scalar or opens a container; the inner loop then moves to the next
// entry, closing finished containers on the way. For {"a":[1]} it opens two levels, reads 1,
// closes both and returns once the starting depth is reached. Skipped keys are not added to the
// path, so an error inside names the path the caller had set.
void JsonReader::skipValue() {
    // Iterative, so that an ignored value is held to the same depth limit without recursing.
    const int startDepth = m_depth;
    for (;;) {
        switch (peekKind()) {
            case Kind::Object:
                beginObject();
                break;
            case Kind::Array:
                beginArray();
                break;
            case Kind::End:
                fail("Unexpected end of input, expected a value");
            default:
                readText();
                break;
        }
        for (;;) {
            if (m_depth == startDepth) return;
            std::string_view key;
            // The flag is read again each round, because a false result has just made the parent
            // the current container.
            if (m_isObject[m_depth] ? nextKey(key) : nextElement()) break;
        }
    }
}

// Call after the top-level value: only whitespace may follow it.
void JsonReader::expectEnd() {
    skipWhitespace();
    if (m_pos != m_text.size())
        fail("Expected EOF after parsing, but had " + describeChar(m_text, m_pos) + " instead");
}

std::string JsonReader::path() const {
    std::string text = "$";
    for (const auto& segment : m_path) {
        // kNoIndex marks a segment pushed as a key; any other index is an array position.
        if (segment.index == kNoIndex) {
            text += '.';
            text += cutText(segment.key, kQuotedValueLimit);
        } else {
            text += '[';
            text += std::to_string(segment.index);
            text += ']';
        }
    }
    return text;
}

void JsonReader::failAt(std::size_t offset, std::string_view reason) const {
    throw JsonDecodingException("Unexpected JSON token at offset " + std::to_string(offset) + ": " +
                                std::string(reason) + " at path: " + path());
}

void JsonReader::failValue(std::string_view reason) const {
    throw JsonDecodingException(std::string(reason) + " at path: " + path());
}

}  // namespace tallyvane::utility
