#pragma once
#include <string>

namespace df {

// Music and sound effects by asset name (relative to the asset root). A missing file plays
// nothing and is recorded as missing.
class AudioEngine {
  public:
    virtual ~AudioEngine() = default;
    virtual void playMusic(const std::string& file, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual void playEffect(const std::string& file) = 0;
    virtual void stopAllEffects() = 0;
    virtual void shutdown() = 0;
};

} // namespace df
