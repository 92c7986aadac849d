#include "core/robotlink/FrameMask.h"

#include "core/utility/JsonErrors.h"
#include "core/utility/JsonReader.h"
#include "core/utility/JsonWriter.h"
#include "core/utility/TextForm.h"
#include "core/utility/Utility.h"

#include <array>

namespace tallyvane::robotlink {

namespace {

constexpr std::array<std::string_view, 7> kSecretKeys{
    "twAccountSid", "twKeySid", "twKeySecret", "password", "accessCode", "firebasePushNotificationToken",
    "pushToken"};

void appendString(std::string& out, std::string_view text) {
    utility::appendJsonString(out, text);
}

// Copies one value from the reader to `out` in compact form, masking as it goes. The reader's own depth
// limit bounds the recursion.
void copyValue(utility::JsonReader& reader, std::string& out) {
    switch (reader.peekKind()) {
        case utility::JsonReader::Kind::Object: {
            reader.beginObject();
            out += '{';
            bool first = true;
            std::string_view key;
            while (reader.nextKey(key)) {
                if (!first) out += ',';
                first = false;
                // The key may live in the reader's scratch space: it is used up before the value is read.
                const std::string_view name = key;
                appendString(out, name);
                out += ':';
                const bool secret = isSecretFrameKey(name);
                if (secret && reader.consumeNull()) {
                    out += "null";
                } else if (secret) {
                    reader.skipValue();
                    appendString(out, utility::kTextMask);
                } else {
                    copyValue(reader, out);
                }
            }
            out += '}';
            return;
        }
        case utility::JsonReader::Kind::Array: {
            reader.beginArray();
            out += '[';
            bool first = true;
            while (reader.nextElement()) {
                if (!first) out += ',';
                first = false;
                copyValue(reader, out);
            }
            out += ']';
            return;
        }
        case utility::JsonReader::Kind::String:
            appendString(out, reader.readText());
            return;
        case utility::JsonReader::Kind::Token:
            out += reader.readText();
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
        std::string out;
        out.reserve(frame.size());
        copyValue(reader, out);
        reader.expectEnd();
        // Masked first and cut after, so a cut never leaves part of a secret behind.
        return utility::cutText(out, kFrameLogLimit);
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
