/*
 * Asks fontconfig which files it offers for a family once the process has been limited to scalable
 * font files, and checks that the icon family lists no web font file while the text family still
 * resolves. The limit has to come first, since the listing reads fontconfig's current
 * configuration.
 */
#include "ui/shell/FontFiles.h"

#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <string>
#include <vector>

namespace tallyvane::ui {
namespace {

// The files fontconfig now offers for `family`.
std::vector<std::string> filesOf(const char* family) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcObjectSet* fields = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, fields);
    std::vector<std::string> files;
    // A null set skips the loop, so a failed listing gives an empty vector.
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        // The string belongs to the pattern, so it is copied before the set is destroyed.
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
            files.emplace_back(reinterpret_cast<const char*>(file));
    }
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(fields);
    FcPatternDestroy(pattern);
    return files;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(FontFilesTest, TheIconFontComesOnlyFromItsTrueTypeFileAndTheTextFontStays) {
    useScalableFontFilesOnly();
    const auto icons = filesOf("Material Icons");
    // With no files at all the loop below would pass without checking anything.
    ASSERT_FALSE(icons.empty());
    for (const auto& file : icons) {
        EXPECT_FALSE(endsWith(file, ".woff") || endsWith(file, ".woff2")) << file;
    }
    EXPECT_FALSE(filesOf("DejaVu Sans").empty());
}

}  // namespace
}  // namespace tallyvane::ui
