#pragma once
// The kind of network connection the reachability monitor reports; a wired link counts as Wi-Fi.

namespace tallyvane::app {

enum class NetworkConnection { NONE, WIFI, CELLULAR };

}  // namespace tallyvane::app
