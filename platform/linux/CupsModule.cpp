// The libcups side of the printer driver, opened on first use (CupsCalls.h).

#include "platform/linux/CupsCalls.h"

// Fills the table of libcups function pointers once and returns its address, under an exported C
// name so that it can be looked up by the string in kEntry.
extern "C" __attribute__((visibility("default"))) const tallyvane::platform::linux::CupsCalls*
tallyvane_cups_calls() {
    // Designated initialisers must keep the order in which CupsCalls declares its fields, and a
    // field left out here would be a null pointer.
    static const tallyvane::platform::linux::CupsCalls calls{
        .cupsServer = &::cupsServer,
        .cupsUser = &::cupsUser,
        .cupsSetPasswordCB2 = &::cupsSetPasswordCB2,
        .cupsDoRequest = &::cupsDoRequest,
        .cupsSendRequest = &::cupsSendRequest,
        .cupsWriteRequestData = &::cupsWriteRequestData,
        .cupsGetResponse = &::cupsGetResponse,
        .cupsLastError = &::cupsLastError,
        .cupsLastErrorString = &::cupsLastErrorString,
        .httpAssembleURI = &::httpAssembleURI,
        .httpConnect2 = &::httpConnect2,
        .httpSetTimeout = &::httpSetTimeout,
        .httpClose = &::httpClose,
        .ippPort = &::ippPort,
        .ippNewRequest = &::ippNewRequest,
        .ippAddString = &::ippAddString,
        .ippAddStrings = &::ippAddStrings,
        .ippAddInteger = &::ippAddInteger,
        .ippLength = &::ippLength,
        .ippFindAttribute = &::ippFindAttribute,
        .ippGetInteger = &::ippGetInteger,
        .ippGetBoolean = &::ippGetBoolean,
        .ippGetCount = &::ippGetCount,
        .ippGetString = &::ippGetString,
        .ippDelete = &::ippDelete,
    };
    // The table is static, so the pointer stays valid for as long as the module is loaded.
    return &calls;
}
