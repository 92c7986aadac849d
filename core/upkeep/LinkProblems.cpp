/*
 * Maps the exception of a failed connect to the one LinkProblem staff are shown. linkProblemOf()
 * recovers the exception's type, and problemOf() then sorts Boost error codes: time-outs first,
 * TLS errors next, refusals and cut connections last.
 */
#include "core/upkeep/LinkProblems.h"

#include "core/utility/TimeoutException.h"

#include <openssl/err.h>
#include <openssl/sslerr.h>
#include <boost/asio/error.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/websocket/error.hpp>
#include <boost/system/system_error.hpp>

#include <string_view>

namespace tallyvane::upkeep {

using models::LinkProblem;

namespace {

// The TLS layer's errors are told apart by their category's name: its category object lives with OpenSSL,
// which this library does not link.
bool isTlsError(const boost::system::error_code& code) {
    // As a string view the name is compared by its text; comparing the bare C strings would
    // compare addresses.
    const std::string_view category = code.category().name();
    return category == "asio.ssl" || category == "asio.ssl.stream";
}

LinkProblem problemOf(const boost::system::error_code& code) {
    namespace asio = boost::asio;
    namespace beast = boost::beast;
    if (code == beast::error::timeout || code == asio::error::timed_out) return LinkProblem::NO_ANSWER;
    if (isTlsError(code)) {
        // OpenSSL packs the library and the reason into one number, so the reason has to be taken
        // out before it is compared.
        const auto reason = ERR_GET_REASON(static_cast<unsigned long>(code.value()));
        // The stream category numbers its errors on its own, so a reason only means something
        // under "asio.ssl". Every other TLS failure counts as a refusal.
        return std::string_view(code.category().name()) == "asio.ssl" &&
                       reason == SSL_R_CERTIFICATE_VERIFY_FAILED
                   ? LinkProblem::CERTIFICATE_MISMATCH
                   : LinkProblem::REFUSED;
    }
    if (code == beast::websocket::error::upgrade_declined || code == asio::error::connection_refused ||
        code == asio::error::host_unreachable || code == asio::error::network_unreachable ||
        code == asio::error::connection_reset || code == asio::error::eof)
        return LinkProblem::REFUSED;
    // An aborted operation, for example, ends up here.
    return LinkProblem::NONE;
}

}  // namespace

LinkProblem linkProblemOf(const std::exception_ptr& failure) {
    if (!failure) return LinkProblem::NONE;
    // An exception_ptr does not reveal its type, so the failure is thrown again and caught by
    // kind; the last handler keeps it from leaving.
    try {
        std::rethrow_exception(failure);
    } catch (const utility::TimeoutException&) {
        return LinkProblem::NO_ANSWER;
    } catch (const boost::system::system_error& error) {
        return problemOf(error.code());
    } catch (...) {
        return LinkProblem::NONE;
    }
}

}  // namespace tallyvane::upkeep
