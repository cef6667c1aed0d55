#include "engine/sdl/sdl_media_loader.hpp"
#include "engine/core/log.hpp"
#include "engine/sdl/direct_decode.hpp"
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#ifndef DF_NO_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace df {

namespace {

// Copies a surface into straight RGBA rows; false when SDL cannot convert it. Plain pixel layouts
// (what PNG, JPEG and text come as) are converted straight into the rows, the rest (palettes, colour
// keys) through a converted copy of the surface.
bool surfaceToImage(SDL_Surface* src, Image& out) {
    const std::size_t pitch = std::size_t(src->w) * 4;
    if (!SDL_ISPIXELFORMAT_INDEXED(src->format->format) && !SDL_HasColorKey(src) && src->w > 0 &&
        src->h > 0) {
        out.width = src->w;
        out.height = src->h;
        out.rgba.resize(pitch * std::size_t(src->h));
        SDL_LockSurface(src);
        const bool ok = SDL_ConvertPixels(src->w, src->h, src->format->format, src->pixels, src->pitch,
                                          SDL_PIXELFORMAT_RGBA32, out.rgba.data(), int(pitch)) == 0;
        SDL_UnlockSurface(src);
        if (ok)
            return true;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    if (!s)
        return false;
    out.width = s->w;
    out.height = s->h;
    out.rgba.resize(std::size_t(s->w) * std::size_t(s->h) * 4);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(out.rgba.data() + std::size_t(y) * s->w * 4,
                    static_cast<const std::uint8_t*>(s->pixels) + std::size_t(y) * s->pitch,
                    std::size_t(s->w) * 4);
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return true;
}

// libjpeg decodes a cut-off file as far as its data goes and greys out the rest, which would show a
// damaged picture as if it were whole; a JPEG that does not end in its end-of-image marker is
// refused instead, as a cut-off PNG is. A few bytes of padding after the marker are allowed.
bool jpegIsCutOff(SDL_RWops* rw) {
    std::uint8_t head[2] = {0, 0};
    const bool isJpeg = SDL_RWread(rw, head, 1, 2) == 2 && head[0] == 0xFF && head[1] == 0xD8;
    SDL_RWseek(rw, 0, RW_SEEK_SET);
    if (!isJpeg)
        return false; // SDL_image decides
    const Sint64 size = SDL_RWsize(rw);
    std::uint8_t tail[16] = {};
    const Sint64 n = std::min<Sint64>(size, sizeof tail);
    bool cut = true;
    if (n >= 4 && SDL_RWseek(rw, size - n, RW_SEEK_SET) >= 0 &&
        SDL_RWread(rw, tail, 1, std::size_t(n)) == std::size_t(n))
        for (Sint64 i = 0; i + 1 < n; ++i)
            if (tail[i] == 0xFF && tail[i + 1] == 0xD9)
                cut = false;
    SDL_RWseek(rw, 0, RW_SEEK_SET);
    return cut;
}

#ifdef DF_DIRECT_DECODE
// A picture file whole; false when it cannot be read, is not a plain file or is implausibly large.
bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& out) {
    out.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    struct stat st {};
    bool ok = fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= (off_t(256) << 20);
    if (ok) {
        out.resize(std::size_t(st.st_size));
        ok = std::fread(out.data(), 1, out.size(), f) == out.size();
    }
    std::fclose(f);
    return ok;
}
#endif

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

SdlMediaLoader::SdlMediaLoader() {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    m_ttfReady = TTF_Init() == 0;
}

SdlMediaLoader::~SdlMediaLoader() {
    for (auto& [key, f] : m_fonts)
        if (f)
            TTF_CloseFont(f);
    if (m_ttfReady)
        TTF_Quit();
#ifndef DF_NO_FONTCONFIG
    if (m_fontConfig)
        FcConfigDestroy(m_fontConfig);
#endif
}

bool SdlMediaLoader::loadImage(const std::string& path, Image& out) {
    out.width = out.height = 0;
    out.rgba.clear(); // its capacity is kept for the next picture
#ifdef DF_DIRECT_DECODE
    std::vector<std::uint8_t> bytes;
    if (!readWholeFile(path, bytes))
        return false;
    switch (decodePngOrJpeg(bytes.data(), bytes.size(), out)) {
    case DirectDecode::Done:
        return true;
    case DirectDecode::Damaged:
        return false;
    case DirectDecode::Other:
        break;
    }
#endif
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw)
        return false;
    if (jpegIsCutOff(rw)) {
        SDL_RWclose(rw);
        return false;
    }
    SDL_Surface* s = IMG_Load_RW(rw, 1);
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
    if (!readWholeFile(path, bytes))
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
    // Our own configuration rather than fontconfig's process-wide one, so it is freed with us.
    if (!m_fontConfig)
        m_fontConfig = FcInitLoadConfigAndFonts();
    if (m_fontConfig) {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
        if (pattern) {
            FcConfigSubstitute(m_fontConfig, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result = FcResultNoMatch;
            FcPattern* match = FcFontMatch(m_fontConfig, pattern, &result);
            FcChar8* file = nullptr;
            if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
                path = reinterpret_cast<const char*>(file);
            if (match)
                FcPatternDestroy(match);
            FcPatternDestroy(pattern);
        }
    }
#endif
    if (path.empty() || access(path.c_str(), R_OK) != 0)
        path = access(kFallbackFont, R_OK) == 0 ? kFallbackFont : "";
    m_fontPaths[family] = path;
    return path;
}

TTF_Font* SdlMediaLoader::font(const std::string& path, int pixelSize) {
    auto key = std::make_pair(path, pixelSize);
    auto it = m_fonts.find(key);
    if (it != m_fonts.end())
        return it->second;
    TTF_Font* f = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pixelSize);
    if (!f && path != kFallbackFont)
        f = TTF_OpenFont(kFallbackFont, pixelSize);
    if (!f)
        logWarning("no font to draw text with at " + std::to_string(pixelSize) + " px (looked for \"" + path +
                   "\" and \"" + kFallbackFont + "\", which fonts-dejavu-core installs)");
    m_fonts[key] = f;
    return f;
}

bool SdlMediaLoader::renderText(const std::string& text, const std::string& fontName, float pointSize,
                                Image& out) {
    out = Image{};
    if (!m_ttfReady || text.empty())
        return false;
    int size = std::max(1, int(std::lround(pointSize)));
    TTF_Font* f = font(fontPathFor(fontName.empty() ? "DejaVu Sans" : fontName), size);
    if (!f)
        return false;

    std::vector<Image> lines;
    int width = 0;
    const int skip = TTF_FontLineSkip(f);
    for (const std::string& line : splitLines(text)) {
        Image img;
        if (!line.empty()) {
            SDL_Surface* s = TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255});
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
