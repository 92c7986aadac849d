/*
 * Builds the fixed tasks for the standard places from an id, a place name, a location type and an
 * intent, and hands out one shared set of them.
 */
#include "core/models/LocationHelpers.h"

namespace tallyvane::models {

namespace {
RobotTask standardTask(std::string id, std::string placeName, LocationType type, ActionIntent intent) {
    return RobotTask{
        .id = std::move(id), .location = Location{std::move(placeName), type}, .actionIntent = intent};
}
}  // namespace

const LocationHelpers& LocationHelpers::instance() {
    // The values fill the struct by position: default, charge, entrance, cleaning. All four have
    // the same type, so a swapped pair would still compile.
    static const LocationHelpers helpers{
        standardTask("DEFAULT", "DEFAULT", LocationType::DEFAULT, ActionIntent::DEFAULT_LOCATION),
        standardTask("CHARGE", "CHARGE", LocationType::CHARGE, ActionIntent::STANDBY),
        standardTask("GREET_CUSTOMER", "ENTRANCE", LocationType::ENTRANCE, ActionIntent::GREET_CUSTOMER),
        standardTask("CLEANING_LOCATION", "CLEANING", LocationType::CLEANING,
                     ActionIntent::CLEANING_LOCATION),
    };
    return helpers;
}

}  // namespace tallyvane::models
