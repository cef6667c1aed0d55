#include "engine/sdl/late_libraries.hpp"
#include "engine/sdl/text_libraries.hpp"
#include <SDL.h>

namespace df {

namespace {

// Takes `name` from `so` into `slot`; false where the library has no such call.
template <class F> bool take(void* so, const char* name, F& slot) {
    slot = reinterpret_cast<F>(SDL_LoadFunction(so, name));
    return slot != nullptr;
}

// Opens `library` and fills `into` with `fill`, which names the first call missing (nullptr when
// none is): every call, or none and the library closed again.
template <class Table, class Fill>
const Table* loadTable(const char* what, const char* library, Table& into, std::string& why, Fill fill) {
    into = Table{};
    // Kept open to the end: its sounds, device, pictures and fonts live as long as the process.
    void* so = SDL_LoadObject(library);
    if (!so) {
        why = std::string(what) + " could not be loaded (" + SDL_GetError() + ")";
        return nullptr;
    }
    if (const char* missing = fill(so)) {
        why = std::string(library) + " has no " + missing;
        SDL_UnloadObject(so);
        into = Table{};
        return nullptr;
    }
    return &into;
}

// One library's table for the process, loaded on first use.
template <class Table> struct Once {
    bool tried = false;
    Table calls;
    const Table* ready = nullptr;
    std::string why;
    template <class Load> const Table* get(std::string* whyOut, Load load) {
        if (!tried) {
            tried = true;
            ready = load(calls, why);
        }
        if (!ready && whyOut)
            *whyOut = why;
        return ready;
    }
};

Once<MixerCalls>& mixerOnce() {
    static Once<MixerCalls> once;
    return once;
}

} // namespace

// Each call `prefix name` of a table from the library open as `so` into `into.name`; the first
// one missing is returned.
#define DF_TAKE_AS(prefix, name)                                                                             \
    if (!take(so, prefix #name, into.name))                                                                  \
        return prefix #name;
#define DF_TAKE_MIX(name) DF_TAKE_AS("Mix_", name)
#define DF_TAKE_IMG(name) DF_TAKE_AS("IMG_", name)
#define DF_TAKE_TTF(name) DF_TAKE_AS("TTF_", name)
#define DF_TAKE_FC(name) DF_TAKE_AS("Fc", name)

const MixerCalls* loadMixer(const char* library, MixerCalls& into, std::string& why) {
    return loadTable("SDL_mixer", library, into, why, [&](void* so) -> const char* {
        DF_MIXER_CALLS(DF_TAKE_MIX)
        return nullptr;
    });
}

const ImageCalls* loadImages(const char* library, ImageCalls& into, std::string& why) {
    return loadTable("SDL_image", library, into, why, [&](void* so) -> const char* {
        DF_IMAGE_CALLS(DF_TAKE_IMG)
        return nullptr;
    });
}

const TextCalls* loadText(const char* library, TextCalls& into, std::string& why) {
    return loadTable("SDL_ttf", library, into, why, [&](void* so) -> const char* {
        DF_TEXT_CALLS(DF_TAKE_TTF)
        return nullptr;
    });
}

#ifndef DF_NO_FONTCONFIG
const FontConfigCalls* loadFontConfig(const char* library, FontConfigCalls& into, std::string& why) {
    return loadTable("fontconfig", library, into, why, [&](void* so) -> const char* {
        DF_FONTCONFIG_CALLS(DF_TAKE_FC)
        return nullptr;
    });
}
#endif

// The table of a library linked into the program: its calls taken as they are.
#define DF_LINKED_AS(prefix, name) calls.name = &prefix##name;
#define DF_LINKED_MIX(name) DF_LINKED_AS(Mix_, name)
#define DF_LINKED_IMG(name) DF_LINKED_AS(IMG_, name)
#define DF_LINKED_TTF(name) DF_LINKED_AS(TTF_, name)
#define DF_LINKED_FC(name) DF_LINKED_AS(Fc, name)

const MixerCalls* mixer(std::string* why) {
    return mixerOnce().get(why, [](MixerCalls& calls, std::string& failure) -> const MixerCalls* {
#ifdef DF_MIXER_LIBRARY
        return loadMixer(DF_MIXER_LIBRARY, calls, failure);
#else
        (void)failure;
        DF_MIXER_CALLS(DF_LINKED_MIX)
        return &calls;
#endif
    });
}

const ImageCalls* images(std::string* why) {
    static Once<ImageCalls> once;
    return once.get(why, [](ImageCalls& calls, std::string& failure) -> const ImageCalls* {
#ifdef DF_IMAGE_LIBRARY
        const ImageCalls* got = loadImages(DF_IMAGE_LIBRARY, calls, failure);
#else
        (void)failure;
        DF_IMAGE_CALLS(DF_LINKED_IMG)
        const ImageCalls* got = &calls;
#endif
        if (got)
            got->Init(IMG_INIT_PNG | IMG_INIT_JPG);
        return got;
    });
}

const TextCalls* text(std::string* why) {
    static Once<TextCalls> once;
    return once.get(why, [](TextCalls& calls, std::string& failure) -> const TextCalls* {
#ifdef DF_TEXT_LIBRARY
        return loadText(DF_TEXT_LIBRARY, calls, failure);
#else
        (void)failure;
        DF_TEXT_CALLS(DF_LINKED_TTF)
        return &calls;
#endif
    });
}

#ifndef DF_NO_FONTCONFIG
const FontConfigCalls* fontConfig(std::string* why) {
    static Once<FontConfigCalls> once;
    return once.get(why, [](FontConfigCalls& calls, std::string& failure) -> const FontConfigCalls* {
#ifdef DF_FONTCONFIG_LIBRARY
        return loadFontConfig(DF_FONTCONFIG_LIBRARY, calls, failure);
#else
        (void)failure;
        DF_FONTCONFIG_CALLS(DF_LINKED_FC)
        return &calls;
#endif
    });
}
#endif

bool mixerLoaded() {
    return mixerOnce().ready != nullptr;
}

} // namespace df
