/*
 * Reports on start and on each change from hidden to shown after it, checking the VPN afresh every
 * time.
 */
#include "core/entry/VpnReport.h"

#include <utility>

namespace tallyvane::entry {

VpnReport::VpnReport(std::function<bool()> isVPNConnected, std::function<void(bool)> report)
    : m_isVPNConnected(std::move(isVPNConnected)), m_report(std::move(report)) {}

void VpnReport::onStart() {
    m_started = true;
    m_resumed = true;
    reportNow();
}

void VpnReport::setHostResumed(bool resumed) {
    // After the start, false then true reports once, while a repeated true reports nothing.
    const bool comesBack = m_started && resumed && !m_resumed;
    m_resumed = resumed;
    if (comesBack) reportNow();
}

void VpnReport::reportNow() {
    m_report(m_isVPNConnected());
}

}  // namespace tallyvane::entry
