#pragma once
// Tells the core whether a VPN is up: once when the app starts, and again each time its window comes back
// from hidden or minimised (going away reports nothing). The check is the platform's; the report goes to
// `report` (onVPNStatusChanged in the app). Lives on the main executor.

#include <functional>

namespace tallyvane::entry {

class VpnReport {
public:
    VpnReport(std::function<bool()> isVPNConnected, std::function<void(bool)> report);

    // The app has started, its window shown.
    void onStart();
    // The window is shown (true) or hidden or minimised (false); nothing is reported before the start.
    void setHostResumed(bool resumed);

private:
    void reportNow();

    std::function<bool()> m_isVPNConnected;
    std::function<void(bool)> m_report;
    bool m_started = false;
    bool m_resumed = false;
};

}  // namespace tallyvane::entry
