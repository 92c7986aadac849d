#pragma once
// Every string key of the app, in key order, with the constant that names it.

#include "core/resources/Res.h"

#include <string_view>
#include <vector>

namespace tallyvane::resources::testing {

struct KeyListEntry {
    const StringResource* resource;
    std::string_view key;
};

const std::vector<KeyListEntry>& appStringKeys();

}  // namespace tallyvane::resources::testing
