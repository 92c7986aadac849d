/*
 * Restores the working points by copying, so the backup survives for further resets, and renders
 * name and points as text.
 */
#include "core/models/Route.h"

#include "core/utility/TextForm.h"

namespace tallyvane::models {

void Route::resetPointsList() {
    pointList.assign(backupPointList.begin(), backupPointList.end());
}

std::string Route::textForm() const {
    return "Route{name='" + routeName + "', pointList=" + utility::toText(pointList) + "}";
}

}  // namespace tallyvane::models
