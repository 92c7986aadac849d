#pragma once
// The texts of a guest request's receipt: the body, the title and the name of the connection it came from.
// Labels come from the string table; separators and numbers are the same in every language. Pure functions
// of their arguments; safe from any thread the string table allows.

#include "core/models/CustomerRequest.h"
#include "core/models/PrintTask.h"
#include "core/models/TimeFormat.h"
#include "core/models/UserSettings.h"
#include "core/resources/IStringTable.h"

#include <date/tz.h>

#include <optional>
#include <string>
#include <string_view>

namespace tallyvane::printing_text {

// How the metadata line reads the creation time; zone null: the device's current zone.
struct TimeSettings {
    models::TimeFormat timeFormat = models::TimeFormat::TWELVE_HOUR;
    const date::time_zone* zone = nullptr;
};

// The body of the receipt. Customer-facing text prints only the English versions of the guest's texts;
// staff text prints the staff version with the English one in parentheses when they differ. langCode has
// no effect on the text.
std::string getPrintText(const models::CustomerRequest& customerRequest, bool showMetadata,
                         bool isCustomerFacingText, std::optional<std::string_view> langCode,
                         const resources::IStringTable& strings, const TimeSettings& time = {});

// The title line: a phone order (with its kind) for a cloud print, else the kind of request.
std::string getPrintTitle(const models::PrintTask& printTask, const resources::IStringTable& strings);

// The display name of the saved connection the print belongs to, matched by service name or organization.
std::optional<std::string> getPrintConfigName(const models::PrintTask& printTask,
                                              const models::UserSettings& settings);

// Every "\n\n\n" becomes "\n\n" in one left-to-right pass; replacements are not rescanned.
std::string removeDoubleNewLines(std::string_view text);

}  // namespace tallyvane::printing_text
