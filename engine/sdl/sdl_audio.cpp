#include "engine/sdl/sdl_audio.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/core/utf8_path.hpp"
#include "engine/sdl/late_libraries.hpp"
#include <SDL.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#if !defined(__EMSCRIPTEN__) && !defined(_WIN32)
#include <dlfcn.h>
#endif

namespace df {

namespace {

// Far above any sound of the pack (the longest track is a few hundred KiB).
constexpr std::size_t kMaxSoundBytes = 64 << 20;

bool readSoundFile(const std::string& path, std::vector<std::uint8_t>& out) {
    std::ifstream in(pathFromUtf8(path), std::ios::binary);
    if (!in)
        return false;
    std::error_code ec;
    const auto size = std::filesystem::file_size(pathFromUtf8(path), ec);
    if (ec || size > kMaxSoundBytes)
        return false;
    out.resize(std::size_t(size));
    in.read(reinterpret_cast<char*>(out.data()), std::streamsize(out.size()));
    out.resize(std::size_t(in.gcount()));
    return true;
}

#if !defined(__EMSCRIPTEN__) && !defined(_WIN32)
// ALSA's library prints every failed lookup of its configuration to stderr (eight lines on a
// machine with no sound card) unless told otherwise. SDL loads it at run time, so its error
// handler is reached the same way; where there is no ALSA library there is nothing to quiet.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void quietAlsa() {
    static bool done = false;
    if (done)
        return;
    done = true;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    // Kept open: the handler must stay set for the library SDL opens, which is this same one.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa)
        return;
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&ignoreAlsaError);
}
#else
void quietAlsa() {} // no ALSA: the browser's and Windows' audio print nothing of their own
#endif

} // namespace

LoadedSound loadSound(const std::string& file, bool music) {
    LoadedSound s;
    const char* kind = music ? "damaged music: " : "damaged sound: ";
    const std::string path = engine().assetPath(file);
    if (access(path.c_str(), R_OK) != 0) {
        s.why = "no such file";
        return s;
    }
    if (std::string why = engine().packDamage(path); !why.empty()) {
        s.why = kind + why; // another sound swapped in, or one cut short: not decoded at all
        return s;
    }
    if (!readSoundFile(path, s.bytes)) {
        s.why = std::string(kind) + "it cannot be read whole";
        return s;
    }
    if (std::string why = engine().packDamage(path, s.bytes.data(), s.bytes.size()); !why.empty()) {
        s.why = kind + why;
        return s;
    }
    std::string noMixer;
    const MixerCalls* mix = mixer(&noMixer);
    if (!mix) {
        s.why = "cannot be decoded: " + noMixer;
        return s;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(s.bytes.data(), int(s.bytes.size()));
    if (rw && music)
        s.music = mix->LoadMUS_RW(rw, 1);
    else if (rw)
        s.chunk = mix->LoadWAV_RW(rw, 1);
    if (!s.music && !s.chunk)
        s.why = kind + std::string(Mix_GetError());
    if (!music)
        s.bytes = {}; // an effect is decoded whole
    return s;
}

SoundCheck::~SoundCheck() {
    if (m_open) {
        mixer()->CloseAudio();
        mixer()->Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

std::string SoundCheck::check(const std::string& file, bool music) {
    if (auto it = m_seen.find(file); it != m_seen.end())
        return it->second;
    if (!m_tried) {
        m_tried = true;
        // The player's SDL_AUDIODRIVER is for playing; this device only decodes.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        std::string why;
        const MixerCalls* mix = mixer(&why);
        m_open = mix && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (m_open) {
            mix->Init(MIX_INIT_OGG | MIX_INIT_MP3);
            m_open = mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
            if (!m_open)
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        if (!m_open)
            logWarning(std::string("cannot open an audio decoder, so sounds are not checked: ") +
                       (mix ? SDL_GetError() : why.c_str()));
    }
    if (!m_open) {
        // Still as much as can be told without decoding.
        const std::string path = engine().assetPath(file);
        std::string why = access(path.c_str(), R_OK) != 0 ? "no such file" : engine().packDamage(path);
        if (!why.empty() && why != "no such file")
            why = (music ? "damaged music: " : "damaged sound: ") + why;
        return m_seen[file] = why;
    }
    LoadedSound s = loadSound(file, music);
    if (s.chunk)
        mixer()->FreeChunk(s.chunk);
    if (s.music)
        mixer()->FreeMusic(s.music);
    return m_seen[file] = s.why;
}

SdlAudio::SdlAudio(bool openNow) {
    if (openNow)
        openDevice();
}

void SdlAudio::openDevice() {
    if (m_tried)
        return;
    m_tried = true;
    quietAlsa();
    // Said once, in the game's words; SDL's and ALSA's reasons are not the player's business.
    const char* silent = "no sound device answered; the game plays on without sound";
    std::string why;
    m_mix = mixer(&why);
    if (!m_mix) {
        logWarning(why + "; the game plays on without sound");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logWarning(silent);
        return;
    }
    m_subsystem = true;
    m_mix->Init(MIX_INIT_OGG | MIX_INIT_MP3);
    m_open = m_mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    m_hadDevice = m_open;
    if (!m_open) {
        logWarning(silent);
        return;
    }
    m_mix->AllocateChannels(16);
    // What was asked for before there was a device: effects asked for are tried again when next
    // asked for, and the track starts now.
    for (auto it = m_chunks.begin(); it != m_chunks.end();)
        it = it->second ? std::next(it) : m_chunks.erase(it);
    if (m_musicOn) {
        const std::string file = m_musicFile;
        const bool loop = m_musicLoop, paused = m_musicPaused;
        playMusic(file, loop);
        if (paused)
            pauseMusic();
    }
}

SdlAudio::~SdlAudio() {
    shutdown();
}

void SdlAudio::playMusic(const std::string& file, bool loop) {
    stopMusic();
    if (file.empty())
        return;
    m_musicPaused = false; // SDL_mixer starts a new track playing, paused or not before

    m_musicFile = file;
    m_musicOn = true;
    m_musicLoop = loop;
    if (!m_open) {
        if (access(engine().assetPath(file).c_str(), R_OK) != 0)
            engine().recordMissing(file, "no such file");
        return;
    }
    LoadedSound s = loadSound(file, true);
    if (!s.music) {
        engine().recordMissing(file, s.why);
        return;
    }
    m_music = s.music;
    m_musicBytes = std::move(s.bytes);
    m_mix->PlayMusic(m_music, loop ? -1 : 1);
}

void SdlAudio::stopMusic() {
    if (m_open)
        m_mix->HaltMusic();
    if (m_music)
        m_mix->FreeMusic(m_music);
    m_music = nullptr;
    m_musicBytes = {};
    m_musicOn = false;
    m_musicFile.clear();
}

void SdlAudio::pauseMusic() {
    m_musicPaused = true;
    if (m_open)
        m_mix->PauseMusic();
}

void SdlAudio::resumeMusic() {
    m_musicPaused = false;
    if (m_open)
        m_mix->ResumeMusic();
}

bool SdlAudio::isMusicPlaying() const {
    if (!m_musicOn)
        return false;
    // A track that could not play still counts as asked for, as it does without a device; a
    // track that was not looped has stopped once it reached its end.
    if (m_music && !m_musicLoop)
        return m_mix->PlayingMusic() != 0;
    return true;
}

void SdlAudio::playEffect(const std::string& file) {
    if (file.empty())
        return;
    auto it = m_chunks.find(file);
    if (it == m_chunks.end()) {
        Mix_Chunk* chunk = nullptr;
        if (m_open) {
            LoadedSound s = loadSound(file, false);
            chunk = s.chunk;
            if (!chunk)
                engine().recordMissing(file, s.why);
        } else if (access(engine().assetPath(file).c_str(), R_OK) != 0) {
            engine().recordMissing(file, "no such file");
        }
        it = m_chunks.emplace(file, chunk).first;
    }
    if (m_open && it->second)
        m_mix->PlayChannel(-1, it->second, 0);
}

void SdlAudio::stopAllEffects() {
    if (m_open)
        m_mix->HaltChannel(-1);
}

void SdlAudio::shutdown() {
    m_tried = true; // nothing opens after the end
    stopMusic();
    if (m_open)
        m_mix->HaltChannel(-1);
    for (auto& [name, chunk] : m_chunks)
        if (chunk)
            m_mix->FreeChunk(chunk);
    m_chunks.clear();
    if (m_open) {
        m_mix->CloseAudio();
        m_mix->Quit();
        m_open = false;
    }
    // Without a device the subsystem stays up: shutting it down joins the driver's device watcher,
    // which sleeps in tenths of a second (ALSA's takes up to 0.1 s), to close nothing. quitSdl
    // leaves it to the end of the process.
    if (m_subsystem && m_hadDevice) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_subsystem = false;
    }
}

void quitSdl() {
    int opened = 0;
    if (!SDL_WasInit(SDL_INIT_AUDIO) ||
        (mixerLoaded() && mixer()->QuerySpec(&opened, nullptr, nullptr) != 0)) {
        SDL_Quit();
        return;
    }
    // Audio is up with no device open: quit the rest, so a display mode is restored and the
    // screen saver allowed again, and let the process end take the idle audio driver with it.
    const Uint32 others = SDL_INIT_EVERYTHING & ~Uint32(SDL_INIT_AUDIO);
    for (int i = 0; i < 16 && (SDL_WasInit(others) != 0); ++i)
        SDL_QuitSubSystem(SDL_WasInit(others));
}

} // namespace df
