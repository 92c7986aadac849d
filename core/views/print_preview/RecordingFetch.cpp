/*
 * Makes blocking GET requests for one recording: a probe of its first bytes, a download handed to
 * the platform's saver, and a copy written to a private temporary file. A body is held in memory
 * as a whole before it is stored. Failed requests are caught, logged and turned into false or an
 * absent path, so callers look at the result and not for exceptions. The methods change no member;
 * what differs between requests comes in as arguments.
 */
#include "core/views/print_preview/RecordingFetch.h"

#include "core/resources/Res.h"
#include "core/utility/FileDescriptor.h"
#include "core/utility/Log.h"
#include "core/utility/PrivateFiles.h"
#include "core/views/print_preview/RecordingFileName.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

namespace tallyvane::views::print_preview {

using utility::Log;

namespace {

// The whole 2xx range counts, because a server that honours the probe's Range header answers 206,
// while one that ignores it answers 200.
bool isSuccess(long status) {
    return status >= 200 && status <= 299;
}

// The failure's own message, "null" when it has none.
std::string messageOf(const std::exception_ptr& error) {
    // An exception_ptr can only be looked into by rethrowing it. `error` must not be null; the
    // callers pass current_exception() from inside a catch block, where it is set.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return *e.what() ? e.what() : "null";
    } catch (...) {
        return "null";
    }
}

}  // namespace

RecordingFetch::RecordingFetch(const http::Http& http, platform::FileSaver& saver,
                               const resources::IStringTable& strings, std::string appName, TimeZone timeZone,
                               Options options)
    : m_http(http),
      m_saver(saver),
      m_strings(strings),
      m_appName(std::move(appName)),
      m_timeZone(std::move(timeZone)),
      m_options(std::move(options)) {}

bool RecordingFetch::canLoadAudioRecording(const std::string& url, const http::HttpHeaders& headers,
                                           std::stop_token stop) const {
    // Range is added to a copy, so the caller's own headers stay as they were. Both ends of
    // "bytes=0-1" are included, hence two bytes.
    http::HttpHeaders probe = headers;
    probe.emplace_back("Range", "bytes=0-1");
    try {
        return isSuccess(m_http.get(url, probe, std::move(stop)).statusCode);
    } catch (...) {
        Log::e("Error checking audio recording: " + messageOf(std::current_exception()));
        return false;
    }
}

bool RecordingFetch::downloadAudioFile(const std::string& url, const http::HttpHeaders& headers,
                                       const models::CustomerRequest& customerRequest,
                                       const std::function<void(std::string)>& toast,
                                       std::stop_token stop) const {
    namespace strings = resources::Res::string;
    try {
        // Both texts are looked up before the request, so a string table that fails ends the
        // download before anything is fetched.
        const std::string starting = m_strings.getString(strings::download_starting);
        const std::string failed = m_strings.getString(strings::download_failed);
        toast(starting);
        const http::HttpResponse response = m_http.get(url, headers, std::move(stop));
        if (!isSuccess(response.statusCode)) {
            std::string status = std::to_string(response.statusCode);
            // A response may come without a reason phrase: the log then reads "404" instead of
            // "404 Not Found".
            if (!response.reasonPhrase.empty()) status += " " + response.reasonPhrase;
            Log::e("Download failed with status: " + status);
            toast(failed);
            return false;
        }
        const std::optional<std::string> contentType = response.header("Content-Type");
        const std::string fileName = recordingFileName(m_appName, customerRequest.createdAt,
                                                       recordingExtension(contentType), m_timeZone());
        // The saver is given a view of response.body and not a copy, so `response` has to live
        // until saveFile returns. The fallback type matches the one recordingExtension assumes,
        // which keeps the file's name and its type in agreement when the header is missing.
        const auto* bytes = reinterpret_cast<const unsigned char*>(response.body.data());
        const std::optional<std::string> saved = m_saver.saveFile(
            std::span(bytes, response.body.size()), fileName, contentType.value_or("audio/mpeg"));
        if (!saved) {
            Log::e("Failed to save file");
            toast(failed);
            return false;
        }
        Log::i("File downloaded and saved successfully to: " + *saved);
        toast(m_strings.getString(strings::download_success_with_filename, {fileName}));
        return true;
    } catch (...) {
        Log::e("Error downloading file: " + messageOf(std::current_exception()));
        // The failure being handled may have come from `toast` or the string table itself, so this
        // second attempt needs its own catch; without it the exception would leave the method.
        try {
            toast(m_strings.getString(strings::download_failed));
        } catch (...) {
            Log::e("The download's failure could not be shown", std::current_exception());
        }
    }
    return false;
}

std::optional<std::filesystem::path> RecordingFetch::fetchForPlayback(const std::string& url,
                                                                      const http::HttpHeaders& headers,
                                                                      std::stop_token stop) const {
    try {
        const http::HttpResponse response = m_http.get(url, headers, std::move(stop));
        if (!isSuccess(response.statusCode)) {
            Log::e("The recording could not be fetched for playback: status " +
                   std::to_string(response.statusCode));
            return std::nullopt;
        }
        utility::makePrivateFolder(m_options.playbackFolder);
        // The extension helps the player's type detection; only the content type's plain forms are used.
        std::string extension = recordingExtension(response.header("Content-Type"));
        // The extension comes from the server and becomes part of a path, so a slash, dot or space
        // in it must not get through. "mpeg" is kept; "mpeg; rate=8000" and "MPEG" both become
        // "bin".
        if (extension.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") != std::string::npos)
            extension = "bin";
        // mkstemps replaces the six X's in place, so `pattern` holds the real path afterwards. The
        // suffix length it is given counts the dot: 5 for ".mpeg".
        std::string pattern = (m_options.playbackFolder / "recording-XXXXXX.").string() + extension;
        // mkstemps makes the file 0600 and never reuses an existing name.
        const int fd = ::mkstemps(pattern.data(), static_cast<int>(extension.size() + 1));
        if (fd < 0) throw std::system_error(errno, std::generic_category(), "Cannot create " + pattern);
        utility::FileDescriptor file(fd);
        std::string_view rest = response.body;
        // write may take fewer bytes than offered: if 4096 of 10000 go out, the next round offers
        // the remaining 5904. An interrupted call wrote nothing and is simply repeated. An empty
        // body skips the loop and gives an empty file.
        while (!rest.empty()) {
            const ssize_t written = ::write(file.get(), rest.data(), rest.size());
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) {
                // errno is saved first because unlink may overwrite it. The partial file is
                // removed here since its path is never returned, so no caller could delete it.
                const int error = errno;
                ::unlink(pattern.c_str());
                throw std::system_error(error, std::generic_category(), "Cannot write " + pattern);
            }
            rest.remove_prefix(static_cast<std::size_t>(written));
        }
        return std::filesystem::path(pattern);
    } catch (...) {
        Log::e("The recording could not be fetched for playback: " + messageOf(std::current_exception()));
        return std::nullopt;
    }
}

}  // namespace tallyvane::views::print_preview
