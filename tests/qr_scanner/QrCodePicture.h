#pragma once
// QR codes drawn at test time by qrencode (TALLYVANE_QRENCODE), for the tests that show them to a decoder
// or a camera.

#include "tests/fixtures/TempFolder.h"
#include "tests/support/Subprocess.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <string>

namespace tallyvane::testing {

// `text` as a QR code of `moduleSize` pixels per module with a four-module margin, as a PNG in `folder`
// loaded back; a failure to draw or load it fails the test.
inline QImage qrCodePicture(const fixtures::TempFolder& folder, const std::string& text, int moduleSize) {
    const auto png = folder.path() / "code.png";
    const int status = runProgram(
        {TALLYVANE_QRENCODE, "-o", png.string(), "-s", std::to_string(moduleSize), "-m", "4", "--", text});
    EXPECT_EQ(status, 0) << "qrencode";
    QImage image(QString::fromStdString(png.string()));
    EXPECT_FALSE(image.isNull()) << "the PNG loads";
    return image;
}

}  // namespace tallyvane::testing
