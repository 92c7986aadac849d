#pragma once
// What the storage tests share: awaiting an operation from the test's own thread while the I/O pool does the
// file work, reading a file's bytes, and a folder nothing can be written into.

#include "core/utility/Awaitable.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>

namespace tallyvane::storage::testing {

namespace asio = utility::asio;

// Runs `operation` as a coroutine of `caller` (run by the calling thread) until it ends; rethrows its
// failure.
template <class T>
T awaitOn(asio::io_context& caller, utility::Awaitable<T> operation) {
    auto guard = asio::make_work_guard(caller);
    std::exception_ptr error;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    if constexpr (std::is_void_v<T>) {
        asio::co_spawn(caller, std::move(operation), [&](std::exception_ptr e) {
            error = e;
            result = true;
            guard.reset();
        });
    } else {
        asio::co_spawn(caller, std::move(operation), [&](std::exception_ptr e, T value) {
            error = e;
            result.emplace(std::move(value));
            guard.reset();
        });
    }
    caller.restart();
    caller.run();
    if (error) std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>) return std::move(*result);
}

inline std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

inline ino_t inodeOf(const std::filesystem::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// Takes the write permission away from a folder for the object's lifetime. Root ignores permissions, so the
// folder is also made immutable where the file system allows it; usable() tells whether either worked.
class UnwritableFolder {
public:
    explicit UnwritableFolder(std::filesystem::path folder) : m_folder(std::move(folder)) {
        std::filesystem::permissions(m_folder,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        if (::access(m_folder.c_str(), W_OK) == 0)
            m_immutable = std::system(("chattr +i '" + m_folder.string() + "' 2>/dev/null").c_str()) == 0;
    }
    ~UnwritableFolder() {
        if (m_immutable) {
            int status = std::system(("chattr -i '" + m_folder.string() + "'").c_str());
            static_cast<void>(status);
        }
        std::error_code ignored;
        std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all, ignored);
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    bool usable() const { return ::access(m_folder.c_str(), W_OK) != 0 || m_immutable; }

private:
    std::filesystem::path m_folder;
    bool m_immutable = false;
};

}  // namespace tallyvane::storage::testing
