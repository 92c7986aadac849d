#include "core/http/Http.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace tallyvane::http {

namespace {

void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw HttpException("libcurl could not be initialised");
    });
}

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

int checkStop(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::stop_token*>(stop)->stop_requested() ? 1 : 0;
}

template <class Value>
void setOption(CURL* handle, CURLoption option, Value value) {
    if (CURLcode code = curl_easy_setopt(handle, option, value); code != CURLE_OK)
        throw HttpException(std::string("Cannot set up the request: ") + curl_easy_strerror(code));
}

}  // namespace

Http::Http(Options options) : m_options(std::move(options)) {
    initialiseCurlOnce();
}

HttpResponse Http::get(const std::string& url, std::stop_token stop) const {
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
    setOption(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_options.connectTimeout.count()));
    setOption(h, CURLOPT_TIMEOUT_MS, static_cast<long>(m_options.totalTimeout.count()));
    // Time-outs must not use signals: calls run on worker threads.
    setOption(h, CURLOPT_NOSIGNAL, 1L);
    setOption(h, CURLOPT_ERRORBUFFER, errorText);
    setOption(h, CURLOPT_WRITEFUNCTION, &appendBody);
    setOption(h, CURLOPT_WRITEDATA, &response.body);
    setOption(h, CURLOPT_NOPROGRESS, 0L);
    setOption(h, CURLOPT_XFERINFOFUNCTION, &checkStop);
    setOption(h, CURLOPT_XFERINFODATA, &stop);
    if (m_options.trustedCertificates) setOption(h, CURLOPT_CAINFO, m_options.trustedCertificates->c_str());

    CURLcode code = curl_easy_perform(h);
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

}  // namespace tallyvane::http
