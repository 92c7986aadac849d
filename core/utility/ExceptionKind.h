#pragma once
// Asks what kind a captured failure is without catching it at the call site.

#include <exception>

namespace tallyvane::utility {

// True when `error` holds an exception of type Exception (or one derived from it).
template <typename... Exceptions>
bool isFailureOf(const std::exception_ptr& error) {
    if (!error) return false;
    return ([&]<typename Exception>() {
        try {
            std::rethrow_exception(error);
        } catch (const Exception&) {
            return true;
        } catch (...) {
            return false;
        }
    }.template operator()<Exceptions>() ||
            ...);
}

}  // namespace tallyvane::utility
