/*
 * Checks addresses, formats durations, reshapes text and turns failures into readable messages.
 * trimIndentFull works on lines: splitLines makes views, the indentation helpers measure and drop
 * characters rather than bytes, and join builds the new text. Both readableMessage overloads fall
 * back to simpleTypeName when there is no usable message; the one for an exception_ptr rethrows it
 * to reach the exception and passes standard ones to the other.
 */
#include "core/utility/Utility.h"

#include "core/utility/TextRules.h"

#include <boost/core/demangle.hpp>

#include <cxxabi.h>
#include <algorithm>
#include <regex>
#include <vector>

namespace tallyvane::utility {

namespace {

// Splits at "\n", "\r" or "\r\n", the pair counting as one break. There is always at least one
// line, and a closing break adds an empty last one: "a\r\n" gives "a" and "". The views point into
// `text`, which must outlive them.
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

bool isLeadByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

// The white-space characters that open the line, counted in characters (each is one code point).
std::size_t indentOf(std::string_view line) {
    const auto indent = line.substr(0, line.size() - trimStart(line).size());
    return static_cast<std::size_t>(std::count_if(indent.begin(), indent.end(), isLeadByte));
}

// The line without its first `count` characters; only ever white space is dropped.
std::string_view dropCharacters(std::string_view line, std::size_t count) {
    std::size_t at = 0;
    for (; at < line.size() && count > 0; ++at)
        if (at + 1 == line.size() || isLeadByte(line[at + 1])) --count;
    return line.substr(at);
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
    // Template arguments go first, because a "::" inside them would mislead the search below:
    // "a::Box<b::Item>" becomes "a::Box", then "Box".
    if (auto angle = qualified.find('<'); angle != std::string::npos) qualified.erase(angle);
    if (auto colons = qualified.rfind("::"); colons != std::string::npos) qualified.erase(0, colons + 2);
    return qualified;
}

}  // namespace

bool isValidIp(std::string_view ip) {
    static const std::regex ipv4(
        "^((25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)$");
    // Needs no anchors, since regex_match accepts only a match of the whole text. Shortened forms
    // such as "::1" do not match.
    static const std::regex ipv6("([0-9a-fA-F]{1,4}:){7}([0-9a-fA-F]{1,4})");
    return std::regex_match(ip.begin(), ip.end(), ipv4) || std::regex_match(ip.begin(), ip.end(), ipv6);
}

std::string secondsToHoursMinutesSeconds(std::int64_t seconds) {
    // 3725 gives 1, 2 and 5, hence "1h 2m 5s". Hours are the largest unit and keep growing: 90000
    // gives "25h 0m 0s".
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
            common = std::min(common, indentOf(line));
        }
    if (common == std::string_view::npos) common = 0;
    std::vector<std::string> dedented;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Blank lines further in are kept and end up as empty lines.
        if ((i == 0 || i + 1 == lines.size()) && isBlank(lines[i])) continue;
        dedented.emplace_back(dropCharacters(lines[i], common));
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
    // what() may be null in a derived class, and a string_view cannot be made from a null pointer.
    std::string_view message = error.what() ? error.what() : "";
    if (!isBlank(message)) return std::string(message);
    // typeid on a reference to a polymorphic class gives the type of the actual object, so a
    // derived exception is named as itself.
    return "An error occurred of type " + simpleTypeName(typeid(error));
}

std::string cutText(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return std::string(text);  // never more characters than bytes
    auto isLead = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; };
    std::size_t characters = 0;
    std::size_t cutAt = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isLead(text[i])) continue;
        // The walk goes on past the cut to learn the full length. With a limit of 3, "abcde" sets
        // the cut at byte 3 and ends with 5 characters, giving "abc", the ellipsis and " (5
        // characters)". The suffix comes on top of the limit.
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
        // Works only inside the handler, while the exception is being handled. It names thrown
        // values that are not std::exception, so a thrown int reads "An error occurred of type
        // int".
        const std::type_info* type = abi::__cxa_current_exception_type();
        return "An error occurred of type " + (type ? simpleTypeName(*type) : std::string("null"));
    }
}

}  // namespace tallyvane::utility
