/*
 * Builds cloud requests, parses the prints reply, and compares, hashes and prints messages. The
 * parser walks the reply's top-level fields by hand and keeps what it does not recognize as
 * unknown fields; the other helpers walk a message by reflection and take those unknown fields
 * into account too. Equality and hash cover the same fields in the same order, so equal messages
 * hash alike, and a change to one needs the same change in the other. They treat a field that is
 * not a message as a string, so they suit only message types built from strings and messages.
 */
#include "core/cloud/CloudMessages.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/unknown_field_set.h>
#include <google/protobuf/wire_format.h>

#include <functional>
#include <stdexcept>

namespace tallyvane::cloud {

namespace pb = google::protobuf;
using pb::internal::WireFormatLite;

print::GetPrintsRequest getPrintsRequest(const std::optional<std::string>& startId) {
    print::GetPrintsRequest request;
    // An absent id is sent as empty text, so the server sees no difference between the two.
    request.set_start_id(startId.value_or(""));
    return request;
}

contact::AddMobileRequest addMobileRequest(const std::optional<std::string>& firebasePushNotificationToken) {
    contact::AddMobileRequest request;
    request.set_firebasepushnotificationtoken(firebasePushNotificationToken.value_or(""));
    return request;
}

namespace {

// Being noreturn, it can end a failing branch with no return after it.
[[noreturn]] void malformed(const char* what) {
    throw std::invalid_argument(std::string("Protocol message GetPrintsResponse is malformed: ") + what);
}

// Reads a varint length and then that many bytes: 03 61 62 63 gives "abc", while 05 61 62 throws
// because three bytes are missing.
std::string readLengthDelimited(pb::io::CodedInputStream& input) {
    std::uint32_t length;
    std::string bytes;
    // A length above the int range turns negative in the cast, and ReadString refuses a negative
    // size, so it also ends as malformed.
    if (!input.ReadVarint32(&length) || !input.ReadString(&bytes, static_cast<int>(length)))
        malformed("truncated length-delimited field");
    return bytes;
}

}  // namespace

// Throws std::invalid_argument on a bad field instead of returning a half-filled reply. It differs
// from the generated parser in one way that matters: a repeated occurrence of the auth field
// replaces the earlier one, where protobuf would merge them.
print::GetPrintsResponse parseGetPrintsResponse(std::string_view bytes) {
    print::GetPrintsResponse response;
    pb::io::CodedInputStream input(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                   static_cast<int>(bytes.size()));
    // Skipped fields are stored here, inside the response, so they survive into comparison, hash
    // and text.
    pb::UnknownFieldSet* unknown = response.GetReflection()->MutableUnknownFields(&response);
    for (;;) {
        std::uint32_t tag = input.ReadTag();
        // ReadTag gives 0 at the end of the input.
        if (tag == 0) break;
        // A tag is the field number shifted left by three bits, plus the wire type: 0x12 is 18, so
        // field 2 with type 2, length-delimited. A known number with another wire type falls
        // through to the unknown fields.
        int number = WireFormatLite::GetTagFieldNumber(tag);
        bool delimited = WireFormatLite::GetTagWireType(tag) == WireFormatLite::WIRETYPE_LENGTH_DELIMITED;
        if (delimited && number == 1) {
            // Each occurrence appends one item, so the list keeps the order of the wire.
            if (!response.add_printslist()->ParseFromString(readLengthDelimited(input)))
                malformed("bad PrintItem");
        } else if (delimited && number == 2) {
            // Parsed into a fresh message and then moved over the old one, so no value from an
            // earlier occurrence remains.
            print::RecordingAuth replacement;
            if (!replacement.ParseFromString(readLengthDelimited(input))) malformed("bad RecordingAuth");
            *response.mutable_auth() = std::move(replacement);
        } else if (delimited && number == 3) {
            // The last occurrence wins.
            response.set_next_start_id(readLengthDelimited(input));
        } else if (!pb::internal::WireFormat::SkipField(&input, tag, unknown)) {
            malformed("bad field");
        }
    }
    return response;
}

// Compares by value, field by field in descriptor order. Presence is not compared: an unset
// submessage reads as its default instance and so equals one that is set but empty.
bool messagesEqual(const pb::Message& a, const pb::Message& b) {
    // Messages of different types are never equal; the walk below also needs one descriptor to fit
    // both.
    if (a.GetDescriptor() != b.GetDescriptor()) return false;
    const pb::Descriptor* descriptor = a.GetDescriptor();
    const pb::Reflection* ra = a.GetReflection();
    const pb::Reflection* rb = b.GetReflection();
    for (int i = 0; i < descriptor->field_count(); ++i) {
        const pb::FieldDescriptor* field = descriptor->field(i);
        if (field->is_repeated()) {
            int size = ra->FieldSize(a, field);
            // Sizes must match first, or the index below could run past the end of b's list.
            if (size != rb->FieldSize(b, field)) return false;
            for (int j = 0; j < size; ++j) {
                if (field->cpp_type() == pb::FieldDescriptor::CPPTYPE_MESSAGE) {
                    if (!messagesEqual(ra->GetRepeatedMessage(a, field, j),
                                       rb->GetRepeatedMessage(b, field, j)))
                        return false;
                } else if (ra->GetRepeatedString(a, field, j) != rb->GetRepeatedString(b, field, j)) {
                    return false;
                }
            }
        } else if (field->cpp_type() == pb::FieldDescriptor::CPPTYPE_MESSAGE) {
            if (!messagesEqual(ra->GetMessage(a, field), rb->GetMessage(b, field))) return false;
        } else if (ra->GetString(a, field) != rb->GetString(b, field)) {
            return false;
        }
    }
    // Unknown fields are compared as serialized bytes, so the same ones in another order make the
    // messages differ.
    std::string unknownA, unknownB;
    ra->GetUnknownFields(a).SerializeToString(&unknownA);
    rb->GetUnknownFields(b).SerializeToString(&unknownB);
    return unknownA == unknownB;
}

// Mirrors messagesEqual, including its silence on presence, so that messages can serve as keys in
// hashed containers.
std::size_t messageHash(const pb::Message& message) {
    const pb::Descriptor* descriptor = message.GetDescriptor();
    const pb::Reflection* reflection = message.GetReflection();
    std::size_t hash = 0;
    // Order matters in this mix: 5 then 7 gives 5 * 31 + 7 = 162, but 7 then 5 gives 222. Overflow
    // just wraps, as the type is unsigned.
    auto mix = [&hash](std::size_t value) { hash = hash * 31 + value; };
    for (int i = 0; i < descriptor->field_count(); ++i) {
        const pb::FieldDescriptor* field = descriptor->field(i);
        if (field->is_repeated()) {
            // Starting from 1 lets the length count: an empty list gives 1 and a list of one
            // element with hash 0 gives 31, where a start of 0 would give 0 for both.
            std::size_t list = 1;
            for (int j = 0; j < reflection->FieldSize(message, field); ++j) {
                list = list * 31 +
                       (field->cpp_type() == pb::FieldDescriptor::CPPTYPE_MESSAGE
                            ? messageHash(reflection->GetRepeatedMessage(message, field, j))
                            : std::hash<std::string>{}(reflection->GetRepeatedString(message, field, j)));
            }
            mix(list);
        } else if (field->cpp_type() == pb::FieldDescriptor::CPPTYPE_MESSAGE) {
            mix(messageHash(reflection->GetMessage(message, field)));
        } else {
            mix(std::hash<std::string>{}(reflection->GetString(message, field)));
        }
    }
    std::string unknown;
    reflection->GetUnknownFields(message).SerializeToString(&unknown);
    mix(std::hash<std::string>{}(unknown));
    return hash;
}

namespace {

// Numbers are written out, but length-delimited fields show only their size and groups only the
// word, so raw content stays out of the text. Field 9 holding varint 5 reads
// [UnknownField(fieldNumber=9, value=5)].
std::string unknownFieldsText(const pb::UnknownFieldSet& fields) {
    std::string text = "[";
    for (int i = 0; i < fields.field_count(); ++i) {
        const pb::UnknownField& field = fields.field(i);
        if (i) text += ", ";
        text += "UnknownField(fieldNumber=" + std::to_string(field.number()) + ", value=";
        switch (field.type()) {
            case pb::UnknownField::TYPE_VARINT:
                text += std::to_string(field.varint());
                break;
            case pb::UnknownField::TYPE_FIXED32:
                text += std::to_string(field.fixed32());
                break;
            case pb::UnknownField::TYPE_FIXED64:
                text += std::to_string(field.fixed64());
                break;
            case pb::UnknownField::TYPE_LENGTH_DELIMITED:
                text += std::to_string(field.length_delimited().size()) + " bytes";
                break;
            case pb::UnknownField::TYPE_GROUP:
                text += "group";
                break;
        }
        text += ")";
    }
    return text + "]";
}

}  // namespace

// Writes fields in descriptor order, unset ones included: a message M whose only field is id with
// value a7 becomes M{id=a7, unknownFields=[]}.
std::string toText(const pb::Message& message) {
    const pb::Descriptor* descriptor = message.GetDescriptor();
    const pb::Reflection* reflection = message.GetReflection();
    std::string text = descriptor->name() + "{";
    for (int i = 0; i < descriptor->field_count(); ++i) {
        const pb::FieldDescriptor* field = descriptor->field(i);
        // The recording key secret is issued at run time and never goes into a log line.
        if (field->name() == "tw_key_secret") continue;
        // Comes after the secret's check, so not even that field's name is written.
        text += field->name() + "=";
        // A print's request carries the guest's own data (their name, their number, what they asked for),
        // which stays out of log lines: only its length is shown.
        if (field->name() == "customer_request" && !field->is_repeated() &&
            field->cpp_type() == pb::FieldDescriptor::CPPTYPE_STRING) {
            // Counts UTF-8 bytes, not letters: "é" shows as (2 bytes).
            text += "(" + std::to_string(reflection->GetString(message, field).size()) + " bytes), ";
            continue;
        }
        if (field->is_repeated()) {
            text += "[";
            for (int j = 0; j < reflection->FieldSize(message, field); ++j) {
                if (j) text += ", ";
                text += toText(reflection->GetRepeatedMessage(message, field, j));
            }
            text += "]";
        } else if (field->cpp_type() == pb::FieldDescriptor::CPPTYPE_MESSAGE) {
            text += toText(reflection->GetMessage(message, field));
        } else {
            text += reflection->GetString(message, field);
        }
        text += ", ";
    }
    // The unknown fields are written even when there are none, so the ", " left by the last field
    // is always followed by something.
    return text + "unknownFields=" + unknownFieldsText(reflection->GetUnknownFields(message)) + "}";
}

}  // namespace tallyvane::cloud
