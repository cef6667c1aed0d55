#pragma once
// The calls the game makes into SDL_mixer, through one table. Where SDL_mixer is the system's
// shared library (Linux) it is loaded when sound first starts rather than with the program: it
// brings a dozen libraries of its own (MIDI synthesis, sound servers, their toolkits) whose
// loading and set-up would otherwise come before the first frame. Elsewhere the table holds the
// linked functions.
#include <SDL_mixer.h>
#include <string>

namespace df {

// clang-format off
#define DF_MIXER_CALLS(X) \
    X(Init) X(Quit) X(OpenAudio) X(CloseAudio) X(QuerySpec) X(AllocateChannels) \
    X(LoadWAV_RW) X(LoadMUS_RW) X(FreeChunk) X(FreeMusic) X(PlayChannel) X(HaltChannel) \
    X(PlayMusic) X(HaltMusic) X(PauseMusic) X(ResumeMusic) X(PlayingMusic)
// clang-format on

struct MixerCalls {
#define DF_MIXER_FIELD(name) decltype(&Mix_##name) name = nullptr;
    DF_MIXER_CALLS(DF_MIXER_FIELD)
#undef DF_MIXER_FIELD
};

// SDL_mixer's calls, every one there; nullptr where the library cannot be loaded (`why`, when
// given, says why). Loaded once, on the first call, and kept to the end of the process.
const MixerCalls* mixer(std::string* why = nullptr);

// The same from a library of that name (what mixer() loads; a test names one that is missing).
const MixerCalls* loadMixer(const char* library, MixerCalls& into, std::string& why);

// Whether mixer() has loaded it (false before sound first starts).
bool mixerLoaded();

} // namespace df
