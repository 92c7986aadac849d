#pragma once
// A private CUPS scheduler for one test: its own configuration, spool and log folders, listening only on a
// loopback port that the test opened itself and handed over (so nothing listens beyond 127.0.0.1 and no
// port is guessed), with raw queues that write each job to a file. Ended by process id when the object goes.

#include "tests/fixtures/TempFolder.h"

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tallyvane::printing::testing {

class CupsDaemon {
public:
    struct Queue {
        std::string name;
        bool stopped = false;
    };

    // Starts the scheduler with these queues; null with the reason in `whyNot` when this machine cannot run
    // it.
    static std::unique_ptr<CupsDaemon> start(const std::vector<Queue>& queues, std::string& whyNot);
    ~CupsDaemon();
    CupsDaemon(const CupsDaemon&) = delete;
    CupsDaemon& operator=(const CupsDaemon&) = delete;

    // "127.0.0.1:port".
    std::string server() const;
    // The file the queue's device writes every job to.
    std::filesystem::path output(const std::string& queue) const {
        return m_folder / "out" / (queue + ".out");
    }
    // The scheduler's own log, for failure messages.
    std::string errorLog() const;

private:
    CupsDaemon() = default;

    fixtures::TempFolder m_folder;
    int m_port = 0;
    pid_t m_pid = -1;
};

}  // namespace tallyvane::printing::testing
