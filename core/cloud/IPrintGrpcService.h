#pragma once
// The cloud's print API: the organization's prints since the stored cursor, recorded in the print history.

#include "core/models/PrintTask.h"
#include "core/utility/Awaitable.h"

#include <vector>

namespace tallyvane::cloud {

class IPrintGrpcService {
public:
    virtual ~IPrintGrpcService() = default;

    // The print tasks of the first page of this fetch, known and new ones.
    virtual utility::Awaitable<std::vector<models::PrintTask>> getPrints() = 0;
    // Closes the channel; the next call opens a new one. Never throws.
    virtual utility::Awaitable<void> shutdownChannel() = 0;
};

}  // namespace tallyvane::cloud
