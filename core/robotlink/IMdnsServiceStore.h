#pragma once
// Where discovery keeps the list of discovered services (the app's state store in the app; a plain list in
// tests). Entries are keyed by the service's name and type with every "." removed.

#include "core/models/MdnsServiceInfo.h"
#include "core/robotlink/DiscoveredService.h"
#include "core/utility/Awaitable.h"

#include <vector>

namespace tallyvane::robotlink {

class IMdnsServiceStore {
public:
    virtual ~IMdnsServiceStore() = default;

    // The list in the order the entries were added.
    virtual utility::Awaitable<std::vector<models::MdnsServiceInfo>> getMdnsServices() = 0;
    // Takes out the entry of the same key, then appends the service.
    virtual utility::Awaitable<void> upsertMdnsService(DiscoveredService service) = 0;
    // Takes out the first entry of the service's key, if any.
    virtual utility::Awaitable<void> removeMdnsService(DiscoveredService service) = 0;
};

}  // namespace tallyvane::robotlink
