#pragma once
// The receipt printer on Linux: one CUPS queue, named by the TALLYVANE_PRINTER_QUEUE setting or else the
// user's default destination (LPDEST, PRINTER, lpoptions, the server's default), on the CUPS server the
// system's CUPS settings name. Its status comes from the queue's state; a receipt is printed as plain text in
// the font size of the user settings and counts as printed once CUPS reports the job completed. With neither
// a queue setting nor a default destination the printer reads DISCONNECTED and every print is refused. The
// blocking CUPS calls run on a thread of the driver's own, so an awaiting caller can always be cancelled;
// operations are safe from any thread.

#include "core/app/AppState.h"
#include "core/printing/IPrinterDriver.h"
#include "core/printing/ReceiptLayout.h"
#include "core/resources/IStringTable.h"
#include "core/utility/IClock.h"

#include <boost/asio/thread_pool.hpp>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tallyvane::platform::linux {

class CupsPrinterDriver final : public printing::IPrinterDriver {
public:
    static constexpr const char* kQueueSetting = "TALLYVANE_PRINTER_QUEUE";

    struct Options {
        std::optional<std::string> queueName;
        // "host", "host:port" or a socket path; absent: what CUPS itself is set to use (CUPS_SERVER,
        // client.conf).
        std::optional<std::string> server;
        std::chrono::milliseconds connectTimeout{5000};
        // Any one exchange with the server that takes longer fails.
        std::chrono::milliseconds requestTimeout{20'000};
        // How often a sent receipt's job is asked whether it has been printed.
        std::chrono::milliseconds jobPollPeriod{250};
        // How long the printer's state, as the server last gave it, answers the status asks: the binding asks
        // ten times a second, and each fresh answer is a request to the CUPS server.
        std::chrono::milliseconds statusRefreshPeriod{1000};
        printing::ReceiptLayout layout;
        // The large font: fewer, bigger characters a line. A queue whose driver lays text out itself gets
        // the matching characters and lines per inch with the job (its defaults are 10 and 6).
        printing::ReceiptLayout largeLayout{.columns = 28};
        std::string largeCharactersPerInch = "7";
        std::string largeLinesPerInch = "4";
    };

    // The queue from TALLYVANE_PRINTER_QUEUE (blank counts as none: the default destination is used);
    // everything else at its default.
    static Options optionsFromEnvironment();

    // A CUPS queue name: 1 to 127 printable characters, none of them a space, "/", "#", "?" or "\". A queue
    // setting that is not one reads as no printer (logged).
    static bool isValidQueueName(std::string_view name);

    // `appState` gives the clock format of the receipt's time line.
    CupsPrinterDriver(const resources::IStringTable& strings, const app::AppState& appState,
                      utility::IClock& clock, Options options);
    // Waits for a CUPS call under way (each is bounded by the time-outs above).
    ~CupsPrinterDriver() override;
    CupsPrinterDriver(const CupsPrinterDriver&) = delete;
    CupsPrinterDriver& operator=(const CupsPrinterDriver&) = delete;

    void bindService() override {}
    utility::Awaitable<models::PrinterConnectionStatus> getConnectionStatus() override;
    utility::Awaitable<void> printText(std::int32_t requestNumber, std::string title, std::string configName,
                                       models::CustomerRequest customerRequest) override;
    void unbindService() override {}

private:
    struct Connection;

    template <typename Result, typename Work>
    utility::Awaitable<Result> onWorker(Work work, std::function<void(Result)> unclaimed = {});

    // These run on the worker thread only.
    // The queue to print to: the one set up, else the current default destination; none when there is
    // neither (or the server cannot be asked for its default).
    std::optional<std::string> resolveQueue();
    models::PrinterConnectionStatus queryStatus();
    int submitJob(const std::string& text, const std::string& jobName, bool large);
    int jobState(int jobId);
    void cancelJob(int jobId);

    const resources::IStringTable& m_strings;
    const app::AppState& m_appState;
    utility::IClock& m_clock;
    Options m_options;
    bool m_followsDefault = true;
    std::unique_ptr<Connection> m_connection;  // used on the worker thread only
    struct KnownStatus {
        utility::IClock::TimePoint askedAt;
        models::PrinterConnectionStatus status;
    };
    std::mutex m_statusMutex;
    std::optional<KnownStatus> m_knownStatus;
    // The thread of the blocking CUPS calls.
    std::optional<boost::asio::thread_pool> m_worker;
};

}  // namespace tallyvane::platform::linux
