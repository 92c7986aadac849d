/*
 * Picks tray numbers for a delivery list by scanning the list itself, so no counter has to be kept
 * in step with it. Both entry points share one search, over the whole list for a new delivery and
 * over the already renumbered front part after a removal.
 */
#include "core/views/create_pickup/TrayNumbers.h"

#include <algorithm>
#include <iterator>

namespace tallyvane::views::create_pickup {

namespace {

using Iterator = std::vector<models::Delivery>::const_iterator;

bool holds(Iterator begin, Iterator end, std::int32_t number) {
    return std::any_of(begin, end, [number](const models::Delivery& d) { return d.trayIndex == number; });
}

std::int32_t lowestFree(Iterator begin, Iterator end) {
    // Ends after at most n + 1 tries, since n deliveries hold at most n different numbers.
    std::int32_t number = 1;
    while (holds(begin, end, number)) ++number;
    return number;
}

}  // namespace

std::int32_t lowestFreeTrayNumber(const std::vector<models::Delivery>& deliveries) {
    return lowestFree(deliveries.begin(), deliveries.end());
}

std::vector<models::Delivery> removeDelivery(std::vector<models::Delivery> deliveries, std::size_t position) {
    deliveries.erase(deliveries.begin() + static_cast<std::ptrdiff_t>(position));
    for (std::size_t i = position; i < deliveries.size(); ++i) {
        const auto earlier = deliveries.cbegin() + static_cast<std::ptrdiff_t>(i);
        // With trays 2, 5, 7 and position 1 removed, 7 moves to position 1 and would become 2; the
        // first delivery holds 2, so it gets 1.
        auto number = static_cast<std::int32_t>(i + 1);
        // A list that did not start as 1..n (a request's own numbering) would otherwise get two deliveries
        // for one tray.
        if (holds(deliveries.cbegin(), earlier, number)) number = lowestFree(deliveries.cbegin(), earlier);
        deliveries[i].trayIndex = number;
    }
    return deliveries;
}

}  // namespace tallyvane::views::create_pickup
