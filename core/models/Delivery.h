#pragma once
// One tray of a pickup-and-deliver run: what it carries, its tray number (from 1, in list order) and where
// it goes. A value; safe from any thread.

#include "core/models/Location.h"
#include "core/models/Translation.h"

#include <boost/describe/class.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallyvane::models {

struct Delivery {
    Translation items;
    std::int32_t trayIndex = 0;
    Location deliveryLocation;
    std::optional<std::string> customerName;

    static constexpr std::string_view kSerialName = "com.velmora.userapp.shared.models.robot.Delivery";
    static constexpr std::array<std::string_view, 3> kRequiredFields{"items", "trayIndex",
                                                                     "deliveryLocation"};

    bool operator==(const Delivery&) const = default;
};
BOOST_DESCRIBE_STRUCT(Delivery, (), (items, trayIndex, deliveryLocation, customerName))

}  // namespace tallyvane::models
