#pragma once
// The short local time text of receipts and lists, in the user's clock format. Pure functions of their
// arguments and the time-zone database; safe from any thread.

#include "core/models/TimeFormat.h"
#include "core/utility/Instant.h"

#include <date/tz.h>

#include <string>

namespace tallyvane::printing_text {

// The device's time zone, read afresh: the TZ setting when it names a known zone, else the system's zone,
// else UTC.
const date::time_zone& currentTimeZone();

// "9:05 AM" / "09:05", followed by ", 2025-03-14" when timeOnly is false. In the 12-hour form the hours 0
// and 12 read as 12.
std::string humanReadableTimeOnly(utility::Instant instant, bool timeOnly, models::TimeFormat format,
                                  const date::time_zone& zone);
std::string humanReadableTimeOnly(utility::Instant instant, bool timeOnly, models::TimeFormat format);

}  // namespace tallyvane::printing_text
