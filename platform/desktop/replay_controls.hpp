#pragma once
// The player's input while a replay is watched: it drives the watch (pause, speed, leave) and
// never reaches the game, whose input comes from the replay alone.
#include <SDL.h>

namespace desktop {

// True when a replay is watched and the event was the player's input (taken here, whether or
// not it was one of the controls).
bool watchControls(const SDL_Event& e);

} // namespace desktop
