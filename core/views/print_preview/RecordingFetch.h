#pragma once
// The call recording of a print: whether it can be reached, its download into the Downloads folder, and a
// private copy for the player. The credential travels only in the request headers the caller hands in; no
// log line carries a header. Every call blocks for its request, so callers run them on an I/O worker; safe
// from any thread.

#include "core/http/Http.h"
#include "core/models/CustomerRequest.h"
#include "core/platform/FileSaver.h"
#include "core/resources/IStringTable.h"

#include <date/tz.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

namespace tallyvane::views::print_preview {

struct RecordingFetchOptions {
    // Where the player's private copies are kept (the app's cache folder); made 0700 on first use.
    std::filesystem::path playbackFolder;
};

class RecordingFetch {
public:
    using Options = RecordingFetchOptions;
    // The device's time zone, asked at each download (it can change while the app runs).
    using TimeZone = std::function<const date::time_zone&()>;

    // The client, saver and table outlive the fetch. `appName` starts the names of saved recordings.
    RecordingFetch(const http::Http& http, platform::FileSaver& saver, const resources::IStringTable& strings,
                   std::string appName, TimeZone timeZone, Options options);

    // True when a two-byte probe answers 200-299. A failed request logs "Error checking audio recording: ".
    bool canLoadAudioRecording(const std::string& url, const http::HttpHeaders& headers,
                               std::stop_token stop = {}) const;

    // Downloads the recording and saves it under its generated name; hands `toast` the texts to show
    // (starting, then saved or failed). True when it was saved; never throws.
    bool downloadAudioFile(const std::string& url, const http::HttpHeaders& headers,
                           const models::CustomerRequest& customerRequest,
                           const std::function<void(std::string)>& toast, std::stop_token stop = {}) const;

    // Fetches the recording into a new private file (0600) of the playback folder for the player, which
    // cannot send the credential itself. Absent, with an ERROR line, when it cannot be fetched; the caller
    // deletes the file when done.
    std::optional<std::filesystem::path> fetchForPlayback(const std::string& url,
                                                          const http::HttpHeaders& headers,
                                                          std::stop_token stop = {}) const;

private:
    const http::Http& m_http;
    platform::FileSaver& m_saver;
    const resources::IStringTable& m_strings;
    std::string m_appName;
    TimeZone m_timeZone;
    Options m_options;
};

}  // namespace tallyvane::views::print_preview
