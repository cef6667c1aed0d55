#include "engine/sdl/late_libraries.hpp"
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
    // Kept open to the end: its sounds, device and pictures live as long as the process.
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

const MixerCalls* loadMixer(const char* library, MixerCalls& into, std::string& why) {
    return loadTable("SDL_mixer", library, into, why, [&](void* so) -> const char* {
#define DF_TAKE(name)                                                                                        \
    if (!take(so, "Mix_" #name, into.name))                                                                  \
        return "Mix_" #name;
        DF_MIXER_CALLS(DF_TAKE)
#undef DF_TAKE
        return nullptr;
    });
}

const ImageCalls* loadImages(const char* library, ImageCalls& into, std::string& why) {
    return loadTable("SDL_image", library, into, why, [&](void* so) -> const char* {
#define DF_TAKE(name)                                                                                        \
    if (!take(so, "IMG_" #name, into.name))                                                                  \
        return "IMG_" #name;
        DF_IMAGE_CALLS(DF_TAKE)
#undef DF_TAKE
        return nullptr;
    });
}

const MixerCalls* mixer(std::string* why) {
    return mixerOnce().get(why, [](MixerCalls& calls, std::string& failure) -> const MixerCalls* {
#ifdef DF_MIXER_LIBRARY
        return loadMixer(DF_MIXER_LIBRARY, calls, failure);
#else
        (void)failure;
#define DF_LINKED(name) calls.name = &Mix_##name;
        DF_MIXER_CALLS(DF_LINKED)
#undef DF_LINKED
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
#define DF_LINKED(name) calls.name = &IMG_##name;
        DF_IMAGE_CALLS(DF_LINKED)
#undef DF_LINKED
        const ImageCalls* got = &calls;
#endif
        if (got)
            got->Init(IMG_INIT_PNG | IMG_INIT_JPG);
        return got;
    });
}

bool mixerLoaded() {
    return mixerOnce().ready != nullptr;
}

} // namespace df
