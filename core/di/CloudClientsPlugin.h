#pragma once
// Opens the cloud clients' plugin (cloud::CloudClientFactory) on the first call and keeps it open for the
// rest of the process. Any thread.

#include "core/cloud/CloudClientFactory.h"

namespace tallyvane::di {

// Looks beside the program, in the program's ../lib/tallyvane, then in the folder the build put it in.
// std::runtime_error (naming the file and what the loader said) when none holds it; the next call tries
// again.
const cloud::CloudClientFactory& cloudClientFactory();

}  // namespace tallyvane::di
