/*
 * Hands out the libcurl call table held by the module.
 */
#include "core/http/CurlCalls.h"

#include "core/utility/ProgramModule.h"

namespace tallyvane::http {

const CurlCalls& curlCalls() {
    return utility::programModuleEntry<CurlCalls>();
}

}  // namespace tallyvane::http
