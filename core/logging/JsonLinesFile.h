#pragma once
// A local record file: one JSON object per line, appended whole under a lock, so any thread may write. The
// folder is made private to the user (mode 0700) and the file is created with mode 0600, since records may
// carry guest data. A file that would grow past its limit is moved aside to "<name>.1" (replacing the older
// one) first, so the records never fill the disk. Every text of a record is cut to kTextLimit characters
// (plus its length), so that one record of a huge log line cannot outgrow that limit by itself.

#include <boost/json/object.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace tallyvane::logging {

struct JsonLinesFileOptions {
    std::uintmax_t maxBytes = 1024 * 1024;
};

class JsonLinesFile {
public:
    static constexpr std::size_t kTextLimit = 2048;

    using Options = JsonLinesFileOptions;

    explicit JsonLinesFile(std::filesystem::path file, Options options = {});

    // Never throws: a record that cannot be written is dropped, because the callers are log sinks, which
    // must not fail the code that logs (nor log about it, which would come back to them).
    void append(const boost::json::object& record) noexcept;

    const std::filesystem::path& path() const { return m_file; }

    // Every record of the file, oldest first; lines that are not JSON objects are skipped.
    static std::vector<boost::json::object> readAll(const std::filesystem::path& file);

private:
    void appendLocked(const std::string& line);

    std::filesystem::path m_file;
    Options m_options;
    std::mutex m_mutex;
};

// The current time as ISO-8601 text in UTC with milliseconds, the time field of every record.
std::string recordTime();

}  // namespace tallyvane::logging
