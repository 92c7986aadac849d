#pragma once
// One row of the print history: the whole print task as JSON plus the values the history is selected,
// ordered and expired by. A plain value.

#include "core/utility/Instant.h"

#include <boost/describe/class.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallyvane::storage {

struct OldPrintTaskEntity {
    std::int64_t id = 0;
    utility::Instant createdAt{};
    utility::Instant updatedAt{};
    std::int32_t requestNumber = 0;
    utility::Instant expiration{};
    std::string json;
    std::optional<std::string> robotServiceName;
    std::optional<std::string> remotePrintId;
    std::optional<std::string> organizationId;

    // Names the record in its text form.
    static constexpr std::string_view kSerialName =
        "com.velmora.userapp.shared.db.oldPrintTask.OldPrintTaskEntity";

    bool operator==(const OldPrintTaskEntity&) const = default;
};
BOOST_DESCRIBE_STRUCT(OldPrintTaskEntity, (),
                      (id, createdAt, updatedAt, requestNumber, expiration, json, robotServiceName,
                       remotePrintId, organizationId))

// Instants are stored as whole epoch milliseconds.
struct RoomTypeConverters {
    // Rounded down to the millisecond (toward negative infinity).
    static std::optional<std::int64_t> fromDate(std::optional<utility::Instant> date);
    static std::optional<utility::Instant> toDate(std::optional<std::int64_t> dateLong);
};

}  // namespace tallyvane::storage
