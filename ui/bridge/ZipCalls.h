#pragma once
// The calls into libzip that reading a dotLottie archive makes. They live in a module of their own
// (libtallyvane_zip.so), so libzip and its compressors are loaded when an archive is first read, not when the
// program starts. Any thread (each call is libzip's own).

#include <zip.h>

namespace tallyvane::ui {

struct ZipCalls {
    static constexpr const char* kModule = "tallyvane_zip";
    // extern "C" const ZipCalls* tallyvane_zip_calls();
    static constexpr const char* kEntry = "tallyvane_zip_calls";

    decltype(&::zip_stat_init) zip_stat_init;
    decltype(&::zip_stat) zip_stat;
    decltype(&::zip_fopen) zip_fopen;
    decltype(&::zip_fread) zip_fread;
    decltype(&::zip_fclose) zip_fclose;
    decltype(&::zip_open) zip_open;
    decltype(&::zip_discard) zip_discard;
};

}  // namespace tallyvane::ui
