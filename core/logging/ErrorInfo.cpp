/*
 * Reads the message and type of a stored exception by rethrowing it and catching it again at once,
 * since an exception_ptr gives no direct access to its object. Null is answered first, because
 * rethrowing a null pointer is undefined.
 */
#include "core/logging/ErrorInfo.h"

#include <boost/algorithm/string/replace.hpp>
#include <boost/core/demangle.hpp>

#include <cxxabi.h>
#include <typeinfo>

namespace tallyvane::logging {

std::optional<std::string> errorMessage(const std::exception_ptr& error) {
    if (!error) return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        std::string message = e.what();
        if (message.find_first_not_of(" \t\r\n") == std::string::npos) return std::nullopt;
        return message;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<std::string> qualifiedTypeName(const std::exception_ptr& error) {
    if (!error) return std::nullopt;
    const std::type_info* type = nullptr;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        type = &typeid(e);
    } catch (...) {
        // Covers thrown values outside std::exception, such as an int; it works only while the
        // handler is active.
        type = abi::__cxa_current_exception_type();
    }
    if (!type) return std::nullopt;
    std::string name = boost::core::demangle(type->name());
    boost::algorithm::replace_all(name, "::", ".");
    return name;
}

}  // namespace tallyvane::logging
