#pragma once
// The shared HTTP(S) client: one GET at a time per call, each on its own libcurl handle, so calls from
// several threads may overlap. Calls block the calling thread until the whole reply is in; callers run
// them off the UI thread (an I/O worker), and may stop one early through the stop token.

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tallyvane::http {

// Request or response headers as name and value, in the order sent or received.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpResponse {
    long statusCode = 0;
    std::string body;
    // The reason phrase of the status line ("Partial Content"); empty when the server sent none (HTTP/2).
    std::string reasonPhrase;
    // The headers of the final response (after redirects).
    HttpHeaders headers;

    // The value of the first header of that name, compared without regard to case; absent when none.
    std::optional<std::string> header(std::string_view name) const;
};

// The request could not be made or was cut off (refused, TLS or name failure, protocol error).
class HttpException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The connect or total time-out ran out.
class HttpTimeoutException : public HttpException {
public:
    using HttpException::HttpException;
};

// The caller's stop token asked the request to stop.
class HttpCancelledException : public HttpException {
public:
    using HttpException::HttpException;
};

struct HttpOptions {
    std::chrono::milliseconds connectTimeout = std::chrono::seconds(15);
    std::chrono::milliseconds totalTimeout = std::chrono::seconds(120);
    // Certificates to trust instead of the system's (a test's own certificate, a private deployment).
    std::optional<std::filesystem::path> trustedCertificates;
};

class Http {
public:
    using Options = HttpOptions;

    explicit Http(Options options = {});

    // Any status code is a response; only a failure to get one throws.
    HttpResponse get(const std::string& url, std::stop_token stop = {}) const;
    // The same with request headers. A redirect to another host does not carry them on where they hold
    // credentials (Authorization, Cookie): curl drops those on a change of host.
    HttpResponse get(const std::string& url, const HttpHeaders& headers, std::stop_token stop = {}) const;

private:
    Options m_options;
};

}  // namespace tallyvane::http
