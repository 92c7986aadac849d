#include "core/robotlink/FrameMask.h"

#include "core/utility/JsonBytes.h"
#include "core/utility/JsonErrors.h"
#include "core/utility/JsonReader.h"
#include "core/utility/JsonWriter.h"
#include "core/utility/TextForm.h"
#include "core/utility/Utility.h"

#include <array>
#include <bit>
#include <cstdint>

namespace tallyvane::robotlink {

namespace {

constexpr std::array<std::string_view, 7> kSecretKeys{
    "twAccountSid", "twKeySid", "twKeySecret", "password", "accessCode", "firebasePushNotificationToken",
    "pushToken"};

bool isCharacterStart(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

// The masked text, kept only until it surely reaches past the cut: from there on only its length in
// characters is counted, which is all that the cut form needs of the rest.
class MaskedText {
public:
    void append(char c) {
        if (m_counting)
            m_characters += isCharacterStart(c) ? 1 : 0;
        else
            kept() += c;
    }

    void append(std::string_view text) {
        if (m_counting)
            m_characters += countCharacters(text);
        else
            kept().append(text);
    }

    // As utility::appendJsonString writes it.
    void appendString(std::string_view text) {
        if (!m_counting) {
            utility::appendJsonString(kept(), text);
            return;
        }
        std::size_t characters = 2;
        // Eight bytes at a time while none needs an escape: one character per byte that starts one.
        constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
        std::size_t at = 0;
        for (; at + sizeof(std::uint64_t) <= text.size(); at += sizeof(std::uint64_t)) {
            const std::uint64_t word = utility::json_bytes::wordAt(text.data() + at);
            if (utility::json_bytes::hasSpecialByte(word)) break;
            // A byte 10xxxxxx continues a character.
            const std::uint64_t continuing = word & ~(word << 1) & kHighs;
            characters += sizeof word - static_cast<std::size_t>(std::popcount(continuing));
        }
        for (char c : text.substr(at)) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0x20 && c != '"' && c != '\\')
                characters += isCharacterStart(c) ? 1 : 0;
            else if (c == '"' || c == '\\' || c == '\n' || c == '\r' || c == '\t' || c == '\b' || c == '\f')
                characters += 2;
            else
                characters += 6;  // \u00XX
        }
        m_characters += characters;
    }

    // The whole text when it has at most `limit` characters, else its first `limit` characters, an ellipsis
    // and its length, as utility::cutText gives it.
    std::string finish() {
        countKept();
        if (m_characters <= kFrameLogLimit) return std::move(m_text);
        std::size_t seen = 0;
        std::size_t cutAt = 0;
        for (; cutAt < m_text.size(); ++cutAt) {
            if (!isCharacterStart(m_text[cutAt])) continue;
            if (seen == kFrameLogLimit) break;
            ++seen;
        }
        m_text.resize(cutAt);
        return m_text + "\u2026 (" + std::to_string(m_characters) + " characters)";
    }

private:
    static std::size_t countCharacters(std::string_view text) {
        std::size_t characters = 0;
        for (char c : text) characters += isCharacterStart(c) ? 1 : 0;
        return characters;
    }

    // The kept text, for appending; once it holds more than the cut's characters, later appends only count.
    std::string& kept() {
        if (m_text.size() > kFrameLogLimit) {
            countKept();
            if (m_characters > kFrameLogLimit) m_counting = true;
        }
        return m_text;
    }

    void countKept() {
        m_characters += countCharacters(std::string_view(m_text).substr(m_countedBytes));
        m_countedBytes = m_text.size();
    }

    std::string m_text;
    std::size_t m_countedBytes = 0;  // of m_text, already in m_characters
    std::size_t m_characters = 0;
    bool m_counting = false;
};

// Copies one value from the reader to `out` in compact form, masking as it goes. The reader's own depth
// limit bounds the recursion.
void copyValue(utility::JsonReader& reader, MaskedText& out) {
    switch (reader.peekKind()) {
        case utility::JsonReader::Kind::Object: {
            reader.beginObject();
            out.append('{');
            bool first = true;
            std::string_view key;
            while (reader.nextKey(key)) {
                if (!first) out.append(',');
                first = false;
                // The key may live in the reader's scratch space: it is used up before the value is read.
                const std::string_view name = key;
                out.appendString(name);
                out.append(':');
                const bool secret = isSecretFrameKey(name);
                if (secret && reader.consumeNull()) {
                    out.append("null");
                } else if (secret) {
                    reader.skipValue();
                    out.appendString(utility::kTextMask);
                } else {
                    copyValue(reader, out);
                }
            }
            out.append('}');
            return;
        }
        case utility::JsonReader::Kind::Array: {
            reader.beginArray();
            out.append('[');
            bool first = true;
            while (reader.nextElement()) {
                if (!first) out.append(',');
                first = false;
                copyValue(reader, out);
            }
            out.append(']');
            return;
        }
        case utility::JsonReader::Kind::String:
            out.appendString(reader.readText());
            return;
        case utility::JsonReader::Kind::Token:
            out.append(reader.readText());
            return;
        case utility::JsonReader::Kind::End:
            break;
    }
    reader.fail("Unexpected end of the input");
}

}  // namespace

bool isSecretFrameKey(std::string_view key) {
    for (std::string_view secret : kSecretKeys)
        if (key == secret) return true;
    return false;
}

namespace {

std::string maskOf(std::string_view frame) {
    try {
        utility::JsonReader reader(frame);
        MaskedText out;
        copyValue(reader, out);
        reader.expectEnd();
        // Masked first and cut after, so a cut never leaves part of a secret behind.
        return out.finish();
    } catch (const std::exception&) {
        return "(a frame of " + std::to_string(frame.size()) + " bytes that is not JSON)";
    }
}

// The link and the client each log a received frame, one right after the other on the same thread: the
// second asks for the text the first has just made, so the last one is kept per thread. Frames larger than
// this are not kept.
constexpr std::size_t kKeptFrameLimit = 1 << 20;

struct LastMasked {
    std::string frame;
    std::string masked;
};

}  // namespace

std::string maskedFrameText(std::string_view frame) {
    thread_local LastMasked last;
    if (!last.masked.empty() && frame == last.frame) return last.masked;
    std::string masked = maskOf(frame);
    if (frame.size() <= kKeptFrameLimit) {
        last.frame.assign(frame);
        last.masked = masked;
    }
    return masked;
}

}  // namespace tallyvane::robotlink
