/*
 * Exercises the JSON codec behind jsonConfig by passing text and records through it and comparing
 * what comes out. The small enums and records at the top describe themselves to the codec through
 * the Boost.Describe macros, their serial names and their lists of required fields. Two tables of
 * rows then feed text to roundTrip, which decodes it into a chosen type and encodes it again: the
 * first compares the whole output or part of an error, the second how the error begins. The plain
 * tests after them build records, long strings or serializers directly, for rules that do not fit
 * such a row. No test depends on another having run.
 */
#include "core/utility/Json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>

namespace tallyvane::utility {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

// Small records that exercise every rule of the shared form without depending on the domain model.
enum class Shade { LIGHT, DARK, OTHER };
// Boost.Describe knows only the enumerators named here, so a new one has to be added to this list
// as well as to the enum.
BOOST_DESCRIBE_ENUM(Shade, LIGHT, DARK, OTHER)
constexpr JsonEnumForm<Shade> jsonEnumForm(Shade) {
    // The second value makes this a fallback enumeration: "teble" and a bare 5 both read as OTHER,
    // and "light" reads as LIGHT. The fallback does not cover an object, or a null where the
    // member has no default; those are errors.
    return {"test.Shade", Shade::OTHER};
}

enum class Status { Queued, Running };
BOOST_DESCRIBE_ENUM(Status, Queued, Running)
constexpr JsonEnumForm<Status> jsonEnumForm(Status) {
    // With no fallback value, names must match exactly, so "queued" is unknown. What happens next
    // depends on the place: a member with a default takes the default, a nullable member becomes
    // null, and a required member or a list element raises an error.
    return {"test.Status"};
}

struct Inner {
    std::string name;
    std::vector<int> values;
    static constexpr std::string_view kSerialName = "test.Inner";
    // Only name is required; a missing values member reads as an empty list. The array size is
    // written by hand and has to grow with the list, since a spare slot would hold an empty name.
    static constexpr std::array<std::string_view, 1> kRequiredFields{"name"};
    bool operator==(const Inner&) const = default;
};
// The first pair of parentheses is the list of base classes, empty here. The members stand in the
// order of their declaration, which is the order the expected texts rely on.
BOOST_DESCRIBE_STRUCT(Inner, (), (name, values))

struct Sample {
    std::string id;
    // The rows use 9007199254740993, which is 2^53 + 1 and has no exact double. A detour through
    // double while reading or writing would turn it into 9007199254740992 and show up in the
    // output.
    std::int64_t count = 0;
    std::optional<std::string> note;
    // A nullable member whose default is not null tells a missing key from an explicit null:
    // missing gives "preset", null gives null. As nulls are not written, a null label does not
    // survive a second decode; it comes back as "preset".
    std::optional<std::string> label = "preset";
    Shade shade = Shade::DARK;
    std::optional<Shade> maybeShade;
    Status status = Status::Running;
    std::optional<Status> maybeStatus;
    // Elements use the same fallback as a single member: [5,true,"x","DARK"] reads as three times
    // OTHER, then DARK.
    std::vector<Shade> shades;
    // A list element has no default to fall back on, so ["Queued","running"] fails, and the error
    // names the element by its index as $.statuses[1].
    std::vector<Status> statuses;
    double ratio = 0.5;
    bool flag = false;
    // Written in UTC whatever offset was read: 14:34:56.78+02:00 becomes 12:34:56.780Z, with the
    // fraction padded to three digits, while a fraction of .000 disappears.
    std::optional<Instant> at;
    std::optional<Inner> inner;
    std::map<std::string, int> extras;
    static constexpr std::string_view kSerialName = "test.Sample";
    static constexpr std::array<std::string_view, 1> kRequiredFields{"id"};
    bool operator==(const Sample&) const = default;
};
BOOST_DESCRIBE_STRUCT(Sample, (),
                      (id, count, note, label, shade, maybeShade, status, maybeStatus, shades, statuses,
                       ratio, flag, at, inner, extras))

struct Strict {
    // The initialisers only give the members a defined value before decoding. Both names are in
    // kRequiredFields, so they do not count as defaults: a null or an unknown Status name here is
    // an error, where the same text in a Sample is replaced by the default.
    Shade shade{};
    Status status{};
    static constexpr std::string_view kSerialName = "test.Strict";
    static constexpr std::array<std::string_view, 2> kRequiredFields{"shade", "status"};
};
BOOST_DESCRIBE_STRUCT(Strict, (), (shade, status))

struct Pair {
    // A nested record with a required member of its own, so that an error inside it has a path to
    // report: in a list whose second element has an empty robot, the missing name is found at
    // $[1].robot.
    Inner robot;
    std::string type;
    std::optional<int> extra;
    static constexpr std::string_view kSerialName = "test.Pair";
    static constexpr std::array<std::string_view, 2> kRequiredFields{"robot", "type"};
};
BOOST_DESCRIBE_STRUCT(Pair, (), (robot, type, extra))

template <class T>
std::string roundTrip(std::string_view text) {
    // Decoding errors pass straight through to the caller, which lets one function serve both the
    // rows that succeed and the rows that fail.
    return jsonConfig.encode(jsonConfig.decode<T>(text));
}

// The text of a Sample whose members all hold their defaults, after the given leading members.
std::string sampleWith(std::string_view leading) {
    // The leading text must end with a comma, or be empty, because "count" follows directly. Only
    // id precedes count in the record, so a row that sets any later member has to spell out its
    // whole expected text.
    return "{" + std::string(leading) +
           R"("count":0,"label":"preset","shade":"DARK","status":"Running","shades":[],"statuses":[],"ratio":0.5,"flag":false,"extras":{}})";
}

struct Case {
    const char* name;
    // A plain function pointer hides the decoded type, so rows for Sample, Strict, Pair, Inner and
    // a vector can share one table.
    std::string (*decodeAndEncode)(std::string_view);
    std::string input;
    std::string expectedOutput;  // empty when an error is expected
    // This field, not expectedOutput, decides which kind of row it is; the default lets rows that
    // succeed leave it out.
    std::string expectedError = "";
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
    // GoogleTest prints a parameter through this operator when a row fails; without it the report
    // would show the raw bytes of the struct.
    return out << c.name;
}

class JsonCodecTest : public ::testing::TestWithParam<Case> {};

TEST_P(JsonCodecTest, DecodesAndReencodes) {
    const Case& c = GetParam();
    if (c.expectedError.empty()) {
        EXPECT_EQ(c.decodeAndEncode(c.input), c.expectedOutput);
    } else {
        try {
            std::string output = c.decodeAndEncode(c.input);
            // Reached only when no exception was thrown; without this line a row that wrongly
            // succeeds would pass unnoticed.
            ADD_FAILURE() << "expected an error, got " << output;
        } catch (const JsonDecodingException& e) {
            // Only part of the message is compared, so a row can name the words that matter and
            // leave out prefixes and offsets.
            EXPECT_THAT(e.what(), HasSubstr(c.expectedError));
        }
    }
}

// Offsets count from zero: in {"name":"a",} the key fills 1 to 6, the colon is 7 and the value 8
// to 10, so the comma sits at 11. The nesting rows put the brackets under an unknown key: 60
// levels inside the object stay within the limit of 64, while 100000 must end in an error instead
// of using up the stack. That row has no name either, yet the depth is what gets reported, because
// it is met while the text is still being read.
const Case kCases[] = {
    // Defaults are written, nulls are left out, members in declaration order.
    {"DefaultsWrittenNullsLeftOut", roundTrip<Sample>, R"({"id":"a"})", sampleWith(R"("id":"a",)")},
    {"NullOptionalWithPresetReadsNullButIsNotWritten", roundTrip<Sample>, R"({"id":"a","label":null})",
     R"({"id":"a","count":0,"shade":"DARK","status":"Running","shades":[],"statuses":[],"ratio":0.5,"flag":false,"extras":{}})"},
    {"NullForMemberWithDefaultTakesDefault", roundTrip<Sample>,
     R"({"id":"a","count":null,"shade":null,"status":null})", sampleWith(R"("id":"a",)")},
    {"NullForRequiredMemberFails", roundTrip<Sample>, R"({"id":null})", "",
     "Unexpected 'null' value instead of string literal"},
    // Unknown keys are skipped with their whole value, at any depth.
    {"UnknownNestedKeysSkipped", roundTrip<Sample>,
     R"({"zzz":{"a":[1,{"b":[true,null,"x"]}],"c":{}},"id":"a","inner":{"name":"n","junk":[[]],"values":[1,2]}})",
     R"({"id":"a","count":0,"label":"preset","shade":"DARK","status":"Running","shades":[],"statuses":[],"ratio":0.5,"flag":false,"inner":{"name":"n","values":[1,2]},"extras":{}})"},
    // Lenient tokens: unquoted keys and values, quoted numbers and booleans.
    {"UnquotedKeysAndValues", roundTrip<Inner>, R"({name:robot-1,values:[1,"2",3]})",
     R"({"name":"robot-1","values":[1,2,3]})"},
    {"UnquotedNullIsNullNotText", roundTrip<Sample>, R"({id:a,note:null})", sampleWith(R"("id":"a",)")},
    {"QuotedNullIsText", roundTrip<Sample>, R"({"id":"a","note":"null"})",
     R"({"id":"a","count":0,"note":"null","label":"preset","shade":"DARK","status":"Running","shades":[],"statuses":[],"ratio":0.5,"flag":false,"extras":{}})"},
    // Missing required members: all of them, with the serial name and the path.
    {"MissingOneField", roundTrip<Sample>, R"({"count":1})", "",
     "Field 'id' is required for type with serial name 'test.Sample', but it was missing at path: $"},
    {"MissingSeveralFields", roundTrip<Pair>, R"({"extra":1})", "",
     "Fields [robot, type] are required for type with serial name 'test.Pair', but they were missing at "
     "path: $"},
    {"MissingNestedFieldNamesPath", roundTrip<std::vector<Pair>>,
     R"([{"robot":{"name":"a"},"type":"t"},{"robot":{},"type":"t"}])", "",
     "Field 'name' is required for type with serial name 'test.Inner', but it was missing at path: "
     "$[1].robot"},
    // Fallback enumerations: any letter case, unknown names and odd tokens read as the fallback.
    {"FallbackEnumIgnoresCase", roundTrip<Sample>, R"({"id":"a","shades":["light","Light",LIGHT,"dark"]})",
     R"({"id":"a","count":0,"label":"preset","shade":"DARK","status":"Running","shades":["LIGHT","LIGHT","LIGHT","DARK"],"statuses":[],"ratio":0.5,"flag":false,"extras":{}})"},
    {"FallbackEnumUnknownNamesReadAsDefault", roundTrip<Sample>,
     R"({"id":"a","shade":"teble","shades":[5,true,"x","DARK"]})",
     R"({"id":"a","count":0,"label":"preset","shade":"OTHER","status":"Running","shades":["OTHER","OTHER","OTHER","DARK"],"statuses":[],"ratio":0.5,"flag":false,"extras":{}})"},
    {"FallbackEnumNullWithoutDefaultFails", roundTrip<Strict>, R"({"shade":null,"status":"Queued"})", "",
     "Unexpected 'null' value instead of string literal"},
    {"FallbackEnumObjectFails", roundTrip<Strict>, R"({"shade":{},"status":"Queued"})", "",
     "Expected beginning of the string, but got {"},
    {"NullableFallbackEnumNullReadsNull", roundTrip<Sample>, R"({"id":"a","maybeShade":null})",
     sampleWith(R"("id":"a",)")},
    // Exact enumerations: letter case counts; coercion only for members with a default or nullable.
    {"ExactEnumUnknownWithDefaultCoerced", roundTrip<Sample>,
     R"({"id":"a","status":"queued","maybeStatus":"running"})", sampleWith(R"("id":"a",)")},
    {"ExactEnumExactNameReads", roundTrip<Sample>, R"({"id":"a","status":"Queued","maybeStatus":"Queued"})",
     R"({"id":"a","count":0,"label":"preset","shade":"DARK","status":"Queued","maybeStatus":"Queued","shades":[],"statuses":[],"ratio":0.5,"flag":false,"extras":{}})"},
    {"ExactEnumUnknownRequiredFails", roundTrip<Strict>, R"({"shade":"LIGHT","status":"queued"})", "",
     "test.Status does not contain element with name 'queued' at path $.status"},
    {"ExactEnumUnknownInListFails", roundTrip<Sample>, R"({"id":"a","statuses":["Queued","running"]})", "",
     "test.Status does not contain element with name 'running' at path $.statuses[1]"},
    // Numbers: 64-bit integers stay exact; doubles read back to the same value.
    {"Int64Exact", roundTrip<Sample>, R"({"id":"a","count":9007199254740993})",
     R"({"id":"a","count":9007199254740993,"label":"preset","shade":"DARK","status":"Running","shades":[],"statuses":[],"ratio":0.5,"flag":false,"extras":{}})"},
    {"IntOverflowFails", roundTrip<Sample>, R"({"id":"a","count":92233720368547758070})", "",
     "Failed to parse type 'long'"},
    {"NonNumberFails", roundTrip<Sample>, R"({"id":"a","count":"x"})", "",
     "Failed to parse type 'long' for input 'x'"},
    {"NonFiniteRefused", roundTrip<Sample>, R"({"id":"a","ratio":NaN})", "",
     "Unexpected special floating-point value NaN"},
    {"DoubleKeepsValue", roundTrip<Sample>, R"({"id":"a","ratio":0.1})",
     R"({"id":"a","count":0,"label":"preset","shade":"DARK","status":"Running","shades":[],"statuses":[],"ratio":0.1,"flag":false,"extras":{}})"},
    // Instants: the fraction only when not zero, in groups of three; offsets accepted on reading.
    {"InstantWholeSecond", roundTrip<Sample>, R"({"id":"a","at":"2024-05-01T12:34:56.000Z"})",
     R"({"id":"a","count":0,"label":"preset","shade":"DARK","status":"Running","shades":[],"statuses":[],"ratio":0.5,"flag":false,"at":"2024-05-01T12:34:56Z","extras":{}})"},
    {"InstantOffsetNormalisedToUtc", roundTrip<Sample>, R"({"id":"a","at":"2024-05-01T14:34:56.78+02:00"})",
     R"({"id":"a","count":0,"label":"preset","shade":"DARK","status":"Running","shades":[],"statuses":[],"ratio":0.5,"flag":false,"at":"2024-05-01T12:34:56.780Z","extras":{}})"},
    {"InstantInvalidFails", roundTrip<Sample>, R"({"id":"a","at":"yesterday"})", "",
     "Invalid ISO-8601 instant 'yesterday'"},
    // Strings: escapes decoded, raw UTF-8 written as it is, control characters escaped.
    {"StringEscapes", roundTrip<Inner>, R"({"name":"a\"b\\c\nd\u00e9\ud83d\ude00\u0001"})",
     "{\"name\":\"a\\\"b\\\\c\\nd\xc3\xa9\xf0\x9f\x98\x80\\u0001\",\"values\":[]}"},
    // Malformed input is refused with the offset.
    {"TrailingCommaInObject", roundTrip<Inner>, R"({"name":"a",})", "",
     "Unexpected JSON token at offset 11: Trailing comma"},
    {"TrailingCommaInArray", roundTrip<Inner>, R"({"name":"a","values":[1,]})", "", "Trailing comma"},
    {"TrailingCommaInSkippedValue", roundTrip<Inner>, R"({"name":"a","x":[1,]})", "", "Trailing comma"},
    {"CommentRefused", roundTrip<Inner>, R"({"name":"a" /* hi */})", "", "Comments are not allowed"},
    {"TrailingTextRefused", roundTrip<Inner>, R"({"name":"a"} x)", "",
     "Unexpected JSON token at offset 13: Expected EOF"},
    {"MissingCommaRefused", roundTrip<Inner>, R"({"name":"a" "values":[]})", "",
     "Expected end of the object or comma"},
    {"UnbalancedRefused", roundTrip<Inner>, R"({"name":"a")", "", "Unexpected end of input"},
    {"DeepNestingRefused", roundTrip<Inner>,
     "{\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}", "",
     "nested more than 64 levels deep"},
    {"DeepNestingWithinLimitSkipped", roundTrip<Inner>,
     "{\"name\":\"a\",\"x\":" + std::string(60, '[') + std::string(60, ']') + "}",
     R"({"name":"a","values":[]})"},
};

// The row name becomes the end of the test name, so it must be unique and made of letters, digits
// and underscores. The prefix makes the suite Conformance/JsonCodecTest, which keeps it apart from
// the plain JsonCodecTest tests below; GoogleTest rejects two fixture classes in one suite.
INSTANTIATE_TEST_SUITE_P(Conformance, JsonCodecTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A value of the wrong kind where text belongs fails with a message that begins with the reason itself; only
// malformed text carries the offset prefix.
struct ErrorStartCase {
    const char* name;
    std::string (*decodeAndEncode)(std::string_view);
    std::string input;
    // Compared from the first character on, unlike expectedError above, so an unwanted offset
    // prefix in front of the reason makes the row fail.
    std::string expectedStart;
};

std::ostream& operator<<(std::ostream& out, const ErrorStartCase& c) {
    return out << c.name;
}

class JsonErrorStartTest : public ::testing::TestWithParam<ErrorStartCase> {};

TEST_P(JsonErrorStartTest, MessageBeginsWithTheReason) {
    const ErrorStartCase& c = GetParam();
    // The call is wrapped in a lambda because the matcher has to run it itself. It fails when
    // nothing is thrown, when the exception has another type, and when the message begins
    // differently.
    EXPECT_THAT([&] { c.decodeAndEncode(c.input); },
                ::testing::ThrowsMessage<JsonDecodingException>(::testing::StartsWith(c.expectedStart)));
}

// Shared by the rows where null stands in place of text, enumerations included; a null number has
// a message of its own.
constexpr const char* kNullText = "Unexpected 'null' value instead of string literal";

// The first ten rows hold well-formed JSON of the wrong kind, the last four malformed text. Their
// offsets point at the character that breaks the text, or just past its end: {"shade":"LIGHT" has
// 16 characters, 0 to 15, so the missing brace is reported at 16, and the comment opens at 8,
// right after the colon.
const ErrorStartCase kErrorStartCases[] = {
    {"FallbackEnumNull", roundTrip<Strict>, R"({"shade":null,"status":"Queued"})", kNullText},
    {"FallbackEnumObject", roundTrip<Strict>, R"({"shade":{"a":1},"status":"Queued"})",
     "Expected beginning of the string, but got {"},
    {"FallbackEnumArray", roundTrip<Strict>, R"({"shade":["LIGHT"],"status":"Queued"})",
     "Expected beginning of the string, but got ["},
    {"FallbackEnumListElementNull", roundTrip<Sample>, R"({"id":"a","shades":["LIGHT",null]})", kNullText},
    {"ExactEnumNull", roundTrip<Strict>, R"({"shade":"LIGHT","status":null})", kNullText},
    {"StringNull", roundTrip<Inner>, R"({"name":null})", kNullText},
    {"StringObject", roundTrip<Inner>, R"({"name":{}})", "Expected beginning of the string, but got {"},
    {"StringArray", roundTrip<Inner>, R"({"name":[]})", "Expected beginning of the string, but got ["},
    {"TopLevelStringNull", roundTrip<std::string>, "null", kNullText},
    {"NumberNull", roundTrip<std::vector<int>>, "[1,null]",
     "Unexpected 'null' value where a value is required"},
    {"MalformedTrailingComma", roundTrip<Inner>, R"({"name":"a",})", "Unexpected JSON token at offset 11: "},
    {"MalformedUnbalanced", roundTrip<Strict>, R"({"shade":"LIGHT")", "Unexpected JSON token at offset 16: "},
    {"MalformedComment", roundTrip<Inner>, R"({"name":/*x*/"a"})", "Unexpected JSON token at offset 8: "},
    {"MalformedTrailingText", roundTrip<Inner>, R"({"name":"a"}})", "Unexpected JSON token at offset 12: "},
};

INSTANTIATE_TEST_SUITE_P(Kinds, JsonErrorStartTest, ::testing::ValuesIn(kErrorStartCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A peer's oversized value is quoted in part, so an error message stays short enough for a log line.
TEST(JsonCodecTest, ErrorsQuoteAtMostTwoHundredCharactersOfAValue) {
    const std::string huge(1024 * 1024, '7');
    const std::string word(1024 * 1024, 'w');
    // Each input takes the long value through another decoder: an integer that overflows, an
    // instant, an unquoted word for a boolean, and an unknown name of an exact enumeration.
    for (const std::string& input :
         {R"({"id":"a","count":")" + huge + "\"}", R"({"id":"a","at":")" + word + "\"}",
          R"({"id":"a","flag":)" + word + "}", R"({"shade":"LIGHT","status":")" + word + "\"}"}) {
        try {
            // The key "shade" occurs only in the input meant for Strict. Both results are cast to
            // void because the two branches of a conditional expression need a common type.
            input.find("shade") != std::string::npos ? (void)jsonConfig.decode<Strict>(input)
                                                     : (void)jsonConfig.decode<Sample>(input);
            ADD_FAILURE() << "expected an error";
        } catch (const JsonDecodingException& e) {
            std::string message = e.what();
            // The bound leaves room for the quoted part and the words around it. The failure text
            // is cut too, so that a broken limit does not print a megabyte.
            EXPECT_LT(message.size(), 400u) << message.substr(0, 400);
            // The third character from the end belongs to the long value in all four inputs: 7"}
            // ends the first, and the unquoted word ends in ww}. The search therefore looks for
            // kQuotedValueLimit copies of it followed by the ellipsis.
            EXPECT_NE(message.find(std::string(JsonReader::kQuotedValueLimit, input[input.size() - 3]) +
                                   "\u2026 ("),
                      std::string::npos)
                << message;
        }
    }
}

TEST(JsonCodecTest, OutputHasNoWhitespaceAndKeepsDeclarationOrder) {
    // Designated initialisers have to follow the declaration order. Members not named keep their
    // defaults, so label is written as "preset" and the null maybeShade is left out.
    Sample sample{.id = "x y",
                  .count = 3,
                  .note = "n",
                  .shades = {Shade::LIGHT},
                  .inner = Inner{"n", {1}},
                  .extras = {{"k", 1}}};
    // The space in "x y" has to stay: whitespace is dropped between tokens, not inside strings.
    EXPECT_EQ(
        jsonConfig.encode(sample),
        R"({"id":"x y","count":3,"note":"n","label":"preset","shade":"DARK","status":"Running","shades":["LIGHT"],"statuses":[],"ratio":0.5,"flag":false,"inner":{"name":"n","values":[1]},"extras":{"k":1}})");
}

TEST(JsonCodecTest, RoundTripGivesTheSameRecord) {
    // Values that are easily damaged on the way: a count that no double can hold, a ratio with a
    // large negative exponent, and an instant whose fraction .123456789 needs all nine digits. The
    // label is not null, since a null one would come back as its default.
    Sample sample{.id = "a",
                  .count = -9007199254740993,
                  .note = std::nullopt,
                  .label = "l",
                  .maybeShade = Shade::OTHER,
                  .maybeStatus = Status::Queued,
                  .statuses = {Status::Running},
                  .ratio = 1e-300,
                  .flag = true,
                  .at = Instant{} + 1714566896123456789ns,
                  .inner = Inner{"i", {-1, 0}}};
    EXPECT_EQ(jsonConfig.decode<Sample>(jsonConfig.encode(sample)), sample);
}

TEST(JsonCodecTest, NonFiniteDoubleIsNotWritten) {
    // Infinity is set in memory because the decoder already refuses such values in text; this
    // checks the writing side by itself.
    Sample sample{.id = "a", .ratio = std::numeric_limits<double>::infinity()};
    EXPECT_THROW(jsonConfig.encode(sample), JsonEncodingException);
}

// A byte that needs an escape is found wherever it falls in the eight-byte steps of the plain-text scan, and
// a byte that only resembles one (the neighbours of the quote, the backslash and the control range; UTF-8) is
// not.
TEST(JsonCodecTest, StringsAreEscapedWhereverTheSpecialByteFalls) {
    // A deliberately simple encoder that looks at one byte at a time. It serves as the reference
    // for appendJsonString, including the surrounding quotes.
    auto byteByByte = [](std::string_view text) {
        std::string out = "\"";
        for (char c : text) {
            // Where char is signed, a UTF-8 byte such as 0xc3 is negative and would pass the test
            // for less than 0x20, so the comparison needs the unsigned value.
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                out += '\\';
                out += c;
            } else if (byte < 0x20) {
                const std::map<char, const char*> shortForms{
                    {'\n', "\\n"}, {'\r', "\\r"}, {'\t', "\\t"}, {'\b', "\\b"}, {'\f', "\\f"}};
                if (auto found = shortForms.find(c); found != shortForms.end()) {
                    out += found->second;
                } else {
                    // Six characters and the terminating zero need seven bytes, so eight are
                    // enough.
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                    out += escaped;
                }
            } else {
                out += c;
            }
        }
        return out + "\"";
    };
    for (const char special : std::string("\"\\\n\x01\x1f\t")) {
        // Space (0x20) is the first byte above the control range, ! and # surround the quote, [
        // and ] surround the backslash, 0x7f is the last ASCII byte and 0xc3 has its high bit set.
        for (const char lookalike : std::string(" !#[]\x7f\xc3")) {
            // Twenty bytes make two full steps of eight and a rest of four, so the special byte
            // gets to stand first and last in a step, on both sides of a step boundary, and in the
            // rest.
            for (std::size_t length = 1; length <= 20; ++length) {
                for (std::size_t at = 0; at < length; ++at) {
                    std::string text(length, lookalike);
                    text[at] = special;
                    std::string written;
                    appendJsonString(written, text);
                    ASSERT_EQ(written, byteByByte(text)) << "special byte at " << at << " of " << length;
                }
                // The same text without the special byte: an escape here would mean that a
                // lookalike was taken for the real thing.
                std::string plain(length, lookalike);
                std::string written;
                appendJsonString(written, plain);
                ASSERT_EQ(written, byteByByte(plain)) << "plain text of " << length;
            }
        }
    }
}

// Keys find their members in any order: declaration order, reversed, shuffled among unknown keys, and a
// repeated key (the last one counts).
TEST(JsonCodecTest, KeysFindTheirMembersInAnyOrder) {
    // Members not set here hold their defaults, and the whole record is compared, so a value that
    // lands in the wrong member is noticed too.
    const Sample expected{
        .id = "a", .count = 3, .note = "n", .ratio = 0.25, .flag = true, .extras = {{"x", 1}}};
    // In the third text an "id" sits inside the skipped value of "aaa" and must not reach the
    // record. In the fourth, id is first "b" and then "a", and "a" remains.
    for (
        const char* text :
        {R"({"id":"a","count":3,"note":"n","ratio":0.25,"flag":true,"extras":{"x":1}})",
         R"({"extras":{"x":1},"flag":true,"ratio":0.25,"note":"n","count":3,"id":"a"})",
         R"({"zzz":1,"flag":true,"aaa":[1,{"id":"b"}],"id":"a","ratio":0.25,"count":3,"note":"n","extras":{"x":1}})",
         R"({"id":"b","count":3,"note":"n","ratio":0.25,"flag":true,"extras":{"x":1},"id":"a"})"})
        EXPECT_EQ(jsonConfig.decode<Sample>(text), expected) << text;
    // "Id" counts as an unknown key and is skipped, which leaves the required id without a value.
    EXPECT_THROW(jsonConfig.decode<Sample>(R"({"count":3,"Id":"a"})"), JsonDecodingException)
        << "names are matched exactly, so the required id is missing";
}

TEST(EnumWithFallbackSerializerTest, EmptyValuesAreRefused) {
    EXPECT_THROW((EnumWithFallbackSerializer<Shade>({}, Shade::OTHER)), std::invalid_argument);
}

TEST(EnumWithFallbackSerializerTest, WalksItsOwnValuesInOrder) {
    // The fallback need not be among the accepted values: this serializer reads only DARK by name
    // and turns other names into LIGHT.
    EnumWithFallbackSerializer<Shade> serializer({Shade::DARK}, Shade::LIGHT);
    EXPECT_EQ(serializer.fromName("dark"), Shade::DARK);
    EXPECT_EQ(serializer.fromName("OTHER"), Shade::LIGHT);  // not among its values
    JsonWriter writer;
    // Writing is not limited to the accepted values. OTHER goes out under its own name, although
    // this serializer would read that name back as LIGHT.
    serializer.serialize(writer, Shade::OTHER);
    EXPECT_EQ(writer.text(), R"("OTHER")");
}

}  // namespace
}  // namespace tallyvane::utility
