#pragma once
// A lenient pull reader over one JSON text: unquoted keys and values are accepted, comments and
// trailing commas are not, and nesting deeper than kMaxDepth is refused instead of recursing.
// It keeps the JSON path of the value being read so that every error can name where it happened.
// Not thread-safe; one reader per decoding.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvane::utility {

class JsonReader {
public:
    static constexpr int kMaxDepth = 64;
    // The most characters of one value or key that an error message quotes.
    static constexpr std::size_t kQuotedValueLimit = 200;

    enum class Kind { Object, Array, String, Token, End };

    explicit JsonReader(std::string_view text);

    // What the next value is; a Token is any unquoted text (numbers, true, false, null, bare words).
    Kind peekKind();
    // Consumes an unquoted null if that is what comes next.
    bool consumeNull();
    // The next value's character, for error texts.
    char peekChar();
    std::size_t offset() const { return m_pos; }

    void beginObject();
    // The next key of the current object, or false once its closing brace is consumed.
    // The view stays valid until the next call on the reader.
    bool nextKey(std::string_view& key);

    void beginArray();
    // True when another element follows; false once the closing bracket is consumed.
    bool nextElement();

    // A quoted string's content, or an unquoted token's text. Objects and arrays are refused.
    // The view stays valid until the next call on the reader.
    std::string_view readText();
    // true when the last readText() came from a quoted string.
    bool lastTextWasQuoted() const { return m_lastQuoted; }

    void skipValue();
    void expectEnd();

    // The path of the value being read: "$", "$.robot", "$[2].name".
    std::string path() const;
    void pushKey(std::string_view key) { m_path.push_back({key, kNoIndex}); }
    void pushIndex(std::size_t index) { m_path.push_back({{}, index}); }
    void popPath() { m_path.pop_back(); }

    // Malformed text: the message names the offset where reading stopped.
    [[noreturn]] void failAt(std::size_t offset, std::string_view reason) const;
    [[noreturn]] void fail(std::string_view reason) const { failAt(m_pos, reason); }
    // Well-formed text holding a value of the wrong kind (null, an object or an array where text belongs):
    // the message begins with the reason itself, as peers and callers match on it.
    [[noreturn]] void failValue(std::string_view reason) const;

private:
    static constexpr std::size_t kNoIndex = SIZE_MAX;
    struct PathSegment {
        std::string_view key;
        std::size_t index;
    };

    void skipWhitespace();
    void enter();
    void leave() { --m_depth; }
    std::string_view readQuoted();
    std::string_view readUnquoted();
    // Handles the separator before the next member or element; false at the closing character.
    bool nextEntry(char closing, const char* what);

    std::string_view m_text;
    std::size_t m_pos = 0;
    int m_depth = 0;
    bool m_first[kMaxDepth + 1] = {};
    bool m_isObject[kMaxDepth + 1] = {};
    bool m_lastQuoted = false;
    std::string m_scratch;
    std::vector<PathSegment> m_path;
};

}  // namespace tallyvane::utility
