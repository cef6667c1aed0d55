#pragma once
// Music and effects through SDL2_mixer (late_libraries.hpp: loaded when the device opens). Without an
// audio device, or without SDL_mixer, it stays silent but keeps the same logical state (what
// plays, paused or not), so the game behaves the same either way.
#include "engine/core/audio_engine.hpp"
#include <cstdint>
#include <map>
#include <string>
#include <vector>

typedef struct _Mix_Music Mix_Music;
struct Mix_Chunk;

namespace df {

struct MixerCalls;

class SdlAudio : public AudioEngine {
  public:
    // `openNow` false: the device is opened by openDevice(), and until then the calls below only
    // keep the state, which the opened device then takes up (the launcher opens it after the
    // first frame, so the window shows before the audio driver has been found).
    explicit SdlAudio(bool openNow = true);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // File names are asset names, resolved through the engine's asset root.
    void playMusic(const std::string& file, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void playEffect(const std::string& file) override;
    void stopAllEffects() override;
    void shutdown() override;

    // Opens the device, once, if the constructor did not: the track asked for starts, paused if
    // it was paused.
    void openDevice();
    // False when no audio device could be opened (or none was tried yet).
    bool hasDevice() const { return m_open; }

  private:
    const MixerCalls* m_mix = nullptr; // SDL_mixer, once openDevice has loaded it
    bool m_tried = false;              // openDevice has run
    bool m_open = false;
    bool m_subsystem = false;
    bool m_hadDevice = false;
    Mix_Music* m_music = nullptr;
    std::vector<std::uint8_t> m_musicBytes; // what m_music streams from
    std::string m_musicFile;
    bool m_musicOn = false; // a track was asked for and not stopped
    bool m_musicLoop = false;
    bool m_musicPaused = false;
    std::map<std::string, Mix_Chunk*> m_chunks;
};

// A sound of the pack as the launcher plays it: read whole, checked against the pack's manifest
// (size, CRC-32) and decoded by SDL_mixer, which needs an open device. `why` is "" when it
// loaded, else what to record it missing for ("no such file", "damaged sound: ...").
struct LoadedSound {
    Mix_Chunk* chunk = nullptr; // an effect, decoded whole
    Mix_Music* music = nullptr; // a track, which streams from `bytes`: they live as long as it
    std::vector<std::uint8_t> bytes;
    std::string why;
};
LoadedSound loadSound(const std::string& file, bool music);

// Checks sounds for a program that plays none (the sim), exactly as the launcher loads them:
// SDL_mixer on SDL's dummy driver, which no one hears, decodes each one once per process.
class SoundCheck {
  public:
    SoundCheck() = default;
    ~SoundCheck();
    SoundCheck(const SoundCheck&) = delete;
    SoundCheck& operator=(const SoundCheck&) = delete;
    // "" when `file` loads, else why not (as LoadedSound::why).
    std::string check(const std::string& file, bool music);

  private:
    bool m_tried = false, m_open = false;
    std::map<std::string, std::string> m_seen;
};

// SDL_Quit for the end of a program, except that an audio subsystem that never opened a device
// is left to the process exit (shutting it down can wait a tenth of a second on nothing).
void quitSdl();

} // namespace df
