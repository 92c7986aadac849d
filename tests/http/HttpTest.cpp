/*
 * Calls the Http client over loopback connections and fixes the line between a response and an
 * exception. A 404 or 503 comes back as an ordinary response, while a refused connection, an
 * untrusted certificate, a time-out or a stop request ends in a throw. Where a reply is needed,
 * the test starts an HttpsTestServer whose handler makes it, calls it through a client that trusts
 * its certificate, and may then look at what the server recorded.
 */
#include "core/http/Http.h"

#include "tests/fixtures/HttpsTestServer.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <stop_token>
#include <string>

namespace tallyvane::http {
namespace {

using namespace std::chrono_literals;
using fixtures::HttpsTestServer;
using fixtures::TestReply;

// Without the server's certificate in the client's settings the handshake would fail, as the
// untrusted case below expects. The total limit is a parameter so that one test can cut it to
// 300ms.
Http trustingClient(const HttpsTestServer& server, std::chrono::milliseconds total = 10s) {
    return Http(
        {.connectTimeout = 5s, .totalTimeout = total, .trustedCertificates = server.certificateFile()});
}

struct ReplyCase {
    std::string name;
    unsigned status;
    std::string body;
    // GoogleTest finds this by argument lookup and prints the name instead of a dump of the
    // object's bytes.
    friend void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }
};

class HttpReplyTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(HttpReplyTest, ReturnsEveryStatusWithItsBody) {
    HttpsTestServer server([](const std::string&) { return TestReply{GetParam().status, GetParam().body}; });
    HttpResponse response = trustingClient(server).get(server.baseUrl() + "/lookup?bundleId=a.b");
    EXPECT_EQ(response.statusCode, static_cast<long>(GetParam().status));
    EXPECT_EQ(response.body, GetParam().body);
    // Comparing the whole list also proves that the request was sent once, with no retry, and that
    // the query arrived unchanged.
    EXPECT_EQ(server.targets(), std::vector<std::string>{"/lookup?bundleId=a.b"});
}

// BinaryBody passes the length 4 because a plain literal would end at its zero byte and leave only
// "a". LargeBody is 1,048,576 bytes, more than one TLS record can hold, so the client has to join
// several pieces.
INSTANTIATE_TEST_SUITE_P(Replies, HttpReplyTest,
                         ::testing::Values(ReplyCase{"Ok", 200, "{\"resultCount\":0}"},
                                           ReplyCase{"EmptyBody", 204, ""},
                                           ReplyCase{"NotFound", 404, "not here"},
                                           ReplyCase{"ServerError", 503, "busy"},
                                           ReplyCase{"BinaryBody", 200, std::string("a\0b\xFF", 4)},
                                           ReplyCase{"LargeBody", 200, std::string(1 << 20, 'z')}),
                         [](const auto& info) { return info.param.name; });

TEST(HttpTest, AServerWhoseCertificateIsNotTrustedIsRefused) {
    HttpsTestServer server([](const std::string&) { return TestReply{200, "secret"}; });
    Http client({.connectTimeout = 5s, .totalTimeout = 10s});
    try {
        client.get(server.baseUrl() + "/");
        FAIL() << "an untrusted server was accepted";
    } catch (const HttpTimeoutException&) {
        FAIL() << "refusal reported as a time-out";
    } catch (const HttpException& error) {
        EXPECT_FALSE(std::string(error.what()).empty());
    }
    // An entry here would mean that the request had gone out before the certificate was judged.
    EXPECT_TRUE(server.targets().empty());
}

TEST(HttpTest, AServerThatNeverAnswersRunsIntoTheTimeOut) {
    HttpsTestServer server([](const std::string&) { return TestReply{.stall = true}; });
    // The connect limit stays at 5s, so it is the total limit that has to end this call.
    EXPECT_THROW(trustingClient(server, 300ms).get(server.baseUrl() + "/slow"), HttpTimeoutException);
}

TEST(HttpTest, ARefusedConnectionIsAnErrorButNotATimeOut) {
    boost::asio::io_context context;
    boost::asio::ip::tcp::acceptor acceptor(context, {boost::asio::ip::make_address("127.0.0.1"), 0});
    // Port 0 let the system pick a free port. It is read before the close, since a closed acceptor
    // has no endpoint to ask for; afterwards nothing listens there.
    unsigned short port = acceptor.local_endpoint().port();
    acceptor.close();
    Http client({.connectTimeout = 5s, .totalTimeout = 10s});
    try {
        client.get("https://127.0.0.1:" + std::to_string(port) + "/");
        FAIL() << "no error";
    } catch (const HttpTimeoutException&) {
        FAIL() << "refusal reported as a time-out";
    } catch (const HttpException&) {
    }
}

TEST(HttpTest, AStoppedCallEndsAsCancelled) {
    HttpsTestServer server([](const std::string&) { return TestReply{.stall = true}; });
    std::stop_source stop;
    // The stop is requested before the call, so the result doesn't hang on timing between threads.
    // A client that ignored the token would wait on the silent server until its total limit and
    // throw the wrong type.
    stop.request_stop();
    EXPECT_THROW(trustingClient(server).get(server.baseUrl() + "/", stop.get_token()),
                 HttpCancelledException);
}

TEST(HttpTest, SchemesOtherThanHttpAreRefused) {
    Http client;
    EXPECT_THROW(client.get("file:///etc/hostname"), HttpException);
}

}  // namespace
}  // namespace tallyvane::http

namespace tallyvane::http {
namespace {

TEST(HttpHeadersTest, SendsRequestHeadersAndReturnsTheFinalResponsesHeadersAndReason) {
    HttpsTestServer server([](const std::string&) {
        return TestReply{.status = 206, .body = "ab", .headers = {{"Content-Type", "audio/x-wav"}}};
    });
    HttpResponse response = trustingClient(server).get(server.baseUrl() + "/r",
                                                       HttpHeaders{{"Range", "bytes=0-1"}, {"X-Key", "k"}});
    EXPECT_EQ(response.statusCode, 206);
    EXPECT_EQ(response.reasonPhrase, "Partial Content");
    EXPECT_EQ(response.header("content-type"), "audio/x-wav") << "names compare without regard to case";
    EXPECT_EQ(response.header("X-Missing"), std::nullopt);
    // An assertion that ends the test, because the next lines index the first request.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].headers.at("range"), "bytes=0-1");
    EXPECT_EQ(server.requests()[0].headers.at("x-key"), "k");
}

TEST(HttpHeadersTest, AHeaderThatWouldStartAnotherIsRefusedBeforeAnythingIsSent) {
    HttpsTestServer server([](const std::string&) { return TestReply{}; });
    // The first two rows carry line breaks, which end a header line. In the third, "X:Key: a"
    // would be read as a header X with the value "Key: a".
    for (const HttpHeaders& headers : {HttpHeaders{{"X-Key", "a\r\nX-Injected: 1"}},
                                       HttpHeaders{{"X-Key\n", "a"}}, HttpHeaders{{"X:Key", "a"}}})
        EXPECT_THROW(trustingClient(server).get(server.baseUrl() + "/r", headers), HttpException);
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace tallyvane::http
