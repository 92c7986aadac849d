/*
 * Prints receipts through a CUPS server and reports the state of its printer. Blocking CUPS work
 * is posted to a pool of one thread by onWorker, which brings the outcome back to the awaiting
 * coroutine's executor. The connection is used on that thread and so has no lock, while the
 * remembered status has a mutex. resolveQueue has to come before any request, because it sets the
 * server and the printer URI that requests name. Printing resolves the queue, lays out the text,
 * submits the job and polls it until it ends; a job that fails or is given up is cancelled.
 */
#include "platform/linux/CupsPrinterDriver.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/system/system_error.hpp>

#include "core/utility/Log.h"

#include <cups/cups.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace tallyvane::platform::linux {

namespace asio = utility::asio;
using models::PrinterConnectionStatus;
using utility::Awaitable;

namespace {

// CUPS calls this when a request times out; 0 makes it give up, where any other value would keep
// the worker waiting.
int noRetry(http_t*, void*) {
    return 0;
}

// Null means there is no password, so a request that needs one fails instead of waiting for input.
const char* noPassword(const char*, http_t*, const char*, const char*, void*) {
    return nullptr;
}

// An empty text is blank too. The unsigned char matters, as isspace is undefined for negative
// values.
bool blank(const std::string& text) {
    for (unsigned char c : text)
        if (!std::isspace(c)) return false;
    return true;
}

// The hand-over of one blocking call's outcome to the awaiting coroutine, on the coroutine's own executor.
template <typename Result>
struct Handoff {
    // The timer never runs out by itself; cancelling it is the signal that the outcome has
    // arrived.
    explicit Handoff(utility::Executor executor)
        : wake(std::move(executor), asio::steady_timer::time_point::max()) {}
    asio::steady_timer wake;
    std::optional<Result> result;
    std::exception_ptr error;
    bool done = false;  // these three only on the waiter's executor
    bool abandoned = false;
    // Takes a result that comes after the waiter gave up. It may be empty, and then the late
    // result is dropped.
    std::function<void(Result)> unclaimed;
};

}  // namespace

struct CupsPrinterDriver::Connection {
    // The queue the requests below name; set on the worker thread before each use.
    std::string queue;
    // Empty until useQueue has first run, which keeps useQueue from returning early on a new
    // connection.
    std::string printerUri;
    std::string resource;
    // The rest is worked out on the worker thread, when CUPS is first needed.
    bool located = false;
    // A host name, or the path of a local socket when it starts with a slash.
    std::string host;
    int port = 0;
    // Owned here; null while there is no connection.
    http_t* http = nullptr;

    ~Connection() { close(); }

    // Works out where the server is, on first use.
    void locate(const Options& options) {
        if (located) return;
        // CUPS would ask for a password on the terminal; the app has none to give.
        cupsSetPasswordCB2(noPassword, nullptr);
        // A trailing number is split off as the port: "localhost:8631" gives host "localhost" and
        // port 8631. Without digits after the last colon the text stays whole and the port is
        // CUPS's own. A socket path is not split at all.
        std::string server = options.server.value_or(cupsServer());
        port = ippPort();
        if (!server.empty() && server.front() != '/') {
            if (auto colon = server.rfind(':');
                colon != std::string::npos && colon + 1 < server.size() &&
                server.find_first_not_of("0123456789", colon + 1) == std::string::npos) {
                port = std::atoi(server.c_str() + colon + 1);
                server.resize(colon);
            }
        }
        host = server;
        located = true;
    }

    // The port goes into the URI, so locate has to run first.
    void useQueue(const std::string& name) {
        if (name == queue && !printerUri.empty()) return;
        queue = name;
        resource = "/printers/" + queue;
        char uri[HTTP_MAX_URI];
        httpAssembleURI(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", port,
                        resource.c_str());
        printerUri = uri;
    }

    // Gives null when the server cannot be reached; since http then stays null, the next call
    // tries again.
    http_t* open(const Options& options) {
        if (http) return http;
        locate(options);
        http = httpConnect2(host.c_str(), port, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1,
                            static_cast<int>(options.connectTimeout.count()), nullptr);
        // The time-out is held in milliseconds and CUPS takes seconds, so 2500 becomes 2.5.
        if (http)
            httpSetTimeout(http, static_cast<double>(options.requestTimeout.count()) / 1000.0, noRetry,
                           nullptr);
        return http;
    }
    void close() {
        if (http) httpClose(http);
        // Without this a second close would free the connection twice, and open would return a
        // dead one.
        http = nullptr;
    }
    std::string server() const {
        return port > 0 && host.front() != '/' ? host + ":" + std::to_string(port) : host;
    }

    // The caller owns the result: cupsDoRequest frees it, but cupsSendRequest does not. IPP wants
    // the printer URI straight after the charset and language that ippNewRequest puts in, so it is
    // added first.
    ipp_t* request(ipp_op_t operation) const {
        ipp_t* request = ippNewRequest(operation);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri.c_str());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        return request;
    }
};

bool CupsPrinterDriver::isValidQueueName(std::string_view name) {
    // CUPS's own rule for a queue name; anything else could also steer the request path ("../admin").
    if (name.empty() || name.size() > 127) return false;
    // Bytes above 0x7f fail whether char is signed or not: they are either negative or too large.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return c > ' ' && c < 0x7f && c != '/' && c != '#' && c != '?' && c != '\\';
    });
}

CupsPrinterDriver::Options CupsPrinterDriver::optionsFromEnvironment() {
    Options options;
    // A blank value counts as unset. Any other is kept untrimmed, so a name with a space around it
    // is refused by the constructor.
    if (const char* queue = std::getenv(kQueueSetting); queue && !blank(queue)) options.queueName = queue;
    return options;
}

CupsPrinterDriver::CupsPrinterDriver(const resources::IStringTable& strings, const app::AppState& appState,
                                     utility::IClock& clock, Options options)
    : m_strings(strings),
      m_appState(appState),
      m_clock(clock),
      m_options(std::move(options)),
      m_connection(std::make_unique<Connection>()) {
    // The order of the next steps decides between two cases that both end without a queue name. A
    // blank name is cleared before m_followsDefault is set, so the default printer is used; an
    // invalid one is cleared after it, so resolveQueue finds no printer.
    if (m_options.queueName && blank(*m_options.queueName)) m_options.queueName.reset();
    // A queue that is set up but cannot be used is no printer at all: printing elsewhere would be a surprise.
    m_followsDefault = !m_options.queueName;
    if (m_options.queueName && !isValidQueueName(*m_options.queueName)) {
        // The name itself stays out of the log: it is outside text that could forge lines there.
        utility::Log::w(std::string(kQueueSetting) +
                        " is not a CUPS queue name (at most 127 printable characters, none of space, /, #, ? "
                        "or \\); no printer is used");
        m_options.queueName.reset();
    }
    // One thread runs the CUPS work in the order it was posted; a second one would need a lock
    // around the connection.
    m_worker.emplace(1);
}

CupsPrinterDriver::~CupsPrinterDriver() {
    // Work still queued, such as a job's cancellation, uses this object and the connection, so it
    // has to finish before either goes away.
    if (m_worker) m_worker->join();
    m_connection.reset();
}

template <typename Result, typename Work>
Awaitable<Result> CupsPrinterDriver::onWorker(Work work, std::function<void(Result)> unclaimed) {
    auto executor = co_await asio::this_coro::executor;
    // Shared with the posted work, because the coroutine may be gone before the blocking call
    // returns.
    auto handoff = std::make_shared<Handoff<Result>>(executor);
    handoff->unclaimed = std::move(unclaimed);
    asio::post(*m_worker, [handoff, work = std::move(work)]() mutable {
        std::optional<Result> result;
        std::exception_ptr error;
        try {
            result.emplace(work());
        } catch (...) {
            error = std::current_exception();
        }
        // A second post moves the outcome to the waiter's executor, where the flags are read and
        // written.
        asio::post(handoff->wake.get_executor(), [handoff, result = std::move(result), error]() mutable {
            if (handoff->abandoned) {
                if (result && handoff->unclaimed) handoff->unclaimed(std::move(*result));
                return;
            }
            handoff->result = std::move(result);
            handoff->error = error;
            // Set before the cancel, since the waiter decides by this flag once it wakes.
            handoff->done = true;
            handoff->wake.cancel();
        });
    });
    // However the wait ends, a result that arrives after it is handed to `unclaimed`.
    struct GiveUpUnlessDone {
        Handoff<Result>& handoff;
        // Runs also when the coroutine is destroyed during the wait, so a late result still finds
        // the flag set.
        ~GiveUpUnlessDone() {
            if (!handoff.done) handoff.abandoned = true;
        }
    } guard{*handoff};
    // The coroutine does not suspend between posting the work and this wait. The error is ignored
    // because a cancelled timer reports the same one for an arrived outcome and for a cancelled
    // caller; done tells them apart.
    auto [ignored] = co_await handoff->wake.async_wait(asio::as_tuple(utility::UseAwaitable{}));
    static_cast<void>(ignored);
    if (!handoff->done) throw boost::system::system_error(asio::error::operation_aborted);
    // Checked first, since the result is empty when the work threw.
    if (handoff->error) std::rethrow_exception(handoff->error);
    co_return std::move(*handoff->result);
}

Awaitable<PrinterConnectionStatus> CupsPrinterDriver::getConnectionStatus() {
    // Taken before the query, so the status ages from when it was asked: with a period of 5 s, an
    // answer that took 2 s is reused for 3 s more.
    const utility::IClock::TimePoint now = m_clock.now();
    {
        // The lock ends before the wait below, as a mutex must not be held while a coroutine is
        // suspended. Callers that find an old status at the same time each send a query.
        std::lock_guard lock(m_statusMutex);
        if (m_knownStatus && now - m_knownStatus->askedAt < m_options.statusRefreshPeriod)
            co_return m_knownStatus->status;
    }
    auto query = [this] { return queryStatus(); };
    auto querying = onWorker<PrinterConnectionStatus>(std::move(query));
    auto status = co_await std::move(querying);
    {
        std::lock_guard lock(m_statusMutex);
        m_knownStatus = KnownStatus{now, status};
    }
    co_return status;
}

Awaitable<void> CupsPrinterDriver::printText(std::int32_t requestNumber, std::string title,
                                             std::string configName,
                                             models::CustomerRequest customerRequest) {
    auto resolve = [this] { return resolveQueue(); };
    auto resolving = onWorker<std::optional<std::string>>(std::move(resolve));
    const std::optional<std::string> queue = co_await std::move(resolving);
    if (!queue)
        throw std::runtime_error(std::string("No printer is set up: add one in the system's printer settings "
                                             "or set ") +
                                 kQueueSetting + " to the name of the CUPS queue of the receipt printer");
    const models::UserSettings settings = m_appState.userSettings();
    const bool large = settings.printerSettings.useLargePrinterFont;
    printing_text::TimeSettings time{.timeFormat = settings.timeFormat};
    std::string text = printing::receiptText(requestNumber, title, configName, customerRequest, m_strings,
                                             time, large ? m_options.largeLayout : m_options.layout);
    std::string jobName = "Receipt #" + std::to_string(requestNumber);

    // A job is named by its id alone: which queue it went to does not matter to a take-back.
    std::function<void(int)> takeBack = [this](int jobId) {
        // Nobody waits for this, so it also works when the printing coroutine has already ended.
        asio::post(*m_worker, [this, jobId] { cancelJob(jobId); });
    };
    auto submit = [this, text, jobName, large] { return submitJob(text, jobName, large); };
    // If printing is cancelled during the submission, the job number that arrives later goes to
    // takeBack and the job is cancelled.
    auto submitting = onWorker<int>(std::move(submit), takeBack);
    int jobId = co_await std::move(submitting);

    std::exception_ptr failure;
    try {
        // Completed, cancelled and aborted are final. In any other state, such as pending or held,
        // the job is asked about again after the poll period, with no limit on the number of
        // rounds.
        for (;;) {
            auto ask = [this, jobId] { return jobState(jobId); };
            auto asking = onWorker<int>(std::move(ask));
            int state = co_await std::move(asking);
            if (state == IPP_JSTATE_COMPLETED) co_return;
            if (state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED)
                throw std::runtime_error(
                    "The printer queue " + *queue + " did not print the receipt: " +
                    (state == IPP_JSTATE_CANCELED ? "the job was cancelled" : "the job was aborted"));
            co_await m_clock.sleepFor(m_options.jobPollPeriod);
        }
    } catch (...) {
        // A failed state request and a cancelled sleep come through here as well, not just a job
        // that ended badly.
        failure = std::current_exception();
    }
    // Not printed as far as anyone here knows: the job must not come out later, when the receipt is tried
    // again.
    takeBack(jobId);
    std::rethrow_exception(failure);
}

std::optional<std::string> CupsPrinterDriver::resolveQueue() {
    m_connection->locate(m_options);
    // A queue set by name needs no question to the server, so it is returned even when the server
    // is down.
    if (m_options.queueName) {
        m_connection->useQueue(*m_options.queueName);
        return m_options.queueName;
    }
    if (!m_followsDefault) return std::nullopt;
    http_t* http = m_connection->open(m_options);
    if (!http) return std::nullopt;
    // Asked each time: the user may pick another default at any time, as any desktop program follows.
    cups_dest_t* dest = cupsGetNamedDest(http, nullptr, nullptr);
    std::optional<std::string> name;
    // Copied now, because the string belongs to dest, which is freed next.
    if (dest && dest->name) name = dest->name;
    cupsFreeDests(dest ? 1 : 0, dest);
    if (!name) return std::nullopt;
    if (!isValidQueueName(*name)) {
        // As with the setting, the name stays out of the log.
        utility::Log::w("The default printer's name is not a CUPS queue name; no printer is used");
        return std::nullopt;
    }
    m_connection->useQueue(*name);
    return name;
}

PrinterConnectionStatus CupsPrinterDriver::queryStatus() {
    // With the server unreachable, a followed default printer cannot be named and gives
    // DISCONNECTED, while a queue set by name gets as far as CONNECT_FAIL.
    if (!resolveQueue()) return PrinterConnectionStatus::DISCONNECTED;
    http_t* http = m_connection->open(m_options);
    if (!http) return PrinterConnectionStatus::CONNECT_FAIL;
    ipp_t* request = m_connection->request(IPP_OP_GET_PRINTER_ATTRIBUTES);
    static const char* const kAttributes[] = {"printer-state", "printer-state-reasons",
                                              "printer-is-accepting-jobs"};
    // The 3 is the length of kAttributes and has to change with it.
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr,
                  kAttributes);
    ipp_t* response = cupsDoRequest(http, request, "/");
    ipp_status_t status = cupsLastError();
    // IPP statuses up to this one are successes.
    if (!response || status > IPP_STATUS_OK_CONFLICTING) {
        ippDelete(response);
        // "Not found" is a proper answer about the queue, so the connection is kept; after other
        // errors the next call connects afresh.
        if (status != IPP_STATUS_ERROR_NOT_FOUND) m_connection->close();
        return PrinterConnectionStatus::CONNECT_FAIL;
    }
    // A printer that leaves an attribute out is taken as idle and accepting jobs.
    int state = IPP_PSTATE_IDLE;
    if (ipp_attribute_t* attribute = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
        state = ippGetInteger(attribute, 0);
    bool accepting = true;
    if (ipp_attribute_t* attribute = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
        accepting = ippGetBoolean(attribute, 0) != 0;
    bool offline = false;
    bool connecting = false;
    if (ipp_attribute_t* attribute = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD)) {
        for (int i = 0; i < ippGetCount(attribute); ++i) {
            std::string reason = ippGetString(attribute, i, nullptr);
            // Reasons can carry an ending such as "-report" or "-warning", so only the start is
            // compared.
            if (reason.starts_with("offline") || reason.starts_with("paused")) offline = true;
            if (reason.starts_with("connecting-to-device")) connecting = true;
        }
    }
    ippDelete(response);
    // Being stopped, refusing jobs or being offline outranks a connection still in progress.
    if (state == IPP_PSTATE_STOPPED || !accepting || offline)
        return PrinterConnectionStatus::CONNECT_INTERRUPTED;
    if (connecting) return PrinterConnectionStatus::CONNECTING;
    return PrinterConnectionStatus::CONNECTED;
}

int CupsPrinterDriver::submitJob(const std::string& text, const std::string& jobName, bool large) {
    http_t* http = m_connection->open(m_options);
    if (!http) throw std::runtime_error("Cannot reach the print server " + m_connection->server());
    ipp_t* request = m_connection->request(IPP_OP_PRINT_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, jobName.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, "text/plain");
    if (large) {
        cups_option_t* options = nullptr;
        // Each call returns the new number of options, which the next one needs: 0 goes in first,
        // then 1, and 2 are encoded.
        int count = cupsAddOption("cpi", m_options.largeCharactersPerInch.c_str(), 0, &options);
        count = cupsAddOption("lpi", m_options.largeLinesPerInch.c_str(), count, &options);
        cupsEncodeOptions2(request, count, options, IPP_TAG_JOB);
        cupsFreeOptions(count, options);
    }
    const char* resource = m_connection->resource.c_str();
    // The length covers the request itself and the document after it.
    http_status_t sent = cupsSendRequest(http, request, resource, ippLength(request) + text.size());
    // CONTINUE means the server is ready for the document. Any other status skips the text and the
    // answer, and ends in the error below.
    if (sent == HTTP_STATUS_CONTINUE) sent = cupsWriteRequestData(http, text.data(), text.size());
    ipp_t* response = sent == HTTP_STATUS_CONTINUE ? cupsGetResponse(http, resource) : nullptr;
    ippDelete(request);
    if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
        // Copied before the clean-up, as the text belongs to CUPS and a later call can replace it.
        std::string reason = cupsLastErrorString() ? cupsLastErrorString() : "no answer";
        ippDelete(response);
        m_connection->close();
        throw std::runtime_error("The printer queue " + m_connection->queue +
                                 " refused the receipt: " + reason);
    }
    ipp_attribute_t* id = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER);
    // Job numbers start at 1, so 0 can stand for an answer without one.
    int jobId = id ? ippGetInteger(id, 0) : 0;
    ippDelete(response);
    if (jobId <= 0)
        throw std::runtime_error("The printer queue " + m_connection->queue + " gave the receipt no job");
    return jobId;
}

int CupsPrinterDriver::jobState(int jobId) {
    http_t* http = m_connection->open(m_options);
    if (!http) throw std::runtime_error("Cannot reach the print server " + m_connection->server());
    ipp_t* request = m_connection->request(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
    ipp_t* response = cupsDoRequest(http, request, "/");
    if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
        std::string reason = cupsLastErrorString() ? cupsLastErrorString() : "no answer";
        ippDelete(response);
        // Dropped so that the cancellation printText posts after this error starts on a new
        // connection.
        m_connection->close();
        throw std::runtime_error("Cannot read the state of print job " + std::to_string(jobId) + ": " +
                                 reason);
    }
    ipp_attribute_t* state = ippFindAttribute(response, "job-state", IPP_TAG_ENUM);
    // An answer without a state counts as pending, which makes printText ask again.
    int value = state ? ippGetInteger(state, 0) : IPP_JSTATE_PENDING;
    ippDelete(response);
    return value;
}

// Does its best and reports nothing: no one awaits it, and an exception would escape into the
// pool's thread. The answer is thrown away, so a job that has already ended does no harm.
void CupsPrinterDriver::cancelJob(int jobId) {
    http_t* http = m_connection->open(m_options);
    if (!http) return;
    ipp_t* request = m_connection->request(IPP_OP_CANCEL_JOB);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    ippDelete(cupsDoRequest(http, request, "/"));
}

}  // namespace tallyvane::platform::linux
