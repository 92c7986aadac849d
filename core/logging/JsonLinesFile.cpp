/*
 * Appends records to a file as lines of JSON and reads them back. append does the cutting and
 * serialising before it takes m_mutex, so the lock covers the size check, the move to ".1" and the
 * write, which must not interleave between threads. readAll takes no lock and reads only the file
 * it is given, so older records in the ".1" file need a call of their own.
 */
#include "core/logging/JsonLinesFile.h"

#include "core/utility/Instant.h"
#include "core/utility/Utility.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <system_error>

namespace tallyvane::logging {

JsonLinesFile::JsonLinesFile(std::filesystem::path file, Options options)
    : m_file(std::move(file)), m_options(options) {}

namespace {

// Searches objects and arrays to any depth and stops at the first long text. Sizes are in bytes,
// and member names are not looked at.
bool hasLongText(const boost::json::value& value) {
    if (value.is_string()) return value.get_string().size() > JsonLinesFile::kTextLimit;
    if (value.is_object())
        return std::any_of(value.get_object().begin(), value.get_object().end(),
                           [](const auto& member) { return hasLongText(member.value()); });
    if (value.is_array()) return std::any_of(value.get_array().begin(), value.get_array().end(), hasLongText);
    return false;
}

// Changes the value in place, which is why append gives it a copy of the caller's record.
void cutLongTexts(boost::json::value& value) {
    if (value.is_string()) {
        auto& text = value.get_string();
        if (text.size() > JsonLinesFile::kTextLimit) text = utility::cutText(text, JsonLinesFile::kTextLimit);
    } else if (value.is_object()) {
        for (auto& member : value.get_object()) cutLongTexts(member.value());
    } else if (value.is_array()) {
        for (auto& element : value.get_array()) cutLongTexts(element);
    }
}

}  // namespace

void JsonLinesFile::append(const boost::json::object& record) noexcept {
    try {
        std::string line;
        if (hasLongText(record)) {
            boost::json::value cut = record;
            cutLongTexts(cut);
            line = boost::json::serialize(cut);
        } else {
            line = boost::json::serialize(record);
        }
        // Serialising escapes line breaks inside texts, so this is the only one in the line and
        // marks the end of the record.
        line += '\n';
        std::lock_guard lock(m_mutex);
        appendLocked(line);
    } catch (...) {
        // Dropped on purpose: see the header.
    }
}

void JsonLinesFile::appendLocked(const std::string& line) {
    std::error_code error;
    const std::filesystem::path folder = m_file.parent_path();
    // create_directories returns true only when it made the folder, so one that already exists
    // keeps its mode.
    if (!folder.empty() && std::filesystem::create_directories(folder, error))
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);

    const auto size = std::filesystem::file_size(m_file, error);
    // With a limit of 1048576, a file of 1048000 bytes and a line of 600, the sum of 1048600 moves
    // the file aside first. A missing file sets error and an empty one has size 0, so neither is
    // moved.
    if (!error && size > 0 && size + line.size() > m_options.maxBytes) {
        std::filesystem::path older = m_file;
        older += ".1";
        std::filesystem::rename(m_file, older, error);
    }

    const int fd = ::open(m_file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const char* data = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        // May write only part of the line, in which case the loop continues with the rest; a call
        // interrupted by a signal is repeated.
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            break;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    ::close(fd);
}

std::vector<boost::json::object> JsonLinesFile::readAll(const std::filesystem::path& file) {
    std::vector<boost::json::object> records;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        boost::system::error_code error;
        // This overload reports a bad line through error and not by throwing, so the lines after
        // it are still read. A file that cannot be opened gives an empty list.
        boost::json::value value = boost::json::parse(line, error);
        if (!error && value.is_object()) records.push_back(std::move(value.as_object()));
    }
    return records;
}

std::string recordTime() {
    return utility::formatIso8601(
        std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now()));
}

}  // namespace tallyvane::logging
