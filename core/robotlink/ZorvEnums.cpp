/*
 * Maps the link state to its label in the caller's string table.
 */
#include "core/robotlink/ZorvEnums.h"

#include "core/resources/Res.h"

namespace tallyvane::robotlink {

std::string getLabel(ZorvClientConnectionStatusEnum status, const resources::IStringTable& strings) {
    namespace keys = resources::Res::string;
    switch (status) {
        case ZorvClientConnectionStatusEnum::DISCONNECTED:
            return strings.getString(keys::disconnected);
        case ZorvClientConnectionStatusEnum::CONNECTING:
            return strings.getString(keys::connecting);
        case ZorvClientConnectionStatusEnum::CONNECTED:
            break;
    }
    // CONNECTED breaks out to here, as would a value outside the enum, so every path returns a
    // label.
    return strings.getString(keys::connected);
}

}  // namespace tallyvane::robotlink
