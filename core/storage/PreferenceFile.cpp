/*
 * Reads and writes a small typed key-value store held in one protobuf-encoded file. On first use
 * the bytes are read whole, decoded field by field into a sorted map and kept as the committed
 * snapshot; later calls are served from that copy. An edit works on a copy of the committed
 * snapshot, encodes the whole map again, writes it to disk and then makes the copy the committed
 * one. Decoding failures travel as one internal exception, which is turned into an error naming
 * the path. One mutex guards the path and the committed snapshot, while snapshots handed out are
 * independent copies.
 */
#include "core/storage/PreferenceFile.h"

#include "core/utility/AtomicFile.h"
#include "core/utility/FileDescriptor.h"
#include "core/utility/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <string_view>
#include <utility>
#include <variant>

namespace tallyvane::storage {

namespace {

// The file is the protobuf encoding of
//   PreferenceMap { map<string, Value> preferences = 1; }   (each entry {1: key, 2: value})
//   Value { oneof { bool 1; float 2; int32 3; int64 4; string 5; StringSet 6; double 7; bytes 8; } }
//   StringSet { repeated string strings = 1; }
// (proto/preferences.proto). It is parsed with protobuf's rules, so files written by protobuf and by this
// code read the same either way: fields come in any order, the last oneof field wins, the last entry of a key
// wins, and fields we do not know are kept and written back, so a newer release's additions survive a
// rewrite.

struct Text {
    std::string value;
};

// Has the same content as Text but is a type of its own, so the string and bytes alternatives of
// Payload stay distinct. Neither wrapper checks or converts what it holds.
struct Bytes {
    std::string value;
};

struct StringSet {
    std::vector<std::string> strings;
    std::string unknownFields;
};

// The alternatives are in field-number order: a value's index is the number of the field that holds it.
using Payload =
    std::variant<std::monostate, bool, float, std::int32_t, std::int64_t, Text, StringSet, double, Bytes>;

// Serves three uses at once: the index into Payload, the protobuf field number in mergeValue and
// encodeValue, and the kind passed to find and slot. It is unscoped so that the enumerators
// convert to those integer types without casts.
enum Kind : std::size_t {
    kUnset = 0,
    kBoolean = 1,
    kFloat = 2,
    kInteger = 3,
    kLong = 4,
    kString = 5,
    kStringSet = 6,
    kDouble = 7,
    kBytes = 8,
};
// This checks the count alone. Swapping two alternatives would still compile and make values
// decode under the wrong field number, so the order has to be kept by hand.
static_assert(std::variant_size_v<Payload> == kBytes + 1);

// The payload is kUnset when the message held no known field. Unknown fields sit beside the
// payload rather than in it, so replacing the payload leaves them in place.
struct Value {
    Payload payload;
    std::string unknownFields;
};

// The map is sorted by key, so equal content is encoded with its entries in the same order
// whatever order they were set in.
struct PreferenceMap {
    std::map<std::string, Value> preferences;
    std::string unknownFields;
};

// Field numbers count separately within each message, which is why the entries, key and strings
// fields can share the number 1.
constexpr std::uint32_t kEntriesField = 1;
constexpr std::uint32_t kKeyField = 1;
constexpr std::uint32_t kValueField = 2;
constexpr std::uint32_t kStringsField = 1;

// The low three bits of a tag. The fixed underlying type makes it valid to hold 6 or 7, which have
// no enumerator; skip rejects them.
enum class WireType : std::uint32_t {
    kVarint = 0,
    kFixed64 = 1,
    kLengthDelimited = 2,
    kStartGroup = 3,
    kEndGroup = 4,
    kFixed32 = 5,
};

// protobuf's default nesting limit; deeper messages and groups fail to parse there, so they fail here too.
constexpr int kRecursionLimit = 100;

// Carries no detail because the parser does not know the file's path; loadLocked catches it and
// throws a PreferenceFileError that names the file.
class MalformedPreferences : public std::exception {};

// Returns the depth left for a message or group one level down. With 1 left it gives 0, and a
// further level throws, which bounds the recursion on deeply nested input.
int nested(int depth) {
    if (depth - 1 < 0) throw MalformedPreferences();
    return depth - 1;
}

// A cursor over encoded bytes that it does not own, so the buffer must outlive the reader and the
// views it returns. Each read takes bytes off the front and throws MalformedPreferences when too
// few remain.
class WireReader {
public:
    explicit WireReader(std::string_view bytes) : m_rest(bytes) {}

    bool done() const { return m_rest.empty(); }
    // Also valid once the input is used up, when it points one past the last byte; readFields
    // relies on that to copy a final unknown field.
    const char* position() const { return m_rest.data(); }

    // A tag takes at most 5 bytes; bits past 32 are dropped, as protobuf does.
    std::pair<std::uint32_t, WireType> tag() {
        auto tag = static_cast<std::uint32_t>(varint(5));
        std::uint32_t number = tag >> 3;
        // Protobuf has no field number 0, so a file filled with zero bytes fails here instead of
        // passing as a row of fields.
        if (number == 0) throw MalformedPreferences();
        return {number, static_cast<WireType>(tag & 7)};
    }

    // Seven bits per byte, lowest group first, with the high bit meaning that more follow. For
    // example AC 02 gives 0x2C + (2 << 7) = 300. Input that still continues after maxBytes is
    // malformed.
    std::uint64_t varint(int maxBytes = 10) {
        std::uint64_t result = 0;
        for (int i = 0; i < maxBytes; ++i) {
            std::uint8_t byte = take();
            result |= std::uint64_t{byte & 0x7fu} << (7 * i);
            if ((byte & 0x80) == 0) return result;
        }
        throw MalformedPreferences();
    }

    std::uint32_t fixed32() { return static_cast<std::uint32_t>(littleEndian(4)); }
    std::uint64_t fixed64() { return littleEndian(8); }

    std::string_view lengthDelimited() {
        std::uint64_t length = varint(5);
        // Five bytes can carry 35 bits, so the length is checked against protobuf's 2 GiB message
        // limit as well as the bytes left. The check must come before substr, which would silently
        // shorten an oversized length.
        if (length > INT_MAX || length > m_rest.size()) throw MalformedPreferences();
        std::string_view body = m_rest.substr(0, length);
        m_rest.remove_prefix(length);
        return body;
    }

    // Passes over the payload of a field this code does not read.
    void skip(std::uint32_t number, WireType type, int depth) {
        switch (type) {
            case WireType::kVarint:
                varint();
                return;
            case WireType::kFixed64:
                littleEndian(8);
                return;
            case WireType::kLengthDelimited:
                lengthDelimited();
                return;
            case WireType::kStartGroup:
                // Only groups cost depth here, since a skipped length-delimited field is passed
                // over without looking inside.
                skipGroup(number, nested(depth));
                return;
            case WireType::kFixed32:
                littleEndian(4);
                return;
            case WireType::kEndGroup:
                break;
        }
        // Reached by an end-group tag with no group open and by the undefined wire types 6 and 7,
        // whose payload length cannot be known.
        throw MalformedPreferences();
    }

private:
    std::uint8_t take() {
        if (m_rest.empty()) throw MalformedPreferences();
        auto byte = static_cast<std::uint8_t>(m_rest.front());
        m_rest.remove_prefix(1);
        return byte;
    }

    // Lowest byte first, independent of the machine's byte order: 01 02 00 00 gives 513. The size
    // is checked up front, so a truncated number consumes nothing before it throws.
    std::uint64_t littleEndian(int size) {
        if (m_rest.size() < static_cast<std::size_t>(size)) throw MalformedPreferences();
        std::uint64_t result = 0;
        for (int i = 0; i < size; ++i) result |= std::uint64_t{take()} << (8 * i);
        return result;
    }

    // A group ends at the end-group tag of its own field number; anything else ending it is malformed.
    void skipGroup(std::uint32_t groupNumber, int depth) {
        for (;;) {
            auto [number, type] = tag();
            if (type == WireType::kEndGroup) {
                if (number != groupNumber) throw MalformedPreferences();
                return;
            }
            // The depth was already lowered when this group was entered; a group nested in it
            // lowers it again through skip.
            skip(number, type, depth);
        }
    }

    std::string_view m_rest;
};

// Calls `readField(number, type, reader)` for each field of a message; a field it does not take (returns
// false) is skipped and, when `unknownFields` is given, kept there byte for byte.
template <class ReadField>
void readFields(std::string_view message, int depth, std::string* unknownFields, ReadField&& readField) {
    WireReader reader(message);
    while (!reader.done()) {
        // Taken before the tag is read, so the copy kept for an unknown field includes its tag and
        // can be written back as it stands.
        const char* fieldStart = reader.position();
        auto [number, type] = reader.tag();
        // Groups are consumed whole inside skip, so an end tag seen at message level has no
        // matching start.
        if (type == WireType::kEndGroup) throw MalformedPreferences();
        // The callback may return false only if it has read nothing, because skip then reads the
        // payload from the same position. That is why the callbacks test the wire type before
        // touching the reader.
        if (readField(number, type, reader)) continue;
        reader.skip(number, type, depth);
        if (unknownFields) unknownFields->append(fieldStart, reader.position());
    }
}

// Merges like protobuf: strings repeated in several occurrences of the set all count.
void mergeStringSet(std::string_view message, int depth, StringSet& set) {
    readFields(message, depth, &set.unknownFields,
               [&](std::uint32_t number, WireType type, WireReader& reader) {
                   if (number != kStringsField || type != WireType::kLengthDelimited) return false;
                   // Appends without removing duplicates, so the strings come back in file order,
                   // repeats included.
                   set.strings.emplace_back(reader.lengthDelimited());
                   return true;
               });
}

// A field of the oneof replaces whatever the value held, except a string set after a string set, which
// merges into it; a field number with an unexpected wire type is an unknown field, as in protobuf.
void mergeValue(std::string_view message, int depth, Value& value) {
    readFields(message, depth, &value.unknownFields,
               [&](std::uint32_t number, WireType type, WireReader& reader) {
                   Payload& payload = value.payload;
                   switch (number) {
                       case kBoolean:
                           if (type != WireType::kVarint) return false;
                           payload.emplace<kBoolean>(reader.varint() != 0);
                           return true;
                       case kFloat:
                           if (type != WireType::kFixed32) return false;
                           payload.emplace<kFloat>(std::bit_cast<float>(reader.fixed32()));
                           return true;
                       case kInteger:
                           if (type != WireType::kVarint) return false;
                           // Keeps the low 32 bits. A negative int32 is stored sign-extended, so
                           // -1 arrives as 64 one bits, becomes 0xFFFFFFFF and then -1 again.
                           payload.emplace<kInteger>(
                               static_cast<std::int32_t>(static_cast<std::uint32_t>(reader.varint())));
                           return true;
                       case kLong:
                           if (type != WireType::kVarint) return false;
                           payload.emplace<kLong>(static_cast<std::int64_t>(reader.varint()));
                           return true;
                       case kString:
                           if (type != WireType::kLengthDelimited) return false;
                           payload.emplace<kString>(Text{std::string(reader.lengthDelimited())});
                           return true;
                       case kStringSet: {
                           if (type != WireType::kLengthDelimited) return false;
                           std::string_view body = reader.lengthDelimited();
                           // Emplacing unconditionally would discard the strings and unknown
                           // fields of an earlier occurrence, which have to be merged with this
                           // one.
                           if (payload.index() != kStringSet) payload.emplace<kStringSet>();
                           mergeStringSet(body, nested(depth), std::get<kStringSet>(payload));
                           return true;
                       }
                       case kDouble:
                           if (type != WireType::kFixed64) return false;
                           payload.emplace<kDouble>(std::bit_cast<double>(reader.fixed64()));
                           return true;
                       case kBytes:
                           if (type != WireType::kLengthDelimited) return false;
                           payload.emplace<kBytes>(Bytes{std::string(reader.lengthDelimited())});
                           return true;
                       default:
                           return false;
                   }
               });
}

// A map entry: a missing key is "", a missing value an unset one. protobuf drops unknown fields of an entry,
// and so does this.
std::pair<std::string, Value> readEntry(std::string_view message, int depth) {
    std::pair<std::string, Value> entry;
    readFields(message, depth, nullptr, [&](std::uint32_t number, WireType type, WireReader& reader) {
        // Both fields of an entry are length-delimited, so a key or value number with another wire
        // type is dropped like an unknown field.
        if (type != WireType::kLengthDelimited) return false;
        if (number == kKeyField) {
            entry.first = std::string(reader.lengthDelimited());
            return true;
        }
        if (number == kValueField) {
            // A value repeated within one entry merges into the same Value, unlike a key repeated
            // across entries, which decode replaces.
            mergeValue(reader.lengthDelimited(), nested(depth), entry.second);
            return true;
        }
        return false;
    });
    return entry;
}

// Empty input gives an empty map. As an example, 0A 07 0A 01 61 12 02 08 01 is one entry of 7
// bytes: key "a", then a 2-byte value whose field 1 is the varint 1, so "a" maps to true.
PreferenceMap decode(std::string_view bytes) {
    PreferenceMap map;
    const int depth = kRecursionLimit;
    readFields(bytes, depth, &map.unknownFields,
               [&](std::uint32_t number, WireType type, WireReader& reader) {
                   if (number != kEntriesField || type != WireType::kLengthDelimited) return false;
                   auto [key, value] = readEntry(reader.lengthDelimited(), nested(depth));
                   // Replaces the earlier Value as a whole, including its unknown fields; nothing
                   // of it is merged.
                   map.preferences.insert_or_assign(std::move(key), std::move(value));
                   return true;
               });
    return map;
}

// The counterpart of WireReader. It appends to a string owned by the caller, which must outlive
// the writer, and leaves what is already there untouched.
class WireWriter {
public:
    explicit WireWriter(std::string& out) : m_out(out) {}

    void varintField(std::uint32_t number, std::uint64_t value) {
        tag(number, WireType::kVarint);
        varint(value);
    }

    void fixed32Field(std::uint32_t number, std::uint32_t value) {
        tag(number, WireType::kFixed32);
        littleEndian(value, 4);
    }

    void fixed64Field(std::uint32_t number, std::uint64_t value) {
        tag(number, WireType::kFixed64);
        littleEndian(value, 8);
    }

    // The length goes before the body, so a nested message has to be fully encoded into its own
    // string first.
    void lengthDelimitedField(std::uint32_t number, std::string_view body) {
        tag(number, WireType::kLengthDelimited);
        varint(body.size());
        m_out.append(body);
    }

private:
    void tag(std::uint32_t number, WireType type) {
        // Field number above, wire type in the low three bits: field 5 with type 2 becomes 5 << 3
        // | 2 = 0x2A.
        varint(std::uint64_t{number} << 3 | static_cast<std::uint32_t>(type));
    }

    void varint(std::uint64_t value) {
        while (value >= 0x80) {
            // The cast keeps the low byte, so this emits seven bits plus the continuation flag.
            // For 300 it writes AC, and the 2 left over ends the loop and is written as 02.
            m_out.push_back(static_cast<char>(value | 0x80));
            value >>= 7;
        }
        m_out.push_back(static_cast<char>(value));
    }

    void littleEndian(std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i) m_out.push_back(static_cast<char>(value >> (8 * i)));
    }

    std::string& m_out;
};

// Known strings come first and unknown fields after them. Their relative order may differ from the
// file that was read, which does not matter since protobuf accepts fields in any order.
std::string encodeStringSet(const StringSet& set) {
    std::string out;
    WireWriter writer(out);
    for (const auto& string : set.strings) writer.lengthDelimitedField(kStringsField, string);
    out += set.unknownFields;
    return out;
}

std::string encodeValue(const Value& value) {
    std::string out;
    WireWriter writer(out);
    const Payload& payload = value.payload;
    switch (payload.index()) {
        case kBoolean:
            writer.varintField(kBoolean, std::get<kBoolean>(payload) ? 1 : 0);
            break;
        case kFloat:
            // The bits are copied rather than the number converted, so infinities, negative zero
            // and NaN patterns are encoded as they are.
            writer.fixed32Field(kFloat, std::bit_cast<std::uint32_t>(std::get<kFloat>(payload)));
            break;
        case kInteger:
            // Sign-extended to 64 bits, so a negative int32 takes ten bytes, as protobuf writes it.
            writer.varintField(kInteger,
                               static_cast<std::uint64_t>(std::int64_t{std::get<kInteger>(payload)}));
            break;
        case kLong:
            writer.varintField(kLong, static_cast<std::uint64_t>(std::get<kLong>(payload)));
            break;
        case kString:
            writer.lengthDelimitedField(kString, std::get<kString>(payload).value);
            break;
        case kStringSet:
            writer.lengthDelimitedField(kStringSet, encodeStringSet(std::get<kStringSet>(payload)));
            break;
        case kDouble:
            writer.fixed64Field(kDouble, std::bit_cast<std::uint64_t>(std::get<kDouble>(payload)));
            break;
        case kBytes:
            writer.lengthDelimitedField(kBytes, std::get<kBytes>(payload).value);
            break;
        // An unset value writes no payload, but its unknown fields still follow, so a value of a
        // type added later survives a rewrite.
        default:
            break;
    }
    out += value.unknownFields;
    return out;
}

std::string encode(const PreferenceMap& map) {
    std::string out;
    WireWriter writer(out);
    std::string entry;
    for (const auto& [key, value] : map.preferences) {
        // The buffer is reused between entries, so it must be emptied or each entry would contain
        // the ones before it.
        entry.clear();
        WireWriter entryWriter(entry);
        entryWriter.lengthDelimitedField(kKeyField, key);
        // Written even when the encoded value is empty, so a key without a value keeps its entry.
        entryWriter.lengthDelimitedField(kValueField, encodeValue(value));
        writer.lengthDelimitedField(kEntriesField, entry);
    }
    out += map.unknownFields;
    return out;
}

// The article is part of the text because slot puts it straight into a sentence.
const char* typeName(std::size_t kind) {
    switch (kind) {
        case kBoolean:
            return "a boolean";
        case kFloat:
            return "a float";
        case kInteger:
            return "an integer";
        case kLong:
            return "a long";
        case kString:
            return "a string";
        case kStringSet:
            return "a string set";
        case kDouble:
            return "a double";
        case kBytes:
            return "bytes";
        default:
            return "no value";
    }
}

// Looks up a key for the getters: null when the key is absent, otherwise a pointer into the map,
// which holds until that entry is changed or removed. The kind fixes the returned type at compile
// time.
template <std::size_t kind>
const auto* find(const PreferenceMap& map, const std::string& key) {
    auto entry = map.preferences.find(key);
    if (entry == map.preferences.end())
        return static_cast<const std::variant_alternative_t<kind, Payload>*>(nullptr);
    // An entry whose value is unset has index 0 and also throws here, so a null result means
    // strictly that the key is absent.
    if (entry->second.payload.index() != kind)
        throw PreferenceTypeError("Preference '" + key + "' holds a value of another type");
    return &std::get<kind>(entry->second.payload);
}

// The value a setter writes; a value of another type there is replaced, and that is worth a line in the log
// (it was unreadable until now). Unknown fields of the value stay, as protobuf keeps them.
Value& slot(PreferenceMap& map, const std::string& key, std::size_t kind) {
    // Creates an unset value when the key is absent, so the caller must store a payload of the
    // given kind afterwards.
    Value& value = map.preferences[key];
    std::size_t held = value.payload.index();
    // A new key and an entry without a value are both unset, so filling them is not logged as a
    // replacement.
    if (held != kind && held != kUnset)
        utility::Log::w("Preference '" + key + "' held " + typeName(held) + "; replacing it with " +
                        typeName(kind));
    return value;
}

// Takes the error number as an argument, so it is captured before building the message can change
// errno.
[[noreturn]] void failToRead(const std::filesystem::path& path, int error) {
    throw PreferenceFileError("Cannot read " + path.string() + ": " + std::strerror(error));
}

// The file's bytes, or nullopt when nothing is at the path. Opened without blocking, so a FIFO planted at
// the path is refused by the type check instead of hanging the first read.
std::optional<std::string> readRegularFile(const std::filesystem::path& path) {
    utility::FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) {
        // Only a missing file counts as empty. Other failures, such as denied permission, must
        // throw, or the next edit would replace existing preferences with a nearly empty file.
        if (errno == ENOENT) return std::nullopt;
        failToRead(path, errno);
    }
    struct stat info {};
    // Checks the opened descriptor rather than the path, so the type tested belongs to the very
    // file that is read below.
    if (::fstat(fd.get(), &info) != 0) failToRead(path, errno);
    if (!S_ISREG(info.st_mode))
        throw PreferenceFileError("Cannot read " + path.string() + ": it is not a regular file");
    std::string content;
    std::array<char, 8192> chunk{};
    for (;;) {
        ssize_t got = ::read(fd.get(), chunk.data(), chunk.size());
        if (got < 0) {
            // A signal interrupted the call before any data arrived, so the same read is tried
            // again.
            if (errno == EINTR) continue;
            failToRead(path, errno);
        }
        // Zero marks the end of the file; a short read does not, so the loop goes on until it sees
        // zero.
        if (got == 0) return content;
        content.append(chunk.data(), static_cast<std::size_t>(got));
    }
}

}  // namespace

// Completes the type the header only declares. Each snapshot owns exactly one, and m_content is
// non-null in every constructor and stays so through moves, which is why the methods use it
// unchecked.
struct PreferenceSnapshot::Content {
    PreferenceMap map;
};

PreferenceSnapshot::PreferenceSnapshot() : m_content(std::make_unique<Content>()) {}

// Copies the whole map, so changing one snapshot does not affect the other.
PreferenceSnapshot::PreferenceSnapshot(const PreferenceSnapshot& other)
    : m_content(std::make_unique<Content>(*other.m_content)) {}

// A moved-from snapshot keeps an empty map, so it stays usable.
PreferenceSnapshot::PreferenceSnapshot(PreferenceSnapshot&& other) : m_content(std::make_unique<Content>()) {
    m_content.swap(other.m_content);
}

PreferenceSnapshot& PreferenceSnapshot::operator=(const PreferenceSnapshot& other) {
    if (this != &other) *m_content = *other.m_content;
    return *this;
}

// The other snapshot receives this one's former content rather than an empty map. Swapping
// pointers cannot fail, which edit depends on after the file has been written.
PreferenceSnapshot& PreferenceSnapshot::operator=(PreferenceSnapshot&& other) noexcept {
    m_content.swap(other.m_content);
    return *this;
}

// Defaulted here because unique_ptr needs the complete Content type to delete it.
PreferenceSnapshot::~PreferenceSnapshot() = default;

// Like the other getters, gives nullopt for an absent key and lets PreferenceTypeError from find
// through. There is no conversion between types: a key stored as an integer cannot be read with
// getLong.
std::optional<std::string> PreferenceSnapshot::getString(const std::string& key) const {
    if (auto* value = find<kString>(m_content->map, key)) return value->value;
    return std::nullopt;
}

std::optional<std::int64_t> PreferenceSnapshot::getLong(const std::string& key) const {
    if (auto* value = find<kLong>(m_content->map, key)) return *value;
    return std::nullopt;
}

std::optional<std::int32_t> PreferenceSnapshot::getInt(const std::string& key) const {
    if (auto* value = find<kInteger>(m_content->map, key)) return *value;
    return std::nullopt;
}

std::optional<bool> PreferenceSnapshot::getBool(const std::string& key) const {
    if (auto* value = find<kBoolean>(m_content->map, key)) return *value;
    return std::nullopt;
}

std::optional<std::vector<std::string>> PreferenceSnapshot::getStringSet(const std::string& key) const {
    if (auto* value = find<kStringSet>(m_content->map, key)) return value->strings;
    return std::nullopt;
}

// Looks at the key alone, so it is true for an entry whose value is unset, which the getters
// refuse with an error.
bool PreferenceSnapshot::contains(const std::string& key) const {
    return m_content->map.preferences.contains(key);
}

// The setters change this snapshot in memory; a change reaches the file only when made on the
// snapshot that edit passes to its transaction.
void PreferenceSnapshot::setString(const std::string& key, const std::string& value) {
    slot(m_content->map, key, kString).payload.emplace<kString>(Text{value});
}

void PreferenceSnapshot::setLong(const std::string& key, std::int64_t value) {
    slot(m_content->map, key, kLong).payload.emplace<kLong>(value);
}

void PreferenceSnapshot::setInt(const std::string& key, std::int32_t value) {
    slot(m_content->map, key, kInteger).payload.emplace<kInteger>(value);
}

void PreferenceSnapshot::setBool(const std::string& key, bool value) {
    slot(m_content->map, key, kBoolean).payload.emplace<kBoolean>(value);
}

// A string set already there keeps its unknown fields and gets the new strings.
void PreferenceSnapshot::setStringSet(const std::string& key, const std::vector<std::string>& value) {
    Payload& payload = slot(m_content->map, key, kStringSet).payload;
    if (payload.index() != kStringSet) payload.emplace<kStringSet>();
    std::get<kStringSet>(payload).strings = value;
}

// Drops the value together with its unknown fields; an absent key is left as it is.
void PreferenceSnapshot::remove(const std::string& key) {
    m_content->map.preferences.erase(key);
}

PreferenceFile::PreferenceFile(PathProducer producePath) : m_producePath(std::move(producePath)) {}

// The caller must hold m_mutex. Returns a copy of the committed snapshot, loading the file first
// if that has not yet succeeded. After a successful return m_path is set, which edit relies on.
PreferenceSnapshot PreferenceFile::loadLocked() {
    // From the first successful load on, the disk is not read again, so a change made to the file
    // from outside is not seen and the next edit writes over it.
    if (m_committed) return *m_committed;
    if (!m_path) {
        std::filesystem::path path = m_producePath();
        if (int removed = utility::removeStaleTemporaries(path); removed > 0)
            utility::Log::i("Removed " + std::to_string(removed) + " unfinished write(s) of " +
                            path.string());
        // Stored after the cleanup, so if the producer or the cleanup throws, both run again on
        // the next call. Once set, the path stays fixed for the life of this object.
        m_path = std::move(path);
    }
    // Stays empty when the file is absent, and that empty snapshot is committed too, so a missing
    // file is not looked for again.
    PreferenceSnapshot snapshot;
    if (std::optional<std::string> content = readRegularFile(*m_path)) {
        try {
            snapshot.m_content->map = decode(*content);
        } catch (const MalformedPreferences&) {
            throw PreferenceFileError("Unable to parse preferences proto in " + m_path->string());
        }
    }
    // Reached only after a complete read and decode. An earlier exception leaves m_committed
    // empty, so the next call tries the file again.
    m_committed = snapshot;
    return snapshot;
}

PreferenceSnapshot PreferenceFile::read() {
    std::lock_guard lock(m_mutex);
    return loadLocked();
}

// The lock is held while the transaction runs, so edits cannot overlap and lose each other's
// changes. The transaction must not call read or edit on the same PreferenceFile, because
// std::mutex is not recursive.
void PreferenceFile::edit(const std::function<void(PreferenceSnapshot&)>& transaction) {
    std::lock_guard lock(m_mutex);
    // The transaction gets a copy, so if it throws halfway, its partial changes vanish with the
    // copy.
    PreferenceSnapshot next = loadLocked();
    transaction(next);
    // The write comes before the assignment to m_committed. In the other order a failed write
    // would leave readers with values that are not on disk.
    utility::writeFileAtomically(*m_path, encode(next.m_content->map));
    m_committed = std::move(next);
}

}  // namespace tallyvane::storage
