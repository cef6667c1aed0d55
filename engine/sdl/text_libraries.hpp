#pragma once
// The calls the game makes into SDL_ttf and fontconfig, each library's through one table, loaded
// as SDL_mixer's and SDL_image's are (late_libraries.hpp): when text is first drawn, not with the
// program, because SDL_ttf brings FreeType and HarfBuzz (with GLib and Graphite) and fontconfig
// its XML reader, whose loading would otherwise come before the first frame (which draws no text).
// Only the SDL backend sees this header: where the game is built without fontconfig (the page,
// Windows), DF_NO_FONTCONFIG is set for the backend alone.
#include <SDL_ttf.h>
#ifndef DF_NO_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif
#include <string>

namespace df {

// clang-format off
#define DF_TEXT_CALLS(X) \
    X(Init) X(Quit) X(OpenFont) X(CloseFont) X(FontLineSkip) X(RenderUTF8_Blended)
#define DF_FONTCONFIG_CALLS(X) \
    X(InitLoadConfigAndFonts) X(ConfigDestroy) X(NameParse) X(ConfigSubstitute) X(DefaultSubstitute) \
    X(FontMatch) X(PatternGetString) X(PatternDestroy)
// clang-format on

struct TextCalls {
#define DF_TEXT_FIELD(name) decltype(&TTF_##name) name = nullptr;
    DF_TEXT_CALLS(DF_TEXT_FIELD)
#undef DF_TEXT_FIELD
};

#ifndef DF_NO_FONTCONFIG
struct FontConfigCalls {
#define DF_FONTCONFIG_FIELD(name) decltype(&Fc##name) name = nullptr;
    DF_FONTCONFIG_CALLS(DF_FONTCONFIG_FIELD)
#undef DF_FONTCONFIG_FIELD
};
#endif

// The library's calls, every one there; nullptr where it cannot be loaded (`why`, when given,
// says why). Loaded once, on the first call, and kept to the end of the process. text() has not
// called TTF_Init (its users pair it with TTF_Quit).
const TextCalls* text(std::string* why = nullptr);
#ifndef DF_NO_FONTCONFIG
const FontConfigCalls* fontConfig(std::string* why = nullptr);
#endif

// The same from a library of that name (what the calls above load; a test names one that is
// missing).
const TextCalls* loadText(const char* library, TextCalls& into, std::string& why);
#ifndef DF_NO_FONTCONFIG
const FontConfigCalls* loadFontConfig(const char* library, FontConfigCalls& into, std::string& why);
#endif

} // namespace df
