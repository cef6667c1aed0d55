#pragma once
// The page's application object, for the test page's hook, which runs scripts on the game the
// page runs; nullptr until the game has started.
class GameApp;
GameApp* pageApp();
