#pragma once
// The user's printer options. A value; safe from any thread.

#include <boost/describe/class.hpp>

#include <string_view>

namespace tallyvane::models {

struct PrinterSettings {
    bool useLargePrinterFont = false;

    static constexpr std::string_view kSerialName = "com.velmora.userapp.shared.models.PrinterSettings";

    bool operator==(const PrinterSettings&) const = default;
};
BOOST_DESCRIBE_STRUCT(PrinterSettings, (), (useLargePrinterFont))

}  // namespace tallyvane::models
