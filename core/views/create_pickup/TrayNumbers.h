#pragma once
// The tray numbers of the builder's delivery list: a new delivery's number and the renumbering after a
// removal, both keeping every number in the list distinct. Pure functions; any thread.

#include "core/models/Delivery.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tallyvane::views::create_pickup {

// The lowest tray number from 1 that no delivery of the list holds.
std::int32_t lowestFreeTrayNumber(const std::vector<models::Delivery>& deliveries);

// Removes the delivery at `position` (which must be inside the list) and numbers every delivery from there
// on by its position plus 1; a number that an earlier delivery already holds becomes the lowest free one.
std::vector<models::Delivery> removeDelivery(std::vector<models::Delivery> deliveries, std::size_t position);

}  // namespace tallyvane::views::create_pickup
