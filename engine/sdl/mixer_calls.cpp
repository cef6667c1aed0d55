/*
 * Builds the table of SDL_mixer functions once and hands out a pointer to it. The first mixer()
 * call fills it, by name from a shared library when DF_MIXER_LIBRARY is defined, otherwise from
 * the linked functions. The outcome, good or bad, stays in one static record that mixerLoaded()
 * reads without starting a load.
 */
#include "engine/sdl/mixer_calls.hpp"
#include <SDL.h>

namespace df {

const MixerCalls* loadMixer(const char* library, MixerCalls& into, std::string& why) {
    into = MixerCalls{};
    // Kept open to the end: its sounds and device live as long as the process.
    void* so = SDL_LoadObject(library);
    if (!so) {
        why = std::string("SDL_mixer could not be loaded (") + SDL_GetError() + ")";
        return nullptr;
    }
#define DF_MIXER_LOAD(name)                                                                                  \
    into.name = reinterpret_cast<decltype(into.name)>(SDL_LoadFunction(so, "Mix_" #name));                   \
    if (!into.name) {                                                                                        \
        why = std::string(library) + " has no Mix_" #name;                                                   \
        SDL_UnloadObject(so);                                                                                \
        into = MixerCalls{};                                                                                 \
        return nullptr;                                                                                      \
    }
    // Expands to one lookup per listed call. The first name not found returns from the whole
    // function with the table cleared, so a half-filled table is not left behind.
    DF_MIXER_CALLS(DF_MIXER_LOAD)
#undef DF_MIXER_LOAD
    return &into;
}

namespace {

// After a successful load `ready` points at `calls` in this same object, so a copy would still
// point into the original.
struct Loaded {
    bool tried = false;
    MixerCalls calls;
    const MixerCalls* ready = nullptr;
    std::string why;
};

Loaded& loaded() {
    static Loaded l;
    return l;
}

} // namespace

const MixerCalls* mixer(std::string* why) {
    Loaded& l = loaded();
    // Set before the attempt and not reset, so a failed load is not retried: later calls return
    // nullptr with the stored reason.
    if (!l.tried) {
        l.tried = true;
#ifdef DF_MIXER_LIBRARY
        l.ready = loadMixer(DF_MIXER_LIBRARY, l.calls, l.why);
#else
#define DF_MIXER_LINKED(name) l.calls.name = &Mix_##name;
        DF_MIXER_CALLS(DF_MIXER_LINKED)
#undef DF_MIXER_LINKED
        l.ready = &l.calls;
#endif
    }
    if (!l.ready && why)
        *why = l.why;
    return l.ready;
}

bool mixerLoaded() {
    return loaded().ready != nullptr;
}

} // namespace df
