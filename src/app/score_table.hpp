#pragma once
// The ten saved score slots "jifen0".."jifen9" and "paihang_i", the slot written last.

// Records the score of a finished game (run before the score is reset).
void recordScore(int score);
