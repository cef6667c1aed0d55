#pragma once
// The calls the game makes into SDL_mixer and SDL_image, each library's through one table. Where
// they are the system's shared libraries (Linux) they are loaded when first needed rather than
// with the program: SDL_mixer brings a dozen libraries of its own (MIDI synthesis, sound servers,
// their toolkits), SDL_image those of every format it reads (TIFF, WebP and their compressors),
// whose loading would otherwise come before the first frame. Pictures of the pack are decoded by
// libpng and libjpeg directly; SDL_image reads the other formats, writes shots and the window's
// icon. Elsewhere the tables hold the linked functions. The text libraries are loaded the same
// way (text_libraries.hpp).
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <string>

namespace df {

// clang-format off
#define DF_MIXER_CALLS(X) \
    X(Init) X(Quit) X(OpenAudio) X(CloseAudio) X(QuerySpec) X(AllocateChannels) \
    X(LoadWAV_RW) X(LoadMUS_RW) X(FreeChunk) X(FreeMusic) X(PlayChannel) X(HaltChannel) \
    X(PlayMusic) X(HaltMusic) X(PauseMusic) X(ResumeMusic) X(PlayingMusic)
#define DF_IMAGE_CALLS(X) \
    X(Init) X(Load_RW) X(SavePNG_RW)
// clang-format on

struct MixerCalls {
#define DF_MIXER_FIELD(name) decltype(&Mix_##name) name = nullptr;
    DF_MIXER_CALLS(DF_MIXER_FIELD)
#undef DF_MIXER_FIELD
};

struct ImageCalls {
#define DF_IMAGE_FIELD(name) decltype(&IMG_##name) name = nullptr;
    DF_IMAGE_CALLS(DF_IMAGE_FIELD)
#undef DF_IMAGE_FIELD
};

// The library's calls, every one there; nullptr where it cannot be loaded (`why`, when given,
// says why). Loaded once, on the first call, and kept to the end of the process. images() has
// called IMG_Init for PNG and JPEG.
const MixerCalls* mixer(std::string* why = nullptr);
const ImageCalls* images(std::string* why = nullptr);

// The same from a library of that name (what mixer() and images() load; a test names one that
// is missing).
const MixerCalls* loadMixer(const char* library, MixerCalls& into, std::string& why);
const ImageCalls* loadImages(const char* library, ImageCalls& into, std::string& why);

// Whether mixer() has loaded SDL_mixer (false before sound first starts).
bool mixerLoaded();

} // namespace df
