#pragma once
// The seam through which the core reads user-visible texts: a string resource and its arguments in, the text
// in the current language out. `Resources` is the real table; tests supply tables that echo the key.
// Implementations must be safe to call from any thread.

#include "core/resources/Resource.h"

#include <string>
#include <vector>

namespace tallyvane::resources {

class IStringTable {
public:
    virtual ~IStringTable() = default;

    // The text with args put into its placeholders in order. Throws when the resource cannot be read or the
    // arguments do not fit its placeholders.
    virtual std::string getString(const StringResource& resource,
                                  const std::vector<std::string>& args) const = 0;

    std::string getString(const StringResource& resource) const { return getString(resource, {}); }
};

}  // namespace tallyvane::resources
