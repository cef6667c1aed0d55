#pragma once
// The game's one door to the audio engine: music and effects by small ids.
class GameSound {
  public:
    static void MusicPlay(int id, bool loop);
    static void StopMusic();
    static void PlayEddects(int id);
    static void StopAllEddects();
};
