#pragma once
// Pictures through libpng and libjpeg (SDL2_image for other formats) and text through SDL2_ttf, with
// font names resolved by fontconfig.
#include "engine/core/renderer.hpp"
#include <map>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;
typedef struct _FcConfig FcConfig;

namespace df {

class SdlMediaLoader : public MediaLoader {
  public:
    SdlMediaLoader();
    ~SdlMediaLoader() override;
    SdlMediaLoader(const SdlMediaLoader&) = delete;
    SdlMediaLoader& operator=(const SdlMediaLoader&) = delete;

    bool loadImage(const std::string& path, Image& out) override;
    DecodeInto decodeInto(const std::string& path, PixelSink& sink) override;
    // White text on transparent, lines split on '\n' and centred; false for empty text or no font.
    bool renderText(const std::string& text, const std::string& fontName, float pointSize,
                    Image& out) override;

    // The font file a family name resolves to (fontconfig, else the pack's font, else DejaVu Sans);
    // "" when none is found. Built without fontconfig (the browser, Windows), every family is the
    // pack's font or DejaVu Sans.
    std::string fontPathFor(const std::string& family);
    static constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // Where a pack that carries its own font has it (the Windows game's packs do).
    static constexpr const char* kPackFont = "fonts/DejaVuSans.ttf";

  private:
    TTF_Font* font(const std::string& path, int pixelSize);
    std::map<std::string, std::string> m_fontPaths;
    std::map<std::pair<std::string, int>, TTF_Font*> m_fonts;
    bool m_ttfReady = false;
    [[maybe_unused]] FcConfig* m_fontConfig = nullptr; // owned; unused without fontconfig
};

} // namespace df
