#pragma once
// Which of SDL's renderers shows the desktop launcher's frames. OpenGL on a graphics card is the
// fastest; OpenGL drawn by the CPU (Mesa's llvmpipe or softpipe, SwiftShader: virtual machines,
// machines without a GPU driver, CI) is many times slower than SDL's software renderer presented
// through the window system's shared memory, and loads a large driver besides.
#include <optional>
#include <string>
#include <string_view>

namespace df {

enum class RendererRequest { Auto, Software, OpenGL };

// "auto", "software" or "opengl"; false for anything else.
bool rendererRequestFromName(std::string_view name, RendererRequest& out);
const char* rendererRequestName(RendererRequest request);

// Whether an OpenGL renderer string (GL_RENDERER, or a browser's name for what draws WebGL) names a
// rasteriser that runs on the CPU.
bool namesSoftwareRasteriser(std::string_view glRenderer);

struct PresentationChoice {
    bool software = false; // SDL's software renderer, presented through shared memory
    std::string reason;    // for the log: what the choice was made on
};

// The renderer for a request. `glRenderer` (looked at for Auto only): what OpenGL reported, empty
// where no OpenGL context opens or no graphics device exists to draw it; none where OpenGL could
// not be asked (then OpenGL is tried, and the software renderer taken if it does not open).
PresentationChoice choosePresentation(RendererRequest request, const std::optional<std::string>& glRenderer);

} // namespace df
