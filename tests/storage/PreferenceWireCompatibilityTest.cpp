// The preference file's hand-written codec against the code protobuf generates from proto/preferences.proto:
// whatever protobuf writes we read alike, whatever we write protobuf reads alike, and what protobuf refuses
// we refuse with our error.
#include "core/storage/PreferenceFile.h"

#include "tests/fixtures/TempFolder.h"
#include "tests/storage/StorageTestSupport.h"

#include "preferences.pb.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/unknown_field_set.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace tallyvane::storage {
namespace {

namespace pb = proto;
using google::protobuf::UnknownFieldSet;

// --- Hand-made wire bytes, for shapes protobuf's own writer never produces. Protobuf's parser judges them.

constexpr int kVarint = 0;
constexpr int kFixed64 = 1;
constexpr int kLengthDelimited = 2;
// A group carries no length. Its end is found by the end tag with the same field number, which is
// why the malformed cases can leave one open or close it with another number.
constexpr int kStartGroup = 3;
constexpr int kEndGroup = 4;
constexpr int kFixed32 = 5;

// Base-128 encoding, lowest seven bits first. The cast keeps the low eight bits, and a set top bit
// says that more bytes follow: 300 gives 0xAC, then 300 >> 7 = 2, so AC 02. Zero skips the loop
// and still yields one byte. The result is the shortest form, so cases that need overlong varints
// spell out the bytes.
std::string varint(std::uint64_t value) {
    std::string out;
    while (value >= 0x80) {
        out.push_back(static_cast<char>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
    return out;
}

// The wire type takes the low three bits, so tag(1, kLengthDelimited) is 1 << 3 | 2 = 0x0A.
// Nothing is checked here, which lets the cases ask for wire types 6 and 7 or field number 0.
std::string tag(std::uint32_t number, int wireType) {
    return varint(std::uint64_t{number} << 3 | static_cast<std::uint32_t>(wireType));
}

// The length counts bytes, so field(1, "k") gives 0A 01 6B. A body may itself be made of fields,
// so messages are built from the inside out.
std::string field(std::uint32_t number, const std::string& body) {
    return tag(number, kLengthDelimited) + varint(body.size()) + body;
}

// On the wire a map element is a message in field 1, with the key as its field 1 and the value as
// its field 2. The body is taken as given, so callers can swap, repeat or leave out the two.
std::string entry(const std::string& body) {
    return field(1, body);
}

// Each end tag closes the innermost open group, as they share one number. Protobuf stops at 100
// nested levels by default: the cases pass with 100 groups at the top and fail with 101. Inside a
// value the entry and the value already use two levels, so 98 groups pass and 99 fail.
std::string nestedGroups(std::uint32_t number, int depth) {
    std::string out;
    for (int i = 0; i < depth; ++i) out += tag(number, kStartGroup);
    for (int i = 0; i < depth; ++i) out += tag(number, kEndGroup);
    return out;
}

// --- Messages built with protobuf.

pb::Value boolean(bool value) {
    // Setting a oneof member records which one is held even when the value is false, zero or
    // empty. That keeps boolean(false) apart from an unset Value.
    pb::Value v;
    v.set_boolean(value);
    return v;
}
pb::Value floating(float value) {
    pb::Value v;
    v.set_float_(value);
    return v;
}
pb::Value integer(std::int32_t value) {
    pb::Value v;
    v.set_integer(value);
    return v;
}
pb::Value longValue(std::int64_t value) {
    pb::Value v;
    v.set_long_(value);
    return v;
}
pb::Value text(const std::string& value) {
    pb::Value v;
    v.set_string(value);
    return v;
}
pb::Value stringSet(const std::vector<std::string>& strings) {
    pb::Value v;
    // Taken before the loop, so an empty vector still selects the string set; otherwise
    // stringSet({}) would be a value of no type.
    auto* set = v.mutable_string_set();
    for (const auto& s : strings) set->add_strings(s);
    return v;
}
pb::Value doubleValue(double value) {
    pb::Value v;
    v.set_double_(value);
    return v;
}
pb::Value bytes(const std::string& value) {
    pb::Value v;
    v.set_bytes(value);
    return v;
}

// One unknown field of every wire type, a nested group included.
template <class Message>
Message withUnknownFields(Message message, std::uint32_t firstNumber) {
    // Uses the numbers firstNumber to firstNumber + 4, none of which may be a declared field of
    // the message. The first number comes twice, 300 and later 301, so a codec that keeps one
    // field per number or sorts them would be noticed.
    UnknownFieldSet* unknown = message.GetReflection()->MutableUnknownFields(&message);
    unknown->AddVarint(firstNumber, 300);
    unknown->AddFixed32(firstNumber + 1, 0xdeadbeef);
    unknown->AddFixed64(firstNumber + 2, 0x0123456789abcdefULL);
    // The explicit length carries the text past its NUL byte; without it the string would end
    // after "new".
    unknown->AddLengthDelimited(firstNumber + 3, std::string("new\0field", 9));
    UnknownFieldSet* group = unknown->AddGroup(firstNumber + 4);
    group->AddVarint(1, 1);
    group->AddGroup(2)->AddLengthDelimited(3, "deep");
    unknown->AddVarint(firstNumber, 301);
    return message;
}

// A key listed twice keeps the later value, so a file with duplicate entries has to be made by
// joining two encodings.
pb::PreferenceMap mapOf(const std::vector<std::pair<std::string, pb::Value>>& entries) {
    pb::PreferenceMap map;
    for (const auto& [key, value] : entries) (*map.mutable_preferences())[key] = value;
    return map;
}

// Protobuf leaves the order of map entries open here, so with several entries these bytes serve as
// input and not as something to compare with.
std::string encoded(const std::vector<std::pair<std::string, pb::Value>>& entries) {
    return mapOf(entries).SerializeAsString();
}

// Protobuf's own encoding of a message, with the map in key order, so two equal contents compare equal.
std::string canonical(const pb::PreferenceMap& map) {
    std::string out;
    {
        // The inner scope matters: the coded stream hands back the unused part of its buffer when
        // it is destroyed, and before that `out` may hold surplus bytes.
        google::protobuf::io::StringOutputStream stream(&out);
        google::protobuf::io::CodedOutputStream coded(&stream);
        coded.SetSerializationDeterministic(true);
        map.SerializeToCodedStream(&coded);
    }
    return out;
}

// --- Checks.

template <class Get, class T>
void expectHolds(bool holds, Get get, const T& expected) {
    // The getter comes as a callable so that it runs inside the assertion, where a throw can be
    // expected. Comparing with a filled optional makes an empty result fail too.
    if (holds)
        EXPECT_EQ(get(), std::optional<T>(expected));
    else
        EXPECT_THROW(get(), PreferenceTypeError);
}

// Every key protobuf sees reads through our getters as the same value, and as a type error through the
// others.
void expectReadsLike(const PreferenceSnapshot& ours, const pb::PreferenceMap& reference) {
    // Walks the reference's keys, so a key that we alone hold goes unnoticed here. The comparison
    // of the written file with protobuf's content covers that side.
    for (const auto& [key, value] : reference.preferences()) {
        SCOPED_TRACE("key '" + key + "'");
        EXPECT_TRUE(ours.contains(key));
        // Exactly one getter may succeed for the five types below. For a float, a double, bytes or
        // an unset value none may, so all five calls must throw. Protobuf's accessors return a
        // default for a member that is not held, and expectHolds ignores it then.
        auto held = value.valueName_case();
        expectHolds(
            held == pb::Value::kString, [&] { return ours.getString(key); }, value.string());
        expectHolds(
            held == pb::Value::kLong, [&] { return ours.getLong(key); }, value.long_());
        expectHolds(
            held == pb::Value::kInteger, [&] { return ours.getInt(key); }, value.integer());
        expectHolds(
            held == pb::Value::kBoolean, [&] { return ours.getBool(key); }, value.boolean());
        expectHolds(
            held == pb::Value::kStringSet, [&] { return ours.getStringSet(key); },
            std::vector<std::string>(value.string_set().strings().begin(),
                                     value.string_set().strings().end()));
    }
}

// Not a gtest fixture itself, so it can be combined with either Test or TestWithParam. As gtest
// makes a new object per test, each test starts with its own folder and with no preference file in
// it.
class PreferenceWireFixture {
protected:
    // Opening truncates, so a shorter content fully replaces a longer one. The temporary stream
    // closes at the end of the statement, which flushes the bytes before anyone reads the file.
    void store(const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

    // What protobuf makes of the file as it is now.
    pb::PreferenceMap parsedByProtobuf() {
        pb::PreferenceMap map;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(map.ParseFromString(testing::fileBytes(path))) << "protobuf cannot read what we wrote";
        return map;
    }

    void expectSameContent(const pb::PreferenceMap& actual, const pb::PreferenceMap& expected) {
        // Comparing encodings instead of fields takes in unknown fields at every level and tells
        // -0.0 from 0.0, which == would not.
        EXPECT_EQ(canonical(actual), canonical(expected)) << "written:\n"
                                                          << actual.DebugString() << "expected:\n"
                                                          << expected.DebugString();
    }

    // Reads `content` with a fresh store, checks it against protobuf's verdict and reading, then has the
    // store rewrite it and checks that protobuf reads the rewrite as the same content.
    void expectCompatible(const std::string& content, bool valid) {
        store(content);
        pb::PreferenceMap reference;
        // Protobuf's verdict decides which path is checked. `valid` is just what the case claims,
        // and it is compared afterwards so that a mistaken case shows up.
        bool protobufAccepts = reference.ParseFromString(content);
        PreferenceFile file([this] { return path; });
        if (!protobufAccepts) {
            try {
                file.read();
                ADD_FAILURE() << "read a file protobuf refuses";
            } catch (const PreferenceTypeError&) {
                ADD_FAILURE() << "a type error instead of a parse error";
            } catch (const PreferenceFileError& error) {
                // The whole message is compared, so the wording and the path are part of what
                // callers get for each kind of malformed input.
                EXPECT_EQ(std::string(error.what()), "Unable to parse preferences proto in " + path.string());
            }
            EXPECT_EQ(valid, false) << "protobuf refuses a case meant to be valid";
            return;
        }
        EXPECT_EQ(valid, true) << "protobuf accepts a case meant to be malformed";
        PreferenceSnapshot snapshot;
        try {
            snapshot = file.read();
        } catch (const PreferenceFileError& error) {
            ADD_FAILURE() << "refused a file protobuf reads: " << error.what();
            return;
        }
        expectReadsLike(snapshot, reference);
        // The edit changes nothing, so any difference found afterwards comes from our own reading
        // and writing.
        file.edit([](PreferenceSnapshot&) {});
        expectSameContent(parsedByProtobuf(), reference);
    }

    fixtures::TempFolder folder;
    // Initialized from `folder`, so it must stay declared after it.
    std::filesystem::path path = folder / "settings.preferences_pb";
};

// --- Files written elsewhere (by protobuf, or by hand): read alike, refused alike, rewritten without loss.

struct ReadCase {
    // Becomes part of the gtest name, so it has to be unique in its table and made of letters and
    // digits.
    const char* name;
    // A function, so the protobuf messages are built when the test runs and not while globals are
    // being initialized.
    std::function<std::string()> content;
    bool valid = true;
};

class PreferenceWireReadTest : public PreferenceWireFixture, public ::testing::TestWithParam<ReadCase> {};

TEST_P(PreferenceWireReadTest, ReadsAndRewritesAsProtobufDoes) {
    expectCompatible(GetParam().content(), GetParam().valid);
}

const ReadCase kReadCases[] = {
    {"EmptyFile", [] { return std::string(); }},
    {"EveryValueType",
     [] {
         // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a detour through floating
         // point would change it. "unset" has a key but no type: contains() is true and each
         // getter throws.
         return encoded({{"true", boolean(true)},
                         {"false", boolean(false)},
                         {"float", floating(1.5f)},
                         {"integer", integer(42)},
                         {"long", longValue(9007199254740993)},
                         {"string", text("cursor")},
                         {"set", stringSet({"a", "b", "c"})},
                         {"double", doubleValue(-2.25)},
                         {"bytes", bytes("raw")},
                         {"unset", pb::Value()}});
     }},
    {"NegativeAndExtremeNumbers",
     [] {
         // Negative numbers take ten varint bytes whatever their size, so -7 is as long as
         // longMin.
         return encoded({{"int-7", integer(-7)},
                         {"intMin", integer(std::numeric_limits<std::int32_t>::min())},
                         {"intMax", integer(std::numeric_limits<std::int32_t>::max())},
                         {"long-1", longValue(-1)},
                         {"longMin", longValue(std::numeric_limits<std::int64_t>::min())},
                         {"longMax", longValue(std::numeric_limits<std::int64_t>::max())},
                         {"floatNegative", floating(-0.0f)},
                         {"floatInfinity", floating(std::numeric_limits<float>::infinity())},
                         {"doubleTiny", doubleValue(std::numeric_limits<double>::denorm_min())}});
     }},
    {"EmptyAndNonAsciiStrings",
     [] {
         return encoded({{"", text("empty key")},
                         {"empty", text("")},
                         {"ñandú", text("中文 ∑ emoji 🙂")},
                         {"setOfOdd", stringSet({"", "ü", std::string("a\0b", 3)})}});
     }},
    {"EmptyStringSet",
     [] {
         // The set is present with length zero, and must come back as an empty set and not as an
         // unset value.
         return encoded({{"set", stringSet({})}});
     }},
    {"BytesWithNul",
     [] {
         // 0xFF is never valid UTF-8, so these bytes would not survive being treated as text. No
         // getter reads them; they must come through the rewrite intact.
         return encoded({{"bytes", bytes(std::string("\0a\0\xff\0", 5))}});
     }},
    {"DuplicatedKeyLastEntryWins",
     [] {
         // Joined encodings parse as one message. A later map entry replaces the earlier value
         // instead of merging with it, so "key" ends as the integer 5 and "set" as {"b"}, not
         // {"a", "b"}.
         return encoded({{"key", text("first")}, {"other", integer(1)}}) + encoded({{"key", integer(5)}}) +
                encoded({{"set", stringSet({"a"})}}) + encoded({{"set", stringSet({"b"})}});
     }},
    {"TwoOneofFieldsInOneValueLastWins",
     [] {
         // Both orders are tried, so that the position decides and not the type: "k" ends as the
         // integer 3 and "back" as the text "y".
         std::string value = text("x").SerializeAsString() + integer(3).SerializeAsString();
         std::string back = integer(3).SerializeAsString() + text("y").SerializeAsString();
         return entry(field(1, "k") + field(2, value)) + entry(field(1, "back") + field(2, back));
     }},
    {"StringSetsInOneValueMerge",
     [] {
         // Within one value, repeated string sets do merge: "merged" holds a, b and c. In
         // "replaced" the text in between discards the first set, so just z is left.
         std::string value = stringSet({"a"}).SerializeAsString() + stringSet({"b", "c"}).SerializeAsString();
         std::string replaced = stringSet({"a"}).SerializeAsString() + text("t").SerializeAsString() +
                                stringSet({"z"}).SerializeAsString();
         return entry(field(1, "merged") + field(2, value)) +
                entry(field(1, "replaced") + field(2, replaced));
     }},
    {"EntryFieldsInAnyOrderAndRepeated",
     [] {
         // The first entry gives its value before its key. In the second, the later key and the
         // later value count, so "lastKey" is true and "ignored" must not appear.
         return entry(field(2, text("v").SerializeAsString()) + field(1, "valueFirst")) +
                entry(field(1, "ignored") + field(2, longValue(1).SerializeAsString()) + field(1, "lastKey") +
                      field(2, boolean(true).SerializeAsString()));
     }},
    {"MissingKeyAndMissingValue",
     [] {
         // A missing key reads as the empty key. The last entry has neither part, so it stands for
         // the empty key again and replaces "no key" with an unset value.
         return entry(field(2, text("no key").SerializeAsString())) + entry(field(1, "noValue")) + entry("");
     }},
    {"UnknownFieldsAtEveryLevel",
     [] {
         // Each level gets its own range of numbers (20, 30, 40, 50), so a field written back at
         // the wrong level cannot pass for another one.
         pb::Value value = withUnknownFields(text("kept"), 20);
         pb::Value set = stringSet({"s"});
         *set.mutable_string_set() = withUnknownFields(set.string_set(), 30);
         set = withUnknownFields(set, 40);
         pb::PreferenceMap map = mapOf({{"value", value}, {"set", set}, {"plain", integer(1)}});
         return withUnknownFields(map, 50).SerializeAsString();
     }},
    {"KnownNumbersWithOtherWireTypesAreUnknownFields",
     [] {
         // The first four fields use declared numbers with a wrong wire type and must be kept as
         // unknown. The closing field 3 has its proper type, so "k" still reads as the integer 4.
         std::string value = tag(1, kLengthDelimited) + varint(1) + "x" + tag(5, kVarint) + varint(9) +
                             tag(2, kFixed64) + std::string(8, '\x01') + tag(7, kFixed32) +
                             std::string(4, '\x02') + tag(3, kVarint) + varint(4);
         return entry(field(1, "k") + field(2, value)) + tag(1, kVarint) + varint(7) + tag(1, kStartGroup) +
                tag(1, kEndGroup);
     }},
    {"UnknownFieldsInAnEntryAreDropped",
     [] {
         // A map keeps a key and a value and nothing else, so field 3 is lost in parsing. It
         // stands between the two to show that the value after it is still found.
         return entry(field(1, "k") + tag(3, kVarint) + varint(1) + field(2, integer(2).SerializeAsString()));
     }},
    {"OverlongVarints",
     [] {
         // A negative int32 in five bytes (as some writers emit it) and a boolean padded with a zero group.
         std::string negative = tag(3, kVarint) + "\xff\xff\xff\xff\x0f";
         // The groups 1, 0 and 0 add up to 1, hence true. The length of 3 is needed to keep the
         // final zero byte.
         std::string padded = tag(1, kVarint) + std::string("\x81\x80\x00", 3);
         // The five bytes of "int" make 32 one-bits, which as an int32 is -1.
         return entry(field(1, "int") + field(2, negative)) + entry(field(1, "bool") + field(2, padded));
     }},
    {"GroupsNestedToProtobufsLimit", [] { return nestedGroups(60, 100); }},
    {"GroupsNestedPastProtobufsLimit", [] { return nestedGroups(60, 101); }, false},
    {"GroupsInAValueNestedToProtobufsLimit", [] { return entry(field(2, nestedGroups(60, 98))); }},
    {"GroupsInAValueNestedPastProtobufsLimit", [] { return entry(field(2, nestedGroups(60, 99))); }, false},
    {"WireTypeSix", [] { return tag(9, 6) + varint(1); }, false},
    {"WireTypeSeven", [] { return tag(9, 7) + varint(1); }, false},
    {"FieldNumberZero", [] { return tag(0, kVarint) + varint(1); }, false},
    {"FieldNumberZeroInAValue", [] { return entry(field(2, tag(0, kLengthDelimited) + varint(0))); }, false},
    {"EndGroupWithoutStart",
     [] {
         // A good entry in front does not save the file: the stray end tag has to make the whole
         // read fail.
         return encoded({{"k", integer(1)}}) + tag(9, kEndGroup);
     },
     false},
    {"EndGroupInAValue", [] { return entry(field(2, tag(9, kEndGroup))); }, false},
    {"GroupEndingWithAnotherNumber", [] { return tag(9, kStartGroup) + tag(10, kEndGroup); }, false},
    {"GroupNeverEnding", [] { return tag(9, kStartGroup) + tag(1, kVarint) + varint(1); }, false},
    {"LengthPastTheEnd", [] { return tag(1, kLengthDelimited) + varint(5) + "abc"; }, false},
    {"LengthPastTheEndOfTheValue",
     [] { return entry(field(2, tag(5, kLengthDelimited) + varint(9) + "ab")); }, false},
    {"HugeLength", [] { return tag(1, kLengthDelimited) + varint(std::uint64_t{1} << 40); }, false},
    {"VarintOfElevenBytes", [] { return tag(9, kVarint) + std::string(10, '\xff') + '\x01'; }, false},
    {"TagOfSixBytes", [] { return std::string(5, '\x88') + '\x01' + varint(1); }, false},
    {"GarbageBytes", [] { return std::string("\xff\xff\xff garbage"); }, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, PreferenceWireReadTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every prefix of a file with every kind of field: protobuf and we agree on which ones read, and on what they
// hold; the others fail with our error and nothing worse (the sanitizers watch the reads).
class PreferenceWireTruncationTest : public PreferenceWireFixture, public ::testing::Test {};

TEST_F(PreferenceWireTruncationTest, EveryCutReadsAsProtobufReadsIt) {
    pb::Value set = stringSet({"one", "", "two"});
    *set.mutable_string_set() = withUnknownFields(set.string_set(), 30);
    pb::PreferenceMap map = mapOf({{"true", boolean(true)},
                                   {"float", floating(0.25f)},
                                   {"negative", integer(-123456)},
                                   {"long", longValue(-9007199254740993)},
                                   {"string", withUnknownFields(text("ünï"), 20)},
                                   {"set", set},
                                   {"double", doubleValue(3.5)},
                                   {"bytes", bytes(std::string("\0\1", 2))}});
    // Serialized once, because the map order may differ between calls and the cuts must be
    // prefixes of the same bytes. The group at the end uses the map's own number 1, which adds
    // cuts inside an open group and inside a fixed32.
    const std::string whole = withUnknownFields(map, 50).SerializeAsString() + tag(1, kStartGroup) +
                              tag(2, kFixed32) + "abcd" + tag(1, kEndGroup);
    int refused = 0;
    // Runs from the empty file up to and including the whole one.
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(whole.size()));
        const std::string prefix = whole.substr(0, cut);
        pb::PreferenceMap reference;
        bool valid = reference.ParseFromString(prefix);
        refused += valid ? 0 : 1;
        expectCompatible(prefix, valid);
    }
    // Guards the test itself: if no prefix were refused, the error path would never have run.
    EXPECT_GT(refused, 0) << "no cut fell inside a field";
}

// --- Edits: what the setters write is what protobuf's own setters would have made of the same file.

struct EditCase {
    // One edit described twice, through our setters and through protobuf's, starting from the same
    // content.
    const char* name;
    std::function<std::string()> initial;
    std::function<void(PreferenceSnapshot&)> ours;
    std::function<void(pb::PreferenceMap&)> reference;
};

class PreferenceWireEditTest : public PreferenceWireFixture, public ::testing::TestWithParam<EditCase> {};

TEST_P(PreferenceWireEditTest, WritesWhatProtobufsSettersWouldHave) {
    const EditCase& edit = GetParam();
    pb::PreferenceMap expected;
    ASSERT_TRUE(expected.ParseFromString(edit.initial()));
    edit.reference(expected);
    // The second call to initial() may order the map differently from the first. The content is
    // equal, and the comparison below ignores map order.
    store(edit.initial());
    PreferenceFile file([this] { return path; });
    file.edit(edit.ours);
    expectSameContent(parsedByProtobuf(), expected);
    // Read once through the store that made the edit and once through a new one, so both what the
    // first may hold in memory and what is on disk are checked.
    expectReadsLike(file.read(), expected);
    expectReadsLike(PreferenceFile([this] { return path; }).read(), expected);
}

// Creates a missing key with an unset value, as operator[] does, so the reference edits can both
// add and replace.
pb::Value& at(pb::PreferenceMap& map, const std::string& key) {
    return (*map.mutable_preferences())[key];
}

const EditCase kEditCases[] = {
    {"EveryTypeIntoAnEmptyFile", [] { return std::string(); },
     [](PreferenceSnapshot& s) {
         s.setBool("bool", true);
         s.setBool("false", false);
         s.setInt("int", -7);
         s.setInt("intMin", std::numeric_limits<std::int32_t>::min());
         s.setLong("long", -9007199254740993);
         s.setLong("longMin", std::numeric_limits<std::int64_t>::min());
         s.setString("string", "cursor");
         s.setString("", "");
         s.setString("ñandú", "中文 🙂");
         s.setString("nul", std::string("a\0b", 3));
         // Deliberately unsorted: the strings of a set must keep their order, which canonical()
         // does not even out as it does for map keys.
         s.setStringSet("set", {"b", "a", ""});
         s.setStringSet("empty", {});
     },
     [](pb::PreferenceMap& m) {
         at(m, "bool").set_boolean(true);
         at(m, "false").set_boolean(false);
         at(m, "int").set_integer(-7);
         at(m, "intMin").set_integer(std::numeric_limits<std::int32_t>::min());
         at(m, "long").set_long_(-9007199254740993);
         at(m, "longMin").set_long_(std::numeric_limits<std::int64_t>::min());
         at(m, "string").set_string("cursor");
         at(m, "").set_string("");
         at(m, "ñandú").set_string("中文 🙂");
         at(m, "nul").set_string(std::string("a\0b", 3));
         for (const char* s : {"b", "a", ""}) at(m, "set").mutable_string_set()->add_strings(s);
         // Asking for the mutable set is enough to select it, which is how protobuf expresses an
         // empty set.
         at(m, "empty").mutable_string_set();
     }},
    {"ReplacingATypeKeepsTheValuesUnknownFields",
     [] {
         // The double gives way to the text, while the value's own unknown fields and those of the
         // map must stay.
         return withUnknownFields(mapOf({{"k", withUnknownFields(doubleValue(1.0), 20)}}), 50)
             .SerializeAsString();
     },
     [](PreferenceSnapshot& s) { s.setString("k", "now text"); },
     [](pb::PreferenceMap& m) { at(m, "k").set_string("now text"); }},
    {"NewStringsForASetKeepTheSetsUnknownFields",
     [] {
         pb::Value set = stringSet({"old", "older"});
         *set.mutable_string_set() = withUnknownFields(set.string_set(), 30);
         return encoded({{"set", set}});
     },
     [](PreferenceSnapshot& s) { s.setStringSet("set", {"new"}); },
     [](pb::PreferenceMap& m) {
         // Clears the strings alone. Replacing the whole set message would drop its unknown
         // fields, and that is the loss this case looks for.
         m.mutable_preferences()->at("set").mutable_string_set()->clear_strings();
         m.mutable_preferences()->at("set").mutable_string_set()->add_strings("new");
     }},
    {"RemovingAKeyLeavesTheRestAndTheUnknownFields",
     [] {
         // The entries that stay are ones our five getters cannot read, among them an unset value
         // that holds nothing but unknown fields. An edit elsewhere must still write them back.
         return withUnknownFields(mapOf({{"gone", integer(1)},
                                         {"float", floating(2.5f)},
                                         {"double", doubleValue(-0.5)},
                                         {"bytes", bytes(std::string("\0", 1))},
                                         {"unset", withUnknownFields(pb::Value(), 20)}}),
                                  50)
             .SerializeAsString();
     },
     [](PreferenceSnapshot& s) { s.remove("gone"); },
     [](pb::PreferenceMap& m) { m.mutable_preferences()->erase("gone"); }},
    {"ASetterOnAnUnsetValue", [] { return entry(field(1, "unset")); },
     [](PreferenceSnapshot& s) { s.setLong("unset", 4); },
     [](pb::PreferenceMap& m) { at(m, "unset").set_long_(4); }},
};

INSTANTIATE_TEST_SUITE_P(Cases, PreferenceWireEditTest, ::testing::ValuesIn(kEditCases),
                         [](const auto& info) { return std::string(info.param.name); });

class PreferenceWireWriteTest : public PreferenceWireFixture, public ::testing::Test {};

// A negative int32 is sign-extended to ten bytes, as protobuf writes it (readers that take the value as a
// 64-bit varint then see the right number).
TEST_F(PreferenceWireWriteTest, NegativeIntIsWrittenSignExtended) {
    PreferenceFile file([this] { return path; });
    file.edit([](PreferenceSnapshot& s) { s.setInt("n", -1); });
    // Exact bytes are compared, since protobuf would read a five-byte -1 as the same number and
    // hide the difference. With a single entry the map order cannot interfere.
    EXPECT_EQ(testing::fileBytes(path), encoded({{"n", integer(-1)}}));
}

}  // namespace
}  // namespace tallyvane::storage
