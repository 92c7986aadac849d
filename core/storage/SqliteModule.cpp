// SQLite's side of the print history, opened on first use (SqliteCalls.h).

#include "core/storage/RoomDB.h"
#include "core/storage/SqliteCalls.h"

namespace tallyvane::storage {

namespace {

std::unique_ptr<IPrintHistoryDatabase> openRoomDB(const std::filesystem::path& file) {
    return std::make_unique<RoomDB>(file);
}

}  // namespace

}  // namespace tallyvane::storage

extern "C" __attribute__((visibility("default"))) const tallyvane::storage::SqliteCalls*
tallyvane_sqlite_calls() {
    static const tallyvane::storage::SqliteCalls calls{
        .openRoomDB = &tallyvane::storage::openRoomDB,
    };
    return &calls;
}
