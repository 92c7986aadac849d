#pragma once
// The calls into libcups the printer driver makes. They live in a module of their own (libtallyvane_cups.so),
// so CUPS and the TLS and Kerberos libraries behind it are loaded when a receipt printer is first asked for,
// never at start. Any thread (each call is CUPS's own).

#include <cups/cups.h>

namespace tallyvane::platform::linux {

struct CupsCalls {
    static constexpr const char* kModule = "tallyvane_cups";
    // extern "C" const CupsCalls* tallyvane_cups_calls();
    static constexpr const char* kEntry = "tallyvane_cups_calls";

    decltype(&::cupsServer) cupsServer;
    decltype(&::cupsUser) cupsUser;
    decltype(&::cupsSetPasswordCB2) cupsSetPasswordCB2;
    decltype(&::cupsDoRequest) cupsDoRequest;
    decltype(&::cupsSendRequest) cupsSendRequest;
    decltype(&::cupsWriteRequestData) cupsWriteRequestData;
    decltype(&::cupsGetResponse) cupsGetResponse;
    decltype(&::cupsLastError) cupsLastError;
    decltype(&::cupsLastErrorString) cupsLastErrorString;
    decltype(&::httpAssembleURI) httpAssembleURI;
    decltype(&::httpConnect2) httpConnect2;
    decltype(&::httpSetTimeout) httpSetTimeout;
    decltype(&::httpClose) httpClose;
    decltype(&::ippPort) ippPort;
    decltype(&::ippNewRequest) ippNewRequest;
    decltype(&::ippAddString) ippAddString;
    decltype(&::ippAddStrings) ippAddStrings;
    decltype(&::ippAddInteger) ippAddInteger;
    decltype(&::ippLength) ippLength;
    decltype(&::ippFindAttribute) ippFindAttribute;
    decltype(&::ippGetInteger) ippGetInteger;
    decltype(&::ippGetBoolean) ippGetBoolean;
    decltype(&::ippGetCount) ippGetCount;
    decltype(&::ippGetString) ippGetString;
    decltype(&::ippDelete) ippDelete;
};

// The module's calls, opened on the first use; throws std::runtime_error when the module cannot be opened.
const CupsCalls& cupsCalls();

}  // namespace tallyvane::platform::linux
