/*
 * Reads charge and status from the text files the kernel keeps for a battery. read() picks one
 * battery folder, parses its capacity strictly and maps its status text to a BatteryState. Having
 * no battery is a normal result, while a battery whose files cannot be read or parsed throws
 * std::runtime_error.
 */
#include "platform/linux/SysfsBatteryReader.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace tallyvane::platform::linux {

namespace {

std::string firstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line))
        throw std::runtime_error("Battery read failed: cannot read " + file.string());
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    return line;
}

// The match is exact, which is why firstLine trims trailing blanks; text not listed here gives
// Unknown.
BatteryState stateOf(const std::string& status) {
    if (status == "Charging") return BatteryState::Charging;
    if (status == "Full") return BatteryState::Full;
    if (status == "Discharging" || status == "Not charging") return BatteryState::Unplugged;
    return BatteryState::Unknown;
}

}  // namespace

SysfsBatteryReader::SysfsBatteryReader(Options options) : m_options(std::move(options)) {}

BatteryReading SysfsBatteryReader::read() {
    std::vector<std::filesystem::path> batteries;
    std::error_code error;
    // A missing or unreadable folder sets error, so the loop does not run and the result is "not
    // present" rather than a throw.
    for (std::filesystem::directory_iterator entry(m_options.powerSupplyFolder, error), end;
         !error && entry != end; entry.increment(error))
        if (entry->path().filename().string().starts_with("BAT")) batteries.push_back(entry->path());
    if (batteries.empty()) return {.present = false};
    // Directory order is unspecified; sorting makes each read choose the same battery, BAT0 before
    // BAT1.
    std::sort(batteries.begin(), batteries.end());
    const auto& battery = batteries.front();

    const std::string capacity = firstLine(battery / "capacity");
    int percent = 0;
    const auto [end, parsed] = std::from_chars(capacity.data(), capacity.data() + capacity.size(), percent);
    // The whole text must be a number: "87" passes, while "87%" stops at the sign and is refused.
    if (parsed != std::errc{} || end != capacity.data() + capacity.size())
        throw std::runtime_error("Battery read failed: unexpected capacity \"" + capacity + "\"");
    return {.percent = percent, .state = stateOf(firstLine(battery / "status"))};
}

}  // namespace tallyvane::platform::linux
