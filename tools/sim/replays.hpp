#pragma once
// The driver's replay options: `--record FILE` records the game a script or the bot plays,
// `--verify FILE` plays a replay headless and says whether it reaches what was recorded, and
// `--replay-shots DIR` draws the same frames of both (every 5 s of play) for comparing.
#include <string>

namespace df {
class HeadlessBackend;
}

namespace sim {

// Records from now on; FILE receives each game as it ends (so it holds the last one).
void beginRecording(const std::string& file);
// Closes the game still open and writes it; false (and says why on stderr) when writing failed.
bool endRecording();
// Draws DIR/frame-NNNNNN.png every 5 s of a game being recorded or played; drawing must be on.
void shootEvery5s(const std::string& dir, df::HeadlessBackend& backend);

// --verify: prints one JSON line; exit 0 equal, 1 differs, 2 damaged or another version's.
// `assets` is the 1x pack ("" = the build's); a 2x replay plays on the 2x pack beside it.
int runVerify(const std::string& file, const std::string& assets, const std::string& shotsDir);

} // namespace sim
