#include "engine/sdl/sdl_media_loader.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/sdl/direct_decode.hpp"
#include "engine/sdl/late_libraries.hpp"
#include "engine/sdl/text_libraries.hpp"
#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace df {

namespace {

// A surface's pixels as straight RGBA rows, converted from its layout, which must not need a palette
// or colour key.
bool copyRows(SDL_Surface* src, Image& out) {
    if (src->w <= 0 || src->h <= 0)
        return false;
    // Output rows are packed with no padding, while the source keeps its own pitch, which can be
    // wider than its pixels.
    const std::size_t pitch = std::size_t(src->w) * 4;
    out.width = src->w;
    out.height = src->h;
    out.rgba.resize(pitch * std::size_t(src->h));
    // SDL requires the lock for surfaces whose pixels are stored encoded (RLE); for others it
    // costs next to nothing.
    SDL_LockSurface(src);
    const bool ok = SDL_ConvertPixels(src->w, src->h, src->format->format, src->pixels, src->pitch,
                                      SDL_PIXELFORMAT_RGBA32, out.rgba.data(), int(pitch)) == 0;
    SDL_UnlockSurface(src);
    return ok;
}

// Copies a surface into straight RGBA rows; false when SDL cannot convert it. Plain layouts (what
// PNG, JPEG and text come as) are converted straight into the rows, the rest (palettes, colour
// keys) through a converted copy of the surface.
bool surfaceToImage(SDL_Surface* src, Image& out) {
    // A failed direct conversion is not final: it falls through to the converted copy below, which
    // overwrites whatever was written to the rows.
    if (!SDL_ISPIXELFORMAT_INDEXED(src->format->format) && !SDL_HasColorKey(src) && copyRows(src, out))
        return true;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    if (!s)
        return false;
    const bool ok = copyRows(s, out);
    SDL_FreeSurface(s);
    return ok;
}

// A picture file whole; false when it cannot be read, is not a plain file or is implausibly large.
bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& out) {
    out.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    struct stat st {};
    // The check uses the open handle, so it describes the very file that is read. The limit is 256
    // * 2^20 = 268435456 bytes, which also keeps the size within an int for SDL later.
    bool ok = fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= (off_t(256) << 20);
    if (ok) {
        out.resize(std::size_t(st.st_size));
        // A file that shrinks after the size was taken gives a short read and counts as a failure.
        ok = std::fread(out.data(), 1, out.size(), f) == out.size();
    }
    std::fclose(f);
    return ok;
}

// A picture of the pack whose bytes are not the pack's is damaged, whatever it decodes to.
bool isThePacks(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (!SceneManager::exists())
        return true;
    SceneManager& sm = SceneManager::instance();
    const std::string why = sm.packDamage(path, bytes.data(), bytes.size());
    if (why.empty())
        return true;
    sm.recordMissing(sm.assetNameOf(path), "damaged picture: " + why);
    return false;
}

// Through SDL, which takes UTF-8 names on every platform.
bool canRead(const std::string& path) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw)
        return false;
    SDL_RWclose(rw);
    return true;
}

// Always returns at least one line and keeps empty ones: "a\n\nb" gives "a", "" and "b", and a
// trailing newline adds an empty last line.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t nl = text.find('\n', start);
        lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    return lines;
}

} // namespace

SdlMediaLoader::SdlMediaLoader(TextLibraries libraries) : m_libraries(libraries) {
    if (!m_libraries.text)
        m_libraries.text = text;
#ifndef DF_NO_FONTCONFIG
    if (!m_libraries.fontConfig)
        m_libraries.fontConfig = fontConfig;
#endif
}

SdlMediaLoader::~SdlMediaLoader() {
    for (auto& [key, f] : m_fonts)
        if (f)
            m_ttf->CloseFont(f);
    if (m_ttfReady)
        m_ttf->Quit();
#ifndef DF_NO_FONTCONFIG
    if (m_fontConfig)
        m_fc->ConfigDestroy(m_fontConfig);
#endif
}

bool SdlMediaLoader::textReady() {
    if (m_ttfTried)
        return m_ttfReady;
    m_ttfTried = true;
    // Only when text is first drawn: the first frame (the main menu's pictures) draws none.
    std::string why;
    m_ttf = m_libraries.text(&why);
    if (!m_ttf) {
        logWarning(why + "; the game shows no text");
        return false;
    }
    m_ttfReady = m_ttf->Init() == 0;
    if (!m_ttfReady)
        logWarning(std::string("SDL_ttf would not start (") + SDL_GetError() + "); the game shows no text");
    return m_ttfReady;
}

bool SdlMediaLoader::loadImage(const std::string& path, Image& out) {
    out.width = out.height = 0;
    out.rgba.clear(); // its capacity is kept for the next picture
    std::vector<std::uint8_t> bytes;
    if (!readWholeFile(path, bytes) || !isThePacks(path, bytes))
        return false;
#ifdef DF_DIRECT_DECODE
    switch (decodePngOrJpeg(bytes.data(), bytes.size(), out)) {
    case DirectDecode::Done:
        return true;
    case DirectDecode::Damaged:
        return false;
    case DirectDecode::Other:
        break;
    }
#endif
    if (jpegIsCutOff(bytes.data(), bytes.size()))
        return false;
    // Formats other than PNG and JPEG (none in the pack): SDL_image, loaded for them.
    const ImageCalls* img = images();
    SDL_RWops* rw = img ? SDL_RWFromConstMem(bytes.data(), int(bytes.size())) : nullptr;
    if (!rw)
        return false;
    SDL_Surface* s = img->Load_RW(rw, 1);
    if (!s)
        return false;
    bool ok = surfaceToImage(s, out);
    SDL_FreeSurface(s);
    if (!ok)
        out = Image{};
    return ok && !out.empty();
}

DecodeInto SdlMediaLoader::decodeInto(const std::string& path, PixelSink& sink) {
#ifdef DF_DIRECT_DECODE
    std::vector<std::uint8_t> bytes;
    if (!readWholeFile(path, bytes) || !isThePacks(path, bytes))
        return DecodeInto::Failed;
    switch (decodePngOrJpegInto(bytes.data(), bytes.size(), sink)) {
    case DirectDecode::Done:
        return DecodeInto::Done;
    case DirectDecode::Damaged:
        return DecodeInto::Failed;
    case DirectDecode::Other:
        break;
    }
#else
    (void)path;
    (void)sink;
#endif
    return DecodeInto::NotHere;
}

std::string SdlMediaLoader::fontPathFor(const std::string& family) {
    auto it = m_fontPaths.find(family);
    if (it != m_fontPaths.end())
        return it->second;
    std::string path;
#ifndef DF_NO_FONTCONFIG
    if (!m_fcTried) {
        m_fcTried = true;
        std::string why;
        m_fc = m_libraries.fontConfig(&why);
        if (!m_fc)
            logWarning(why + "; text is drawn in the pack's font or DejaVu Sans");
        // Our own configuration rather than fontconfig's process-wide one, so it is freed with us.
        else
            m_fontConfig = m_fc->InitLoadConfigAndFonts();
    }
    if (m_fontConfig) {
        FcPattern* pattern = m_fc->NameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
        if (pattern) {
            m_fc->ConfigSubstitute(m_fontConfig, pattern, FcMatchPattern);
            m_fc->DefaultSubstitute(pattern);
            FcResult result = FcResultNoMatch;
            FcPattern* match = m_fc->FontMatch(m_fontConfig, pattern, &result);
            FcChar8* file = nullptr;
            if (match && m_fc->PatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
                path = reinterpret_cast<const char*>(file);
            if (match)
                m_fc->PatternDestroy(match);
            m_fc->PatternDestroy(pattern);
        }
    }
#endif
    // Without fontconfig, or where it names nothing readable: the font the pack carries (the
    // Windows game's), else DejaVu Sans where Debian installs it (the page carries it there).
    if (path.empty() || !canRead(path)) {
        path.clear();
        for (const std::string& file : {engine().assetPath(kPackFont), std::string(kFallbackFont)})
            if (canRead(file)) {
                path = file;
                break;
            }
    }
    m_fontPaths[family] = path;
    return path;
}

TTF_Font* SdlMediaLoader::font(const std::string& path, int pixelSize) {
    auto key = std::make_pair(path, pixelSize);
    auto it = m_fonts.find(key);
    if (it != m_fonts.end())
        return it->second;
    TTF_Font* f = path.empty() ? nullptr : m_ttf->OpenFont(path.c_str(), pixelSize);
    if (!f && path != kFallbackFont)
        f = m_ttf->OpenFont(kFallbackFont, pixelSize);
    if (!f)
        logWarning("no font to draw text with at " + std::to_string(pixelSize) + " px (looked for \"" + path +
                   "\" and \"" + kFallbackFont + "\", which fonts-dejavu-core installs)");
    m_fonts[key] = f;
    return f;
}

bool SdlMediaLoader::renderText(const std::string& text, const std::string& fontName, float pointSize,
                                Image& out) {
    out = Image{};
    if (text.empty() || !textReady())
        return false;
    int size = std::max(1, int(std::lround(pointSize)));
    TTF_Font* f = font(fontPathFor(fontName.empty() ? "DejaVu Sans" : fontName), size);
    if (!f)
        return false;

    std::vector<Image> lines;
    int width = 0;
    const int skip = m_ttf->FontLineSkip(f);
    for (const std::string& line : splitLines(text)) {
        Image img;
        if (!line.empty()) {
            SDL_Surface* s = m_ttf->RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255});
            if (s) {
                surfaceToImage(s, img);
                SDL_FreeSurface(s);
            }
        }
        width = std::max(width, img.width);
        lines.push_back(std::move(img));
    }
    if (width <= 0)
        return false;
    const int height = lines.size() == 1 ? std::max(lines[0].height, 1) : skip * int(lines.size());
    out.width = width;
    out.height = height;
    out.rgba.assign(std::size_t(width) * std::size_t(height) * 4, 0);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Image& img = lines[i];
        const int x0 = (width - img.width) / 2;
        const int y0 = int(i) * skip;
        for (int y = 0; y < img.height && y0 + y < height; ++y)
            std::memcpy(out.rgba.data() + (std::size_t(y0 + y) * width + x0) * 4,
                        img.rgba.data() + std::size_t(y) * img.width * 4, std::size_t(img.width) * 4);
    }
    return true;
}

} // namespace df
