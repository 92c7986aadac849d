#pragma once
// The seam to the app's string tables: the text of a key in the current locale with its positional
// arguments filled in. Implemented over the string tables; tests supply their own.

#include <string>
#include <string_view>
#include <vector>

namespace tallyvane::update {

class IStringResources {
public:
    virtual ~IStringResources() = default;
    virtual std::string getString(std::string_view key, const std::vector<std::string>& arguments) const = 0;
};

}  // namespace tallyvane::update
