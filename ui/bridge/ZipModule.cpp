// The libzip side of reading dotLottie archives, opened on first use (ZipCalls.h).

#include "ui/bridge/ZipCalls.h"

extern "C" __attribute__((visibility("default"))) const tallyvane::ui::ZipCalls* tallyvane_zip_calls() {
    static const tallyvane::ui::ZipCalls calls{
        .zip_stat_init = &::zip_stat_init,
        .zip_stat = &::zip_stat,
        .zip_fopen = &::zip_fopen,
        .zip_fread = &::zip_fread,
        .zip_fclose = &::zip_fclose,
        .zip_open = &::zip_open,
        .zip_discard = &::zip_discard,
    };
    return &calls;
}
