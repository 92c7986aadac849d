/*
 * Answers HTTPS requests with coroutines that all run on one thread: one accepts connections and
 * starts another for each, which reads requests in turn and writes back what the handler returns.
 * The constructor finishes the TLS setup and the listening socket before it starts the thread, so
 * a client can connect as soon as it returns. The target list is shared with the test's thread
 * under a mutex, and the handler runs on the server's thread.
 */
#include "tests/http/HttpsTestServer.h"

#include "tests/http/TestCertificate.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <thread>

namespace tallyvane::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
using asio::ip::tcp;

struct HttpsTestServer::Impl {
    Handler handler;
    // Declared before the acceptor, which is built from it and must be destroyed first.
    asio::io_context context;
    asio::ssl::context tls{asio::ssl::context::tls_server};
    tcp::acceptor acceptor{context};
    mutable std::mutex mutex;
    std::vector<std::string> targets;
    std::thread thread;

    // The coroutine owns the socket, so each co_return closes the connection.
    asio::awaitable<void> serve(tcp::socket socket) {
        asio::ssl::stream<tcp::socket> stream(std::move(socket), tls);
        // With as_tuple a client that rejects the certificate shows up as an error value, and the
        // connection ends with no target recorded.
        auto [handshakeError] = co_await stream.async_handshake(asio::ssl::stream_base::server,
                                                                asio::as_tuple(asio::use_awaitable));
        if (handshakeError) co_return;
        // Kept across passes, since a read may already have taken in bytes of the next request.
        beast::flat_buffer buffer;
        for (;;) {
            beast::http::request<beast::http::string_body> request;
            auto [readError, ignored] = co_await beast::http::async_read(stream, buffer, request,
                                                                         asio::as_tuple(asio::use_awaitable));
            if (readError) co_return;
            std::string target(request.target());
            {
                // The lock ends before the handler runs, so a handler may call targets() without
                // deadlock. Recording comes before the reply, so a client that has its response
                // will find its target listed.
                std::lock_guard lock(mutex);
                targets.push_back(target);
            }
            TestReply reply = handler(target);
            if (reply.stall) {
                // A timer that doesn't expire keeps this frame, and with it the open socket,
                // alive.
                asio::steady_timer never(context, asio::steady_timer::time_point::max());
                co_await never.async_wait(asio::as_tuple(asio::use_awaitable));
                co_return;
            }
            beast::http::response<beast::http::string_body> response{beast::http::int_to_status(reply.status),
                                                                     request.version()};
            response.set(beast::http::field::content_type, "application/json");
            response.body() = reply.body;
            // Sets Content-Length from the body, so the body must be in place first.
            response.prepare_payload();
            response.keep_alive(request.keep_alive());
            auto [writeError, written] =
                co_await beast::http::async_write(stream, response, asio::as_tuple(asio::use_awaitable));
            if (writeError || !response.keep_alive()) co_return;
        }
    }

    asio::awaitable<void> accept() {
        for (;;) {
            auto [error, socket] = co_await acceptor.async_accept(asio::as_tuple(asio::use_awaitable));
            if (error) co_return;
            asio::co_spawn(context, serve(std::move(socket)), asio::detached);
        }
    }
};

HttpsTestServer::HttpsTestServer(Handler handler) : m_impl(std::make_unique<Impl>()) {
    m_impl->handler = std::move(handler);
    TestCertificate certificate = makeLoopbackCertificate();
    m_certificateFile = m_folder.path() / "server.pem";
    writeFile(m_certificateFile, certificate.certificatePem);
    m_impl->tls.use_certificate_chain(asio::buffer(certificate.certificatePem));
    m_impl->tls.use_private_key(asio::buffer(certificate.privateKeyPem), asio::ssl::context::pem);

    tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    m_impl->acceptor.open(endpoint.protocol());
    m_impl->acceptor.bind(endpoint);
    m_impl->acceptor.listen();
    // Queued before the thread starts; with no work waiting, run() would return at once.
    asio::co_spawn(m_impl->context, m_impl->accept(), asio::detached);
    m_impl->thread = std::thread([impl = m_impl.get()] { impl->context.run(); });
}

HttpsTestServer::~HttpsTestServer() {
    // Makes run() return although an accept or a stalled reply is still pending; otherwise the
    // join would not end.
    m_impl->context.stop();
    m_impl->thread.join();
}

std::string HttpsTestServer::baseUrl() const {
    return "https://127.0.0.1:" + std::to_string(m_impl->acceptor.local_endpoint().port());
}

std::vector<std::string> HttpsTestServer::targets() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->targets;
}

}  // namespace tallyvane::testing
