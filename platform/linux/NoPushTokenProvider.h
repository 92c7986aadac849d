#pragma once
// Push notifications on Linux: there is no push service, so the device never has a token and nothing is
// registered anywhere.

#include "core/remote/IPushTokenProvider.h"

namespace tallyvane::platform::linux {

class NoPushTokenProvider : public remote::IPushTokenProvider {
public:
    std::optional<std::string> currentToken() override { return std::nullopt; }
};

}  // namespace tallyvane::platform::linux
