/*
 * Runs a recording's probe and its download on an I/O executor and publishes the results as state
 * on the main executor. setRecording starts a probe, which also fetches the player's copy when the
 * recording can be reached; a download runs independently beside it. The coroutines share the Core
 * through a shared_ptr, so it is still there for a worker that finishes after the section is gone.
 * A generation number, raised by each change of recording and by destruction, tells late probe
 * results from current ones.
 */
#include "core/views/print_preview/RecordingSection.h"

#include "core/utility/Log.h"
#include "core/utility/RunOn.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include <filesystem>
#include <mutex>
#include <stop_token>
#include <system_error>
#include <utility>
#include <vector>

namespace tallyvane::views::print_preview {

using utility::Awaitable;

struct RecordingSection::Core {
    Core(const RecordingFetch& f, utility::Executor i) : fetch(f), io(std::move(i)) {}

    // Keeps a new player copy, or deletes it at once when the section is gone or the recording changed.
    bool adopt(const std::filesystem::path& copy, std::uint64_t ofGeneration) {
        std::lock_guard lock(mutex);
        // The check and the push_back share one lock, so a replace() comes either before, and the
        // copy is refused, or after, and finds it in the list. A copy made for generation 3 that
        // arrives once replace() has moved on to 4 is deleted here.
        if (closed || ofGeneration != generation) {
            std::error_code ignored;
            std::filesystem::remove(copy, ignored);
            return false;
        }
        copies.push_back(copy);
        return true;
    }
    // A new recording (or none): the copies made so far go.
    std::uint64_t replace(bool close) {
        std::vector<std::filesystem::path> gone;
        std::uint64_t next;
        {
            std::lock_guard lock(mutex);
            // Once closed, the section stays closed, whatever later calls pass.
            closed = closed || close;
            next = ++generation;
            // The list is emptied under the lock but the files are deleted after it, so slow file
            // removal does not hold up a worker waiting in adopt().
            gone.swap(copies);
            // A stop request cannot be taken back, so a fresh source replaces the used one;
            // otherwise the next probe would start out already stopped.
            probeStop.request_stop();
            probeStop = {};
        }
        for (const auto& copy : gone) {
            std::error_code ignored;
            std::filesystem::remove(copy, ignored);
        }
        return next;
    }
    std::stop_token probeToken() {
        std::lock_guard lock(mutex);
        return probeStop.get_token();
    }
    bool isCurrent(std::uint64_t ofGeneration) {
        std::lock_guard lock(mutex);
        return !closed && ofGeneration == generation;
    }

    const RecordingFetch& fetch;
    utility::Executor io;
    utility::ObservableValue<RecordingSectionState> state{RecordingSectionState{}};
    mutable utility::EventStream<std::string> toasts;
    // Only the destructor fires this and it is never renewed, so changing the recording leaves a
    // running download alone.
    std::stop_source downloadStop;
    // Main executor only.
    std::function<void()> onUnseenFailure;

    // Guards the four members below, which the I/O worker and the main executor both reach.
    std::mutex mutex;
    bool closed = false;
    std::uint64_t generation = 0;
    std::vector<std::filesystem::path> copies;
    std::stop_source probeStop;
};

namespace {

struct ProbeResult {
    bool available = false;
    // Absent although `available` is true when the probe succeeded but the copy could not be
    // fetched or was refused; the state then shows no file, yet does not call the recording
    // unavailable.
    std::optional<std::filesystem::path> copy;
};

// A template because RecordingSection::Core is private: a free function cannot name it, but can
// deduce it from the argument.
template <class Core>
Awaitable<void> probe(std::shared_ptr<Core> core, std::uint64_t generation, std::string url,
                      http::HttpHeaders headers) {
    auto onIo = utility::runOn(
        core->io, [core, generation, url, headers, stop = core->probeToken()]() -> Awaitable<ProbeResult> {
            ProbeResult result;
            result.available = core->fetch.canLoadAudioRecording(url, headers, stop);
            if (!result.available) co_return result;
            result.copy = core->fetch.fetchForPlayback(url, headers, stop);
            if (result.copy && !core->adopt(*result.copy, generation)) result.copy.reset();
            co_return result;
        });
    const ProbeResult result = co_await std::move(onIo);
    // The recording may have changed while the worker ran, and its result must not overwrite the
    // new one's state. A copy adopted before that change needs no cleanup here, as replace() has
    // already deleted it.
    if (!core->isCurrent(generation)) co_return;
    core->state.update([&result](const RecordingSectionState& current) {
        RecordingSectionState next = current;
        next.recordingUnavailable = !result.available;
        next.playbackFile = result.copy ? std::optional(result.copy->string()) : std::nullopt;
        return next;
    });
}

template <class Core>
Awaitable<void> runDownload(std::shared_ptr<Core> core, utility::Executor main, std::string url,
                            http::HttpHeaders headers, models::CustomerRequest customerRequest) {
    auto onIo = utility::runOn(core->io,
                               [core, main, url, headers, customerRequest,
                                stop = core->downloadStop.get_token()]() -> Awaitable<bool> {
                                   co_return core->fetch.downloadAudioFile(
                                       url, headers, customerRequest,
                                       [core, main](std::string text) {
                                           // Offered without waiting for the download: a text nobody collects
                                           // is lost.
                                           utility::asio::co_spawn(main, core->toasts.emit(std::move(text)),
                                                                   utility::asio::detached);
                                       },
                                       stop);
                               });
    bool saved = false;
    try {
        saved = co_await std::move(onIo);
    } catch (...) {
        // Cancellation passes straight through and skips the state update below. Any other failure
        // counts as not saved and goes on, because `downloading` has to be cleared before another
        // download can start.
        if (utility::isCancellation(std::current_exception())) throw;
        utility::Log::e("The download ended with a failure", std::current_exception());
    }
    core->state.update([](const RecordingSectionState& current) {
        RecordingSectionState next = current;
        next.downloading = false;
        return next;
    });
    // The failure's text went out before the download's end came back here, so a collector missing now
    // was missing for it too: the dialog was hidden, and staff would never learn the recording is not saved.
    if (!saved && core->toasts.subscriptionCount() == 0 && core->onUnseenFailure) core->onUnseenFailure();
}

}  // namespace

RecordingSection::RecordingSection(const RecordingFetch& fetch, utility::Executor io,
                                   utility::MainExecutor main)
    : m_core(std::make_shared<Core>(fetch, std::move(io))), m_scope(std::move(main), "RecordingSection") {}

RecordingSection::~RecordingSection() {
    // The download and the probe have separate stop sources, so both are told to stop. Closing
    // also deletes the player's copies and makes adopt() refuse one that is still on its way.
    m_core->downloadStop.request_stop();
    m_core->replace(true);
}

const utility::ObservableValue<RecordingSectionState>& RecordingSection::state() const {
    return m_core->state;
}

utility::EventStream<std::string>& RecordingSection::toastMessages() const {
    return m_core->toasts;
}

void RecordingSection::setRecording(std::optional<std::string> url, http::HttpHeaders headers) {
    // An empty url becomes absent before the comparison, so going from no recording to "" is no
    // change. Headers are compared too: the same url with a new credential is probed again.
    if (url && url->empty()) url.reset();
    if (url == m_url && headers == m_headers) return;
    m_url = std::move(url);
    m_headers = std::move(headers);
    // replace() comes before the launch, because the new probe must carry the new generation to
    // have its result accepted. The state is reset in between, so the player lets go of the old
    // file's path without waiting for the probe.
    const std::uint64_t generation = m_core->replace(false);
    m_core->state.update([](const RecordingSectionState& current) {
        RecordingSectionState next = current;
        next.recordingUnavailable = false;
        next.playbackFile.reset();
        return next;
    });
    if (m_url) m_scope.launch(probe(m_core, generation, *m_url, m_headers));
}

void RecordingSection::setUnseenFailureHandler(std::function<void()> onUnseenFailure) {
    m_core->onUnseenFailure = std::move(onUnseenFailure);
}

void RecordingSection::download(const models::CustomerRequest& customerRequest) {
    // The check and the update run on the main executor with no suspension between them, so a
    // second tap already sees `downloading` set.
    if (!m_url || m_core->state.value().downloading) return;
    m_core->state.update([](const RecordingSectionState& current) {
        RecordingSectionState next = current;
        next.downloading = true;
        return next;
    });
    // The url and headers are passed by value, so a later setRecording does not alter a download
    // under way.
    m_scope.launch(runDownload(m_core, m_scope.executor(), *m_url, m_headers, customerRequest));
}

}  // namespace tallyvane::views::print_preview
