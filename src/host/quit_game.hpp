#pragma once
// Asks the game's host to quit with `code`. Does nothing when no host is installed.
void QuitGame(int code);
