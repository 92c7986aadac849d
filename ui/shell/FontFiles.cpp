/*
 * Builds a fontconfig configuration with an added reject rule and makes it the process's current
 * one. Both entry points come through the same once-only step, so it does not matter which runs
 * first.
 */
#include "ui/shell/FontFiles.h"

#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <mutex>

namespace tallyvane::ui {

namespace {

constexpr const char* kRejectedFiles = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <selectfont>
    <rejectfont>
      <glob>*.woff</glob>
      <glob>*.woff2</glob>
      <glob>*.pfb</glob>
      <glob>*.pfa</glob>
      <glob>*.t1</glob>
    </rejectfont>
  </selectfont>
</fontconfig>
)";

}  // namespace

void useScalableFontFilesOnly() {
    static std::once_flag once;
    // A second caller also waits here until the first has finished, so neither goes on with a
    // half-built configuration.
    std::call_once(once, [] {
        // The system's configuration, fonts not yet listed; the rule applies when they are.
        FcConfig* config = FcInitLoadConfig();
        if (!config) return;
        // The new configuration becomes current only when both steps succeed.
        if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kRejectedFiles),
                                           FcTrue) &&
            FcConfigBuildFonts(config))
            FcConfigSetCurrent(config);
        // The current configuration holds its own reference.
        FcConfigDestroy(config);
    });
}

std::jthread readFontsInBackground() {
    return std::jthread([] {
        useScalableFontFilesOnly();
        // Called for its side effect: it makes Qt fill its font list, by now from the filtered
        // configuration.
        QFontDatabase::families();
    });
}

}  // namespace tallyvane::ui
