#pragma once
// How a downloaded call recording is named: the app's name without spaces or dashes, "_", the request's
// creation time in the device's time zone ("2025-01-05-07-08-09", the year unpadded), "." and the
// extension taken from the response's Content-Type. Pure functions; safe from any thread.

#include "core/utility/Instant.h"

#include <date/tz.h>

#include <optional>
#include <string>
#include <string_view>

namespace tallyvane::views::print_preview {

// "wav" for audio/x-wav, "mp3" for a bare "audio/", "mp4" for a bare "video/", what follows "audio/" or
// "video/" otherwise (taken whole, case-sensitive prefixes), "bin" for anything else. No header counts as
// audio/mpeg.
std::string recordingExtension(const std::optional<std::string>& contentType);

// "Tallyvane_2025-01-05-07-08-09.wav"
std::string recordingFileName(std::string_view appName, utility::Instant createdAt,
                              std::string_view extension, const date::time_zone& zone);

}  // namespace tallyvane::views::print_preview
