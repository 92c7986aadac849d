/*
 * Pins down how the cloud messages behave byte for byte: what they write, what they accept, and
 * how they compare, hash and print. The tests build wire input with bytes(), pass it through the
 * messages' own parser or parseGetPrintsResponse(), and compare the result with literal bytes or
 * field values. The tests share no state. In the byte lists a field starts with a tag, field
 * number times 8 plus wire type, so 0x0A is field 1 with a length and content to follow.
 */
#include "core/cloud/CloudMessages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tallyvane::cloud {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Takes ints because values above 0x7F may not fit a char in a braced list. Zero bytes are kept,
// which a string built from a plain literal would cut off.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

TEST(CloudMessagesTest, PlainStringsAreWrittenOnlyWhenNotEmpty) {
    print::PrintItem item;
    item.set_id("7");
    // Tag 0x0A, length 1, then 0x37, the character '7'.
    EXPECT_EQ(item.SerializeAsString(), bytes({0x0A, 0x01, 0x37}));
    EXPECT_EQ(item.ByteSizeLong(), 3u);
    EXPECT_EQ(print::RecordingAuth().SerializeAsString(), "");
    print::PrintItem empty;
    EXPECT_TRUE(empty.ParseFromString(""));
    EXPECT_EQ(empty.id(), "");
}

// The cursor field tracks whether it was set. getPrintsRequest() sets it even for nullopt, which
// gives tag 0x0A with length 0, while a request nobody touched writes nothing.
TEST(CloudMessagesTest, BuiltRequestsAlwaysCarryTheirCursor) {
    EXPECT_EQ(getPrintsRequest(std::nullopt).SerializeAsString(), bytes({0x0A, 0x00}));
    EXPECT_EQ(getPrintsRequest("c9").SerializeAsString(), bytes({0x0A, 0x02, 'c', '9'}));
    print::GetPrintsRequest unset;
    EXPECT_FALSE(unset.has_start_id());
    EXPECT_EQ(unset.SerializeAsString(), "");
    // Presence takes no part in equality.
    EXPECT_TRUE(messagesEqual(unset, getPrintsRequest(std::nullopt)));
}

TEST(CloudMessagesTest, ResponseWithoutAuthOrCursorReadsUnset) {
    // The outer length is 3: the nested item's tag, its length and the one character of its id.
    print::GetPrintsResponse response = parseGetPrintsResponse(bytes({0x0A, 0x01 + 2, 0x0A, 0x01, 0x37}));
    ASSERT_EQ(response.printslist_size(), 1);
    EXPECT_FALSE(response.has_auth());
    // Reading an unset auth yields an empty default and does not create one, so the bytes written
    // below still match the input.
    EXPECT_EQ(response.auth().tw_key_sid(), "");
    EXPECT_FALSE(response.has_next_start_id());
    EXPECT_EQ(response.SerializeAsString(), bytes({0x0A, 0x03, 0x0A, 0x01, 0x37}));
}

// Protobuf normally merges a repeated single message field into the first.
// parseGetPrintsResponse() keeps the last one alone: after {account=a, key=b} and {secret=s}, just
// the secret is left. The items lie between and after the auths and still come out as 1, 2, 3.
TEST(CloudMessagesTest, ASecondAuthReplacesTheFirstAndItemsKeepWireOrder) {
    std::string wire = bytes({0x12, 0x06, 0x0A, 0x01, 'a', 0x12, 0x01, 'b',  // auth{account=a, key=b}
                              0x0A, 0x03, 0x0A, 0x01, '1',                   // item 1
                              0x12, 0x03, 0x1A, 0x01, 's',                   // auth{secret=s}
                              0x0A, 0x03, 0x0A, 0x01, '2', 0x0A, 0x03, 0x0A, 0x01, '3', 0x1A, 0x00});
    print::GetPrintsResponse response = parseGetPrintsResponse(wire);
    EXPECT_EQ(response.auth().tw_account_sid(), "");  // not merged
    EXPECT_EQ(response.auth().tw_key_secret(), "s");
    ASSERT_EQ(response.printslist_size(), 3);
    EXPECT_EQ(response.printslist(2).id(), "3");
    // The input ends in 0x1A, 0x00: a cursor that is present but empty.
    EXPECT_TRUE(response.has_next_start_id());
}

TEST(CloudMessagesTest, UnknownFieldsAreKeptAndWrittenAfterTheKnownOnes) {
    print::PrintItem item;
    // 0x48 is field 9 as a number, which PrintItem doesn't know. It comes first in the input and
    // last in the output, behind fields 1 and 4.
    ASSERT_TRUE(item.ParseFromString(bytes({0x48, 0x05, 0x0A, 0x01, 'x', 0x22, 0x01, 'o'})));
    EXPECT_EQ(item.SerializeAsString(), bytes({0x0A, 0x01, 'x', 0x22, 0x01, 'o', 0x48, 0x05}));

    contact::AddMobileRequest request;
    // A known field number with an unexpected wire type is no parse error: the value is kept among
    // the unknown fields and written back unchanged.
    ASSERT_TRUE(request.ParseFromString(bytes({0x08, 0x01})));  // field 1 with the wrong wire type
    EXPECT_EQ(request.firebasepushnotificationtoken(), "");
    EXPECT_EQ(request.SerializeAsString(), bytes({0x08, 0x01}));

    print::GetPrintsResponse response = parseGetPrintsResponse(bytes({0x20, 0x07, 0x1A, 0x01, 'n'}));
    EXPECT_EQ(response.SerializeAsString(), bytes({0x1A, 0x01, 'n', 0x20, 0x07}));
}

TEST(CloudMessagesTest, ZeroTagEndsTheInputAndMalformedInputFails) {
    // The bytes after the zero tag announce an item of length 1 and then stop. Reading on would
    // fail, so the success shows that the parser ended at the zero.
    print::GetPrintsResponse response = parseGetPrintsResponse(bytes({0x1A, 0x01, 'n', 0x00, 0x0A, 0x01}));
    EXPECT_EQ(response.next_start_id(), "n");
    EXPECT_EQ(response.printslist_size(), 0);
    // Length 5 is announced but one byte follows.
    EXPECT_THROW(parseGetPrintsResponse(bytes({0x0A, 0x05, 0x0A})), std::invalid_argument);
    EXPECT_THROW(parseGetPrintsResponse(bytes({0x0F})), std::invalid_argument);  // wire type 7 does not exist
}

// toText() leaves out the recording secret along with its field name, and shows a guest's request
// as a byte count. Code that logs a response relies on both.
TEST(CloudMessagesTest, TextFormNeverShowsTheRecordingSecretNorTheGuestsRequest) {
    print::GetPrintsResponse response;
    response.mutable_auth()->set_tw_account_sid("AC1");
    response.mutable_auth()->set_tw_key_sid("SK1");
    response.mutable_auth()->set_tw_key_secret("very-secret");
    response.add_printslist()->set_id("7");
    const std::string guest = R"({"customerInfo":{"name":"Ada Guest","phoneNumber":"+15550100"}})";
    print::PrintItem* withRequest = response.add_printslist();
    withRequest->set_id("8");
    withRequest->set_customer_request(guest);
    std::string text = toText(response);
    EXPECT_THAT(text, HasSubstr("tw_account_sid=AC1, tw_key_sid=SK1, unknownFields=[]"));
    // An item without a request prints "(0 bytes)", so the form is the same for both items. The
    // second count comes from the text's own size, not from a fixed number.
    EXPECT_THAT(text,
                HasSubstr("printsList=[PrintItem{id=7, created_at=, customer_request=(0 bytes), "
                          "organization_id=, unknownFields=[]}, PrintItem{id=8, created_at=, "
                          "customer_request=(" +
                          std::to_string(guest.size()) + " bytes), organization_id=, unknownFields=[]}]"));
    EXPECT_THAT(text, Not(HasSubstr("very-secret")));
    EXPECT_THAT(text, Not(HasSubstr("tw_key_secret")));
    EXPECT_THAT(text, Not(HasSubstr("Ada Guest")));
    EXPECT_THAT(text, Not(HasSubstr("+15550100")));
}

// Equality and hash have to agree: messages that compare equal must also hash equal, or a hash
// container would hold both. An unset cursor and an empty one count as the same, but a different
// value does not.
TEST(CloudMessagesTest, PresenceTakesNoPartInEqualityOrHash) {
    print::GetPrintsRequest unset;
    print::GetPrintsRequest empty = getPrintsRequest(std::nullopt);
    EXPECT_TRUE(unset == empty);
    EXPECT_EQ(messageHash(unset), messageHash(empty));
    print::GetPrintsResponse withoutCursor, withEmptyCursor;
    withEmptyCursor.set_next_start_id("");
    EXPECT_TRUE(withoutCursor == withEmptyCursor);
    EXPECT_EQ(messageHash(withoutCursor), messageHash(withEmptyCursor));
    EXPECT_FALSE(unset == getPrintsRequest("c9"));
}

// Held by shared_ptr because Message is abstract and gtest copies its parameters.
struct EmptyCase {
    std::string name;
    std::shared_ptr<google::protobuf::Message> message;
};

class EmptyMessageTest : public ::testing::TestWithParam<EmptyCase> {};

// Empty texts and no unknown fields: nothing on the wire, and nothing on the wire reads back as all empty.
TEST_P(EmptyMessageTest, EmptyFieldsAreZeroBytesAndZeroBytesAreEmptyFields) {
    const google::protobuf::Message& message = *GetParam().message;
    EXPECT_EQ(message.SerializeAsString(), "");
    // New() makes an empty message of the same concrete type and hands over ownership, so one test
    // body serves all the types.
    std::unique_ptr<google::protobuf::Message> decoded(message.New());
    ASSERT_TRUE(decoded->ParseFromString(""));
    EXPECT_TRUE(messagesEqual(*decoded, message));
    EXPECT_EQ(messageHash(*decoded), messageHash(message));
}

// A message type is covered by this check once it is listed here.
INSTANTIATE_TEST_SUITE_P(
    Messages, EmptyMessageTest,
    ::testing::Values(EmptyCase{"ValidateAccessCodeResponse",
                                std::make_shared<auth::ValidateAccessCodeResponse>()},
                      EmptyCase{"AddMobileRequest", std::make_shared<contact::AddMobileRequest>()},
                      EmptyCase{"ContactOkResponse", std::make_shared<contact::ContactOkResponse>()},
                      EmptyCase{"GetPrintsRequest", std::make_shared<print::GetPrintsRequest>()},
                      EmptyCase{"GetPrintsResponse", std::make_shared<print::GetPrintsResponse>()},
                      EmptyCase{"PrintItem", std::make_shared<print::PrintItem>()},
                      EmptyCase{"RecordingAuth", std::make_shared<print::RecordingAuth>()}),
    [](const auto& info) { return info.param.name; });

// Both messages have the id "x", but a also carries unknown field 9 with value 5, and that alone
// makes them differ.
TEST(CloudMessagesTest, EqualityComparesUnknownFields) {
    print::PrintItem a, b;
    ASSERT_TRUE(a.ParseFromString(bytes({0x0A, 0x01, 'x', 0x48, 0x05})));
    ASSERT_TRUE(b.ParseFromString(bytes({0x0A, 0x01, 'x'})));
    EXPECT_FALSE(a == b);
    // ParseFromString() clears the message first, so b holds just this input and nothing from the
    // earlier parse.
    b.ParseFromString(bytes({0x0A, 0x01, 'x', 0x48, 0x05}));
    EXPECT_TRUE(a == b);
    EXPECT_EQ(messageHash(a), messageHash(b));
}

}  // namespace
}  // namespace tallyvane::cloud
