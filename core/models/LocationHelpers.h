#pragma once
// The ready-made tasks of the standard places, built once on first use and shared by the whole process;
// their ids are fixed texts and their times are those of the first use. Immutable; safe from any thread.

#include "core/models/RobotTask.h"

namespace tallyvane::models {

struct LocationHelpers {
    RobotTask defaultLocationTask;
    RobotTask chargeLocationTask;
    RobotTask entranceLocationTask;
    RobotTask cleaningLocationTask;

    static const LocationHelpers& instance();
};

}  // namespace tallyvane::models
