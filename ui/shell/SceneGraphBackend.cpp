/*
 * Decides whether Qt Quick draws in software. A throwaway OpenGL context yields the renderer's
 * name, the name is matched against known processor renderers, and a match switches the graphics
 * API. Environment and platform are checked first, so the context is made only when its answer can
 * count.
 */
#include "ui/shell/SceneGraphBackend.h"

#include "core/utility/Log.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <array>
#include <cctype>
#include <string>

namespace tallyvane::ui {

namespace {

// The renderer's name, as OpenGL gives it; empty when no context can be made.
std::string openGlRenderer() {
    QOpenGLContext context;
    if (!context.create()) return {};
    // The surface takes the format the context really got, because makeCurrent needs the two to be
    // compatible.
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface)) return {};
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    // glGetString can return null, and the name is copied while the context is still current.
    std::string renderer = name ? name : "";
    context.doneCurrent();
    return renderer;
}

}  // namespace

bool isProcessorRenderer(std::string_view glRenderer) {
    if (glRenderer.empty()) return true;
    std::string lower(glRenderer);
    // tolower is undefined for negative values other than EOF, hence the step through unsigned
    // char.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    constexpr std::array<std::string_view, 4> kProcessorRenderers{"llvmpipe", "softpipe",
                                                                  "software rasterizer", "swrast"};
    for (std::string_view name : kProcessorRenderers)
        if (lower.find(name) != std::string::npos) return true;
    return false;
}

void chooseSceneGraphBackend() {
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND")) return;
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return;
    const std::string renderer = openGlRenderer();
    // A failed context gives an empty name, which counts as a processor renderer and so also leads
    // to software drawing.
    if (!isProcessorRenderer(renderer)) return;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    utility::Log::i("Drawing with Qt Quick's software renderer: OpenGL here is drawn by the processor (" +
                    (renderer.empty() ? std::string("no OpenGL") : renderer) + ")");
}

}  // namespace tallyvane::ui
