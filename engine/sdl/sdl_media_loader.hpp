#pragma once
// Pictures through libpng and libjpeg (SDL2_image for other formats) and text through SDL2_ttf, with
// font names resolved by fontconfig; both loaded when text is first drawn.
#include "engine/core/renderer.hpp"
#include <map>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;
typedef struct _FcConfig FcConfig;

namespace df {

struct TextCalls;
struct FontConfigCalls;

// Where the text libraries come from: nullptr for the process's own, loaded when first needed (a
// test gives one that cannot be had). fontConfig is not asked where the game is built without it.
struct TextLibraries {
    const TextCalls* (*text)(std::string* why) = nullptr;
    const FontConfigCalls* (*fontConfig)(std::string* why) = nullptr;
};

class SdlMediaLoader : public MediaLoader {
  public:
    explicit SdlMediaLoader(TextLibraries libraries = {});
    ~SdlMediaLoader() override;
    SdlMediaLoader(const SdlMediaLoader&) = delete;
    SdlMediaLoader& operator=(const SdlMediaLoader&) = delete;

    bool loadImage(const std::string& path, Image& out) override;
    DecodeInto decodeInto(const std::string& path, PixelSink& sink) override;
    // White text on transparent, lines split on '\n' and centred; false for empty text, no font or
    // no SDL_ttf (said once).
    bool renderText(const std::string& text, const std::string& fontName, float pointSize,
                    Image& out) override;

    // The font file a family name resolves to (fontconfig, else the pack's font, else DejaVu Sans);
    // "" when none is found. Built without fontconfig (the browser, Windows), or where it cannot be
    // loaded (said once), every family is the pack's font or DejaVu Sans.
    std::string fontPathFor(const std::string& family);
    static constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // Where a pack that carries its own font has it (the Windows game's packs do).
    static constexpr const char* kPackFont = "fonts/DejaVuSans.ttf";

  private:
    TTF_Font* font(const std::string& path, int pixelSize);
    bool textReady(); // SDL_ttf loaded and started, on the first call
    TextLibraries m_libraries;
    std::map<std::string, std::string> m_fontPaths;
    std::map<std::pair<std::string, int>, TTF_Font*> m_fonts;
    const TextCalls* m_ttf = nullptr;
    bool m_ttfTried = false, m_ttfReady = false;
    // Unused without fontconfig.
    [[maybe_unused]] const FontConfigCalls* m_fc = nullptr;
    [[maybe_unused]] bool m_fcTried = false;
    [[maybe_unused]] FcConfig* m_fontConfig = nullptr; // owned
};

} // namespace df
