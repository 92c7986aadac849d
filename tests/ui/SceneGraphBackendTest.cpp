/*
 * Runs isProcessorRenderer over a table of renderer strings, one test for each row, and compares
 * the answer with the row's flag.
 */
#include "ui/shell/SceneGraphBackend.h"

#include <gtest/gtest.h>

#include <string>

namespace tallyvane::ui {
namespace {

struct Case {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    std::string name;
    std::string renderer;
    bool drawnByTheProcessor;
};

class SceneGraphBackendTest : public ::testing::TestWithParam<Case> {};

// The names Mesa and the GPU drivers give; the processor's renderers take the software scene graph.
TEST_P(SceneGraphBackendTest, TellsTheProcessorsRenderersFromAGpu) {
    EXPECT_EQ(isProcessorRenderer(GetParam().renderer), GetParam().drawnByTheProcessor);
}

// The AMD row contains "LLVM 15.0.6" just as the llvmpipe row does, yet expects false, so matching
// on "LLVM" alone would fail here.
INSTANTIATE_TEST_SUITE_P(
    Renderers, SceneGraphBackendTest,
    ::testing::Values(Case{"Llvmpipe", "llvmpipe (LLVM 15.0.6, 256 bits)", true},
                      Case{"Softpipe", "softpipe", true},
                      Case{"MesaSoftwareRasterizer", "Software Rasterizer", true}, Case{"NoOpenGl", "", true},
                      Case{"IntelGpu", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                      Case{"AmdGpu", "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)",
                           false},
                      Case{"VirtualGpu", "virgl (Intel(R) UHD Graphics 620 (KBL GT2))", false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tallyvane::ui
