#include "core/utility/Utility.h"

#include <boost/core/demangle.hpp>

#include <cxxabi.h>
#include <algorithm>
#include <regex>
#include <vector>

namespace tallyvane::utility {

namespace {

bool isBlankChar(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), isBlankChar);
}

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

std::string_view trimStart(std::string_view text) {
    while (!text.empty() && isBlankChar(text.front())) text.remove_prefix(1);
    return text;
}

std::string_view trim(std::string_view text) {
    text = trimStart(text);
    while (!text.empty() && isBlankChar(text.back())) text.remove_suffix(1);
    return text;
}

std::string join(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        out += lines[i];
    }
    return out;
}

std::string simpleName(std::string qualified) {
    if (auto angle = qualified.find('<'); angle != std::string::npos) qualified.erase(angle);
    if (auto colons = qualified.rfind("::"); colons != std::string::npos) qualified.erase(0, colons + 2);
    return qualified;
}

}  // namespace

bool isValidIp(std::string_view ip) {
    static const std::regex ipv4(
        "^((25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)$");
    static const std::regex ipv6("([0-9a-fA-F]{1,4}:){7}([0-9a-fA-F]{1,4})");
    return std::regex_match(ip.begin(), ip.end(), ipv4) || std::regex_match(ip.begin(), ip.end(), ipv6);
}

std::string secondsToHoursMinutesSeconds(std::int64_t seconds) {
    const auto h = seconds / 3600, m = (seconds % 3600) / 60, s = seconds % 60;
    if (seconds >= 3600) return std::to_string(h) + "h " + std::to_string(m) + "m " + std::to_string(s) + "s";
    if (seconds >= 60) return std::to_string(m) + "m " + std::to_string(s) + "s";
    return std::to_string(s) + "s";
}

std::string trimIndentFull(std::string_view text) {
    // First the common indentation goes, and blank first and last lines with it.
    auto lines = splitLines(text);
    std::size_t common = std::string_view::npos;
    for (auto line : lines)
        if (!isBlank(line)) {
            std::size_t indent = 0;
            while (indent < line.size() && isBlankChar(line[indent])) ++indent;
            common = std::min(common, indent);
        }
    if (common == std::string_view::npos) common = 0;
    std::vector<std::string> dedented;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if ((i == 0 || i + 1 == lines.size()) && isBlank(lines[i])) continue;
        dedented.emplace_back(lines[i].substr(std::min(common, lines[i].size())));
    }
    // Then the whole text is trimmed and every line loses its leading white space.
    const std::string whole = join(dedented);
    std::vector<std::string> result;
    for (auto line : splitLines(trim(whole))) result.emplace_back(trimStart(line));
    return join(result);
}

std::string simpleTypeName(const std::type_info& type) {
    return simpleName(boost::core::demangle(type.name()));
}

std::string readableMessage(const std::exception& error) {
    std::string_view message = error.what() ? error.what() : "";
    if (!isBlank(message)) return std::string(message);
    return "An error occurred of type " + simpleTypeName(typeid(error));
}

std::string cutText(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return std::string(text);  // never more characters than bytes
    auto isLead = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; };
    std::size_t characters = 0;
    std::size_t cutAt = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isLead(text[i])) continue;
        if (characters == limit) cutAt = i;
        ++characters;
    }
    if (characters <= limit) return std::string(text);
    return std::string(text.substr(0, cutAt)) + "\u2026 (" + std::to_string(characters) + " characters)";
}

std::string readableMessage(const std::exception_ptr& error) {
    if (!error) return "An error occurred of type null";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return readableMessage(e);
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        return "An error occurred of type " + (type ? simpleTypeName(*type) : std::string("null"));
    }
}

}  // namespace tallyvane::utility
