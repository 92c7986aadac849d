#pragma once
// The calls into libcurl: the HTTP client's GET and the web-link check. They live in a module of their own
// (libtallyvane_curl.so), so libcurl and the libraries behind it are loaded on the first request or link
// check, not when the program starts. Any thread.

#include "core/http/Http.h"

#include <stop_token>
#include <string>
#include <string_view>

namespace tallyvane::http {

struct CurlCalls {
    static constexpr const char* kModule = "tallyvane_curl";
    // extern "C" const CurlCalls* tallyvane_curl_calls();
    static constexpr const char* kEntry = "tallyvane_curl_calls";

    // Http::get with the client's options.
    HttpResponse (*get)(const HttpOptions& options, const std::string& url, const HttpHeaders& headers,
                        std::stop_token stop);
    // platform::isOpenableWebLink.
    bool (*isOpenableWebLink)(std::string_view link);
};

// The module's calls, opened on the first use; throws std::runtime_error when the module cannot be opened.
const CurlCalls& curlCalls();

}  // namespace tallyvane::http
