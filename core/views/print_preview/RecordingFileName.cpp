/*
 * Turns a content type and a creation time into the name of a saved recording. Nothing random goes
 * in, so the same request, type and zone give the same name each time.
 */
#include "core/views/print_preview/RecordingFileName.h"

#include <fmt/format.h>

namespace tallyvane::views::print_preview {

std::string recordingExtension(const std::optional<std::string>& contentType) {
    // The default runs through the branches below like a real header, so a missing one gives
    // "mpeg", not the "mp3" of a bare "audio/".
    const std::string type = contentType.value_or("audio/mpeg");
    constexpr std::string_view audio = "audio/";
    constexpr std::string_view video = "video/";
    if (type.starts_with(audio)) {
        const std::string rest = type.substr(audio.size());
        if (rest == "x-wav") return "wav";
        return rest.empty() ? "mp3" : rest;
    }
    if (type.starts_with(video)) {
        const std::string rest = type.substr(video.size());
        return rest.empty() ? "mp4" : rest;
    }
    return "bin";
}

std::string recordingFileName(std::string_view appName, utility::Instant createdAt,
                              std::string_view extension, const date::time_zone& zone) {
    std::string name;
    for (char c : appName)
        if (c != ' ' && c != '-') name.push_back(c);
    // Fractions of a second are dropped first, so that the time prints as whole seconds. For
    // 06:08:09.750 UTC in a zone one hour ahead, `local` is 07:08:09, `day` is that date's
    // midnight, and the difference splits into 7, 8 and 9.
    const auto local = zone.to_local(std::chrono::floor<std::chrono::seconds>(createdAt));
    const auto day = date::floor<date::days>(local);
    const date::year_month_day date{day};
    const date::hh_mm_ss time{local - day};
    return fmt::format("{}_{}-{:02}-{:02}-{:02}-{:02}-{:02}.{}", name, static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                       time.hours().count(), time.minutes().count(), time.seconds().count(), extension);
}

}  // namespace tallyvane::views::print_preview
