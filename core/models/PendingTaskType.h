#pragma once
// A robot alert that needs staff, or a guest's request waiting for staff. Only the exact name reads.
// Immutable constants; safe from any thread.

#include "core/utility/JsonEnum.h"

#include <string_view>

namespace tallyvane::models {

enum class PendingTaskType {
    HardwareRobotIssue,
    HardwareButtonIssue,
    HardwareLightIssue,
    HardwareSpeakerSensorIssue,
    HardwareRfidReaderIssue,
    HardwarePrinterIssue,
    StuckAtLocation,
    MissedPickup,
    MissedDelivery,
    MissedCustomerCall,
    RobotLocationNotFound,
    RobotChargingFailed,
    DineInRequest,
    PickUpRequest,
    OrderTakeoutRequest,
    GenericRequest,
};
BOOST_DESCRIBE_ENUM(PendingTaskType, HardwareRobotIssue, HardwareButtonIssue, HardwareLightIssue,
                    HardwareSpeakerSensorIssue, HardwareRfidReaderIssue, HardwarePrinterIssue,
                    StuckAtLocation, MissedPickup, MissedDelivery, MissedCustomerCall, RobotLocationNotFound,
                    RobotChargingFailed, DineInRequest, PickUpRequest, OrderTakeoutRequest, GenericRequest)

constexpr utility::JsonEnumForm<PendingTaskType> jsonEnumForm(PendingTaskType) {
    return {"com.velmora.userapp.shared.models.PendingTaskType"};
}

}  // namespace tallyvane::models
