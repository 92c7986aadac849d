#pragma once
// SQLite's side of the print history (RoomDB). It lives in a module of its own (libtallyvane_sqlite.so), so
// SQLite is loaded when the history is first read or written, on the I/O pool, not when the program starts.
// Any thread.

#include "core/storage/IOldPrintTaskDAO.h"

#include <filesystem>
#include <memory>

namespace tallyvane::storage {

struct SqliteCalls {
    static constexpr const char* kModule = "tallyvane_sqlite";
    // extern "C" const SqliteCalls* tallyvane_sqlite_calls();
    static constexpr const char* kEntry = "tallyvane_sqlite_calls";

    // The database "file" as RoomDB keeps it: opened on its first statement.
    std::unique_ptr<IPrintHistoryDatabase> (*openRoomDB)(const std::filesystem::path& file);
};

}  // namespace tallyvane::storage
