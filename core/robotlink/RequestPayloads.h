/*
 * Defines the request bodies as plain aggregates: a caller fills the data members, and nothing is
 * checked or derived on the way in, so an empty id is stored as it is. Beside its data each struct
 * carries a serial name and a Boost.Describe listing, through which generic code can reach the
 * members by name. The update of print times is the one nested case, a request holding a vector of
 * another record defined here.
 */
#pragma once
// The payloads a request envelope can carry to the robot server, one record per kind of request.
// Values; safe from any thread.

#include "core/utility/Instant.h"

#include <boost/describe/class.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvane::robotlink {

struct FirebaseMobileRequest {
    std::string firebasePushNotificationToken;

    static constexpr std::string_view kSerialName =
        "com.velmora.userapp.shared.models.zorv.FirebaseMobileRequest";
    static constexpr std::array<std::string_view, 1> kRequiredFields{"firebasePushNotificationToken"};
    // Separate from kRequiredFields, though both name the same member: a rename has to change both
    // strings and the macro below, and the compiler does not check the strings.
    static constexpr std::array<std::string_view, 1> kSecretFields{"firebasePushNotificationToken"};

    bool operator==(const FirebaseMobileRequest&) const = default;
};
BOOST_DESCRIBE_STRUCT(FirebaseMobileRequest, (), (firebasePushNotificationToken))

struct DeleteRobotTaskRequest {
    std::string robotTaskId;

    static constexpr std::string_view kSerialName =
        "com.velmora.userapp.shared.models.zorv.DeleteRobotTaskRequest";
    static constexpr std::array<std::string_view, 1> kRequiredFields{"robotTaskId"};

    bool operator==(const DeleteRobotTaskRequest&) const = default;
};
BOOST_DESCRIBE_STRUCT(DeleteRobotTaskRequest, (), (robotTaskId))

struct DeletePendingTaskRequest {
    std::string pendingTaskId;

    static constexpr std::string_view kSerialName =
        "com.velmora.userapp.shared.models.zorv.DeletePendingTaskRequest";
    static constexpr std::array<std::string_view, 1> kRequiredFields{"pendingTaskId"};

    bool operator==(const DeletePendingTaskRequest&) const = default;
};
BOOST_DESCRIBE_STRUCT(DeletePendingTaskRequest, (), (pendingTaskId))

struct AcknowledgePendingTaskRequest {
    std::string pendingTaskId;

    // The data has the same shape as DeletePendingTaskRequest, so only the type and this name tell
    // acknowledging a task from deleting it.
    static constexpr std::string_view kSerialName =
        "com.velmora.userapp.shared.models.zorv.AcknowledgePendingTaskRequest";
    static constexpr std::array<std::string_view, 1> kRequiredFields{"pendingTaskId"};

    bool operator==(const AcknowledgePendingTaskRequest&) const = default;
};
BOOST_DESCRIBE_STRUCT(AcknowledgePendingTaskRequest, (), (pendingTaskId))

// The robot server's print query (the cloud API has a message of the same simple name).
struct GetPrintsRequest {
    // No value and an empty string are different states and compare unequal: the default holds no
    // start id, while an empty string counts as one that was set.
    std::optional<std::string> startId;

    static constexpr std::string_view kSerialName = "com.velmora.userapp.shared.models.zorv.GetPrintsRequest";

    bool operator==(const GetPrintsRequest&) const = default;
};
BOOST_DESCRIBE_STRUCT(GetPrintsRequest, (), (startId))

struct UpdatePrintLastPrinted {
    // Zero is just the starting value; an id nobody set cannot be told from a real 0, so the
    // sender has to fill it in.
    std::int64_t printId = 0;
    utility::Instant lastPrintedAt{};

    static constexpr std::string_view kSerialName =
        "com.velmora.userapp.shared.models.zorv.UpdatePrintLastPrinted";
    static constexpr std::array<std::string_view, 2> kRequiredFields{"printId", "lastPrintedAt"};

    bool operator==(const UpdatePrintLastPrinted&) const = default;
};
BOOST_DESCRIBE_STRUCT(UpdatePrintLastPrinted, (), (printId, lastPrintedAt))

struct UpdatePrintsLastPrintedRequest {
    // Order and duplicates are kept as given, and equality depends on the order: updates for
    // prints 1 and 2 differ from the same updates listed as 2 and 1.
    std::vector<UpdatePrintLastPrinted> prints;

    static constexpr std::string_view kSerialName =
        "com.velmora.userapp.shared.models.zorv.UpdatePrintsLastPrintedRequest";
    static constexpr std::array<std::string_view, 1> kRequiredFields{"prints"};

    bool operator==(const UpdatePrintsLastPrintedRequest&) const = default;
};
BOOST_DESCRIBE_STRUCT(UpdatePrintsLastPrintedRequest, (), (prints))

}  // namespace tallyvane::robotlink
