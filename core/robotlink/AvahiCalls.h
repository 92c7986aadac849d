#pragma once
// The calls into the Avahi client library that DNS-SD discovery makes. They live in a module of their own
// (libtallyvane_avahi.so), so Avahi, D-Bus and the libraries behind them are loaded when discovery first
// starts, not when the program starts. Any thread (each call is Avahi's own).

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/address.h>
#include <avahi-common/error.h>
#include <avahi-common/thread-watch.h>

namespace tallyvane::robotlink {

struct AvahiCalls {
    static constexpr const char* kModule = "tallyvane_avahi";
    // extern "C" const AvahiCalls* tallyvane_avahi_calls();
    static constexpr const char* kEntry = "tallyvane_avahi_calls";

    decltype(&::avahi_address_snprint) avahi_address_snprint;
    decltype(&::avahi_client_errno) avahi_client_errno;
    decltype(&::avahi_client_free) avahi_client_free;
    decltype(&::avahi_client_new) avahi_client_new;
    decltype(&::avahi_service_browser_get_client) avahi_service_browser_get_client;
    decltype(&::avahi_service_browser_new) avahi_service_browser_new;
    decltype(&::avahi_service_resolver_free) avahi_service_resolver_free;
    decltype(&::avahi_service_resolver_new) avahi_service_resolver_new;
    decltype(&::avahi_strerror) avahi_strerror;
    decltype(&::avahi_threaded_poll_free) avahi_threaded_poll_free;
    decltype(&::avahi_threaded_poll_get) avahi_threaded_poll_get;
    decltype(&::avahi_threaded_poll_new) avahi_threaded_poll_new;
    decltype(&::avahi_threaded_poll_start) avahi_threaded_poll_start;
    decltype(&::avahi_threaded_poll_stop) avahi_threaded_poll_stop;
};

// The module's calls, opened on the first use; throws std::runtime_error when the module cannot be opened.
const AvahiCalls& avahiCalls();

}  // namespace tallyvane::robotlink
