#pragma once
// The recording section of a print preview: whether the recording can be reached, the player's private
// copy of it, and its download with the toasts it shows. One download at a time; hiding the dialog keeps a
// running download, destroying the section ends it. A download that fails while nobody takes the section's
// toasts (its dialog hidden) is handed to the failure handler, so the screen can say so. The player's copies
// are deleted when the recording changes and when the section goes. Call on the main executor.

#include "core/http/Http.h"
#include "core/models/CustomerRequest.h"
#include "core/utility/CoroutineScope.h"
#include "core/utility/EventStream.h"
#include "core/utility/MainExecutor.h"
#include "core/utility/ObservableValue.h"
#include "core/views/print_preview/RecordingFetch.h"

#include <boost/describe/class.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tallyvane::views::print_preview {

struct RecordingSectionState {
    bool downloading = false;
    // The last probe found the recording unreachable.
    bool recordingUnavailable = false;
    // The player's copy of the recording; absent while it is being fetched or when it could not be.
    std::optional<std::string> playbackFile;
    bool operator==(const RecordingSectionState&) const = default;
};
BOOST_DESCRIBE_STRUCT(RecordingSectionState, (), (downloading, recordingUnavailable, playbackFile))

class RecordingSection {
public:
    // The fetch outlives the section.
    RecordingSection(const RecordingFetch& fetch, utility::Executor io, utility::MainExecutor main);
    ~RecordingSection();
    RecordingSection(const RecordingSection&) = delete;
    RecordingSection& operator=(const RecordingSection&) = delete;

    const utility::ObservableValue<RecordingSectionState>& state() const;
    // Progress and outcome of downloads, to show as toasts; a text nobody collects is lost.
    utility::EventStream<std::string>& toastMessages() const;

    // The recording to show: a new probe and a new player copy, unless it is the one shown. Absent or empty:
    // no recording.
    void setRecording(std::optional<std::string> url, http::HttpHeaders headers);
    // Downloads the shown recording, named after the request's creation time; nothing while a download runs
    // or without a recording.
    void download(const models::CustomerRequest& customerRequest);
    // Called on the main executor when a download failed and no one took the section's toasts to see it.
    void setUnseenFailureHandler(std::function<void()> onUnseenFailure);

private:
    struct Core;
    std::shared_ptr<Core> m_core;
    std::optional<std::string> m_url;
    http::HttpHeaders m_headers;
    utility::CoroutineScope m_scope;
};

}  // namespace tallyvane::views::print_preview
