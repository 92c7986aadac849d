#pragma once
// Which of Qt Quick's renderers draws the app's window. Where OpenGL itself is drawn by the processor (Mesa's
// llvmpipe on a machine without a GPU, or any virtual X server), each frame repaints the whole window, so one
// small looping icon costs a third of a core; Qt Quick's software renderer repaints only what changed.

#include <string_view>

namespace tallyvane::ui {

// True for the name of an OpenGL renderer that runs on the processor ("llvmpipe (LLVM 15.0.6, 256 bits)",
// "softpipe", "Software Rasterizer"), and when there is no OpenGL renderer at all (empty).
bool isProcessorRenderer(std::string_view glRenderer);

// Picks the software renderer for every window of the process when OpenGL here is drawn by the processor, and
// logs the choice. Leaves Qt's own choice where the environment names a back end (QT_QUICK_BACKEND,
// QSG_RHI_BACKEND) and on the platforms without a screen (offscreen, minimal). Call once the application
// object exists and before the first window is made.
void chooseSceneGraphBackend();

}  // namespace tallyvane::ui
