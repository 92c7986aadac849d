#include "core/http/Http.h"

#include "core/http/CurlCalls.h"

#include <algorithm>
#include <cctype>

namespace tallyvane::http {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

Http::Http(Options options) : m_options(std::move(options)) {}

std::optional<std::string> HttpResponse::header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (equalsIgnoringCase(key, name)) return value;
    return std::nullopt;
}

HttpResponse Http::get(const std::string& url, std::stop_token stop) const {
    return get(url, {}, std::move(stop));
}

HttpResponse Http::get(const std::string& url, const HttpHeaders& headers, std::stop_token stop) const {
    return curlCalls().get(m_options, url, headers, std::move(stop));
}

}  // namespace tallyvane::http
