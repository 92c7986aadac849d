#pragma once
// The user-visible labels and descriptions of the enumerations, read from the string table in the current
// language; a few constants carry a fixed English text instead. Safe from any thread the table allows.

#include "core/models/ActionIntent.h"
#include "core/models/CustomerInfoType.h"
#include "core/models/CustomerRequestItemOperation.h"
#include "core/models/LocationType.h"
#include "core/models/PendingTaskType.h"
#include "core/models/PrinterConnectionStatus.h"
#include "core/models/PrinterStatus.h"
#include "core/models/RobotStatus.h"
#include "core/models/RobotTaskStatus.h"
#include "core/models/Role.h"
#include "core/models/RouteRepeatType.h"
#include "core/models/TimeFormat.h"
#include "core/models/TimeToWait.h"
#include "core/models/USBConnectionStatus.h"
#include "core/models/ZorvClientConnectionStatusEnum.h"
#include "core/resources/IStringTable.h"

#include <string>

namespace tallyvane::models {

std::string getDescription(ActionIntent intent, const resources::IStringTable& strings);
std::string getDescription(Role role, const resources::IStringTable& strings);

std::string getLabel(LocationType type, const resources::IStringTable& strings);
std::string getLabel(PendingTaskType type, const resources::IStringTable& strings);
std::string getLabel(RobotTaskStatus status, const resources::IStringTable& strings);
std::string getLabel(CustomerInfoType type, const resources::IStringTable& strings);
std::string getLabel(RouteRepeatType type, const resources::IStringTable& strings);
std::string getLabel(CustomerRequestItemOperation operation, const resources::IStringTable& strings);
std::string getLabel(RobotStatus status, const resources::IStringTable& strings);
std::string getLabel(USBConnectionStatus status, const resources::IStringTable& strings);
std::string getLabel(PrinterConnectionStatus status, const resources::IStringTable& strings);
std::string getLabel(PrinterStatus status, const resources::IStringTable& strings);
std::string getLabel(TimeFormat format, const resources::IStringTable& strings);
std::string getLabel(TimeToWait duration, const resources::IStringTable& strings);
// The link state in the current language.
std::string getLabel(ZorvClientConnectionStatusEnum status, const resources::IStringTable& strings);

}  // namespace tallyvane::models
