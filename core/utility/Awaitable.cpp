/*
 * Sorts a failure into cancellation or real error by rethrowing it, which is how the type behind
 * an exception_ptr is reached. An aborted operation and a cancelled channel both count as
 * cancellation.
 */
#include "core/utility/Awaitable.h"

#include <boost/asio/error.hpp>
#include <boost/asio/experimental/channel_error.hpp>
#include <boost/system/system_error.hpp>

namespace tallyvane::utility {

bool isCancellation(const std::exception_ptr& error) noexcept {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const boost::system::system_error& e) {
        return e.code() == asio::error::operation_aborted ||
               e.code() == asio::experimental::error::channel_cancelled;
    } catch (...) {
        return false;
    }
}

}  // namespace tallyvane::utility
