/*
 * Models a request and a response as a type tag beside optional payloads. The structs do not tie
 * the tag to the payloads, so a reader has to look at the tag and then test the optional it wants.
 * Each enum comes with a Boost.Describe listing of its enumerators and a jsonEnumForm overload
 * that supplies its serial name.
 */
#pragma once
// The robot simulator's records, carried in both envelopes; the app never builds or acts on them.
// Values; a RobotSimRequest whose route is still being changed must not be shared.

#include "core/models/Route.h"
#include "core/robotlink/ReplyPayloads.h"
#include "core/utility/JsonEnum.h"

#include <boost/describe/class.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallyvane::robotlink {

enum class RobotSimRequestType {
    CancelNavigation,
    NavigateTo,
    GetLocations,
    GetRoutes,
};
// A new enumerator has to be added here too; one left out still compiles but is missing from the
// description.
BOOST_DESCRIBE_ENUM(RobotSimRequestType, CancelNavigation, NavigateTo, GetLocations, GetRoutes)
constexpr utility::JsonEnumForm<RobotSimRequestType> jsonEnumForm(RobotSimRequestType) {
    // The parameter is unnamed because its value is ignored: its type alone picks the overload, so
    // GetRoutes and CancelNavigation give the same form.
    return {"com.velmora.userapp.shared.models.zorv.robotSim.RobotSimRequestType"};
}

enum class RobotSimResponseType {
    ChargeStatus,
    ArrivedAtDestination,
    Locations,
    Routes,
};
BOOST_DESCRIBE_ENUM(RobotSimResponseType, ChargeStatus, ArrivedAtDestination, Locations, Routes)
constexpr utility::JsonEnumForm<RobotSimResponseType> jsonEnumForm(RobotSimResponseType) {
    return {"com.velmora.userapp.shared.models.zorv.robotSim.RobotSimResponseType"};
}

struct RobotSimRequest {
    RobotSimRequestType type = RobotSimRequestType::CancelNavigation;
    // Both optionals may be empty or set whatever the type says; only the type is listed as
    // required.
    std::optional<std::string> location;
    std::optional<models::Route> route;

    static constexpr std::string_view kSerialName =
        "com.velmora.userapp.shared.models.zorv.robotSim.RobotSimRequest";
    static constexpr std::array<std::string_view, 1> kRequiredFields{"type"};

    std::string toJson() const;

    bool operator==(const RobotSimRequest&) const = default;
};
BOOST_DESCRIBE_STRUCT(RobotSimRequest, (), (type, location, route))

struct ChargeStatusResponse {
    bool isCharging = false;
    // No range is enforced here; the field takes whatever fits in 32 bits.
    std::int32_t batteryLevel = 0;

    static constexpr std::string_view kSerialName =
        "com.velmora.userapp.shared.models.zorv.robotSim.ChargeStatusResponse";
    static constexpr std::array<std::string_view, 2> kRequiredFields{"isCharging", "batteryLevel"};

    bool operator==(const ChargeStatusResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(ChargeStatusResponse, (), (isCharging, batteryLevel))

struct RobotSimResponse {
    // A default-built response says ChargeStatus while chargeStatusResponse is still empty, so the
    // tag alone does not prove that a payload is there. ArrivedAtDestination has no payload member
    // of its own.
    RobotSimResponseType type = RobotSimResponseType::ChargeStatus;
    std::optional<ChargeStatusResponse> chargeStatusResponse;
    // Shares its record with the ordinary server replies, so a change to LocationsResponse changes
    // this message as well.
    std::optional<LocationsResponse> locationsResponse;
    std::optional<RoutesResponse> routesResponse;

    static constexpr std::string_view kSerialName =
        "com.velmora.userapp.shared.models.zorv.robotSim.RobotSimResponse";
    static constexpr std::array<std::string_view, 1> kRequiredFields{"type"};

    bool operator==(const RobotSimResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(RobotSimResponse, (), (type, chargeStatusResponse, locationsResponse, routesResponse))

}  // namespace tallyvane::robotlink
