/*
 * Performs a blocking GET through libcurl's easy interface. Both Http::get overloads end in
 * performGet, which sets up a fresh handle, lets curl call back into collectHeader, appendBody and
 * checkStop during the transfer, and turns the outcome into an HttpResponse or an exception. The
 * callbacks reach performGet's local response and stop token through raw pointers, so both have to
 * stay in place until curl_easy_perform returns. Calls share nothing but the one-time global
 * initialisation.
 */
#include "core/http/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>

namespace tallyvane::http {

namespace {

void initialiseCurlOnce() {
    static std::once_flag once;
    // If the lambda throws, the flag stays unset, so the next request tries the initialisation
    // again.
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw HttpException("libcurl could not be initialised");
    });
}

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// The result is a view into the caller's text, so it must not outlive it. Line ends are dropped at
// the back because curl passes header lines with their CR LF.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// Called once per header line. Each response of a redirect chain starts with its status line, which
// resets what was kept, so the response ends up with the headers of the last one.
std::size_t collectHeader(char* data, std::size_t size, std::size_t count, void* target) {
    auto* response = static_cast<HttpResponse*>(target);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        response->headers.clear();
        response->reasonPhrase.clear();
        // "HTTP/1.1 206 Partial Content": the phrase follows the second space.
        const auto firstSpace = line.find(' ');
        const auto secondSpace =
            firstSpace == std::string_view::npos ? firstSpace : line.find(' ', firstSpace + 1);
        // A status line without a phrase leaves reasonPhrase empty, whether the second space is
        // absent or nothing but the line end follows it.
        if (secondSpace != std::string_view::npos)
            response->reasonPhrase = std::string(trimmed(line.substr(secondSpace + 1)));
        return size * count;
    }
    const auto colon = line.find(':');
    if (colon != std::string_view::npos)
        response->headers.emplace_back(std::string(trimmed(line.substr(0, colon))),
                                       std::string(trimmed(line.substr(colon + 1))));
    return size * count;
}

// May run many times per reply, each time with a chunk that is not null-terminated, hence the
// explicit length. Returning a number other than the bytes received would make curl abort the
// transfer.
std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

// A non-zero result makes curl_easy_perform end with CURLE_ABORTED_BY_CALLBACK, which performGet
// reports as HttpCancelledException.
int checkStop(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::stop_token*>(stop)->stop_requested() ? 1 : 0;
}

// curl_easy_setopt is variadic and converts nothing, so the value must already have the type curl
// reads: numbers are passed as long (1L, the casts of the time-outs), and arrays decay to pointers
// here.
template <class Value>
void setOption(CURL* handle, CURLoption option, Value value) {
    if (CURLcode code = curl_easy_setopt(handle, option, value); code != CURLE_OK)
        throw HttpException(std::string("Cannot set up the request: ") + curl_easy_strerror(code));
}

// The four-iterator std::equal also returns false when the lengths differ. The characters are
// taken as unsigned because std::tolower is undefined for negative values.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

HttpResponse performGet(const HttpOptions& options, const std::string& url, const HttpHeaders& headers,
                        std::stop_token stop) {
    initialiseCurlOnce();
    std::unique_ptr<CURL, EasyDeleter> handle(curl_easy_init());
    if (!handle) throw HttpException("Cannot create a request");
    CURL* h = handle.get();

    HttpResponse response;
    char errorText[CURL_ERROR_SIZE] = {};
    setOption(h, CURLOPT_URL, url.c_str());
    setOption(h, CURLOPT_HTTPGET, 1L);
    setOption(h, CURLOPT_PROTOCOLS_STR, "http,https");
    setOption(h, CURLOPT_FOLLOWLOCATION, 1L);
    setOption(h, CURLOPT_MAXREDIRS, 5L);
    // A redirect may never take an https request down to plain http.
    setOption(h, CURLOPT_REDIR_PROTOCOLS_STR, url.starts_with("http:") ? "http,https" : "https");
    // Zero does not mean "at once" to curl: a zero connect time-out selects curl's default, and a
    // zero total time-out sets no limit.
    setOption(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
    setOption(h, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeout.count()));
    // Time-outs must not use signals: calls run on worker threads.
    setOption(h, CURLOPT_NOSIGNAL, 1L);
    setOption(h, CURLOPT_ERRORBUFFER, errorText);
    setOption(h, CURLOPT_WRITEFUNCTION, &appendBody);
    setOption(h, CURLOPT_WRITEDATA, &response.body);
    // curl calls the progress function only while NOPROGRESS is off; without this line the stop
    // token would never be looked at.
    setOption(h, CURLOPT_NOPROGRESS, 0L);
    setOption(h, CURLOPT_XFERINFOFUNCTION, &checkStop);
    setOption(h, CURLOPT_XFERINFODATA, &stop);
    if (options.trustedCertificates) setOption(h, CURLOPT_CAINFO, options.trustedCertificates->c_str());
    setOption(h, CURLOPT_HEADERFUNCTION, &collectHeader);
    setOption(h, CURLOPT_HEADERDATA, &response);
    std::unique_ptr<curl_slist, HeaderListDeleter> headerList;
    for (const auto& [name, value] : headers) {
        // A line break in a name or value would start a header of its own.
        if (name.find_first_of("\r\n:") != std::string::npos ||
            value.find_first_of("\r\n") != std::string::npos)
            throw HttpException("Header " + name + " cannot be sent");
        const std::string line = name + ": " + value;
        // Appending returns the head of the list, or null with the old list untouched. On failure
        // headerList therefore still frees what it holds; on success it must let go before the
        // reset, which would otherwise free nodes that the new head still links to.
        curl_slist* grown = curl_slist_append(headerList.get(), line.c_str());
        if (!grown) throw HttpException("Cannot set up the request headers");
        (void)headerList.release();
        headerList.reset(grown);
    }
    // curl keeps the pointer and does not copy the list, so headerList has to live past
    // curl_easy_perform.
    if (headerList) setOption(h, CURLOPT_HTTPHEADER, headerList.get());

    CURLcode code = curl_easy_perform(h);
    // A status such as 404 still arrives here as CURLE_OK, since curl is not told to fail on HTTP
    // errors. The two specific codes are tested before the general exception, so callers can tell
    // a time-out or a stop from other failures.
    if (code != CURLE_OK) {
        std::string message = curl_easy_strerror(code);
        if (errorText[0]) message += std::string(": ") + errorText;
        if (code == CURLE_OPERATION_TIMEDOUT) throw HttpTimeoutException(message);
        if (code == CURLE_ABORTED_BY_CALLBACK) throw HttpCancelledException(message);
        throw HttpException(message);
    }
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.statusCode);
    return response;
}

}  // namespace

Http::Http(Options options) : m_options(std::move(options)) {}

// Where a name occurs several times, as Set-Cookie may, the later values are reachable only
// through headers.
std::optional<std::string> HttpResponse::header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (equalsIgnoringCase(key, name)) return value;
    return std::nullopt;
}

HttpResponse Http::get(const std::string& url, std::stop_token stop) const {
    return get(url, {}, std::move(stop));
}

HttpResponse Http::get(const std::string& url, const HttpHeaders& headers, std::stop_token stop) const {
    return performGet(m_options, url, headers, std::move(stop));
}

}  // namespace tallyvane::http
