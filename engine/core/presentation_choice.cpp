/*
 * Decides between SDL's software renderer and OpenGL, and gives the reason as text. An explicit
 * request settles it at once; only Auto looks at the reported OpenGL renderer string, which is
 * searched for the names of known CPU rasterisers.
 */
#include "engine/core/presentation_choice.hpp"
#include <algorithm>
#include <cctype>

namespace df {

bool rendererRequestFromName(std::string_view name, RendererRequest& out) {
    // Comparing with rendererRequestName() keeps both directions on one spelling. The match is
    // case-sensitive, and out keeps its old value on failure.
    for (RendererRequest r : {RendererRequest::Auto, RendererRequest::Software, RendererRequest::OpenGL})
        if (name == rendererRequestName(r)) {
            out = r;
            return true;
        }
    return false;
}

const char* rendererRequestName(RendererRequest request) {
    switch (request) {
    case RendererRequest::Software:
        return "software";
    case RendererRequest::OpenGL:
        return "opengl";
    case RendererRequest::Auto:
        break;
    }
    return "auto";
}

bool namesSoftwareRasteriser(std::string_view glRenderer) {
    std::string lower(glRenderer);
    // tolower() is undefined for negative values, hence the unsigned char parameter.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // Mesa's old swrast calls itself "Software Rasterizer"; Windows' WARP "Basic Render Driver".
    for (const char* name :
         {"llvmpipe", "softpipe", "swiftshader", "software rasterizer", "basic render driver"})
        if (lower.find(name) != std::string::npos)
            return true;
    return false;
}

PresentationChoice choosePresentation(RendererRequest request, const std::optional<std::string>& glRenderer) {
    switch (request) {
    case RendererRequest::Software:
        return {true, "asked for the software renderer"};
    case RendererRequest::OpenGL:
        return {false, "asked for OpenGL"};
    case RendererRequest::Auto:
        break;
    }
    // Absent and empty differ: absent means nobody could ask, so OpenGL is still tried, while
    // empty means no context and picks software.
    if (!glRenderer)
        return {false, "OpenGL could not be asked what draws it"};
    if (glRenderer->empty())
        return {true, "no graphics device, or no OpenGL context opens"};
    if (namesSoftwareRasteriser(*glRenderer))
        return {true, "OpenGL is drawn by the CPU (" + *glRenderer + ")"};
    return {false, "OpenGL on " + *glRenderer};
}

} // namespace df
