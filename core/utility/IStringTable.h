#pragma once
// The seam through which the core reads user-visible texts: a key and its arguments in, the text in the
// current language out. Implementations must be safe to call from any thread.

#include <string>
#include <string_view>
#include <vector>

namespace tallyvane::utility {

class IStringTable {
public:
    virtual ~IStringTable() = default;

    // The text of key with args put into its placeholders in order. Throws when the key is unknown or the
    // arguments do not fit its placeholders.
    virtual std::string getString(std::string_view key, const std::vector<std::string>& args) const = 0;

    std::string getString(std::string_view key) const { return getString(key, {}); }
};

}  // namespace tallyvane::utility
