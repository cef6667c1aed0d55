// Placeholder bodies until this concern is built; the owner replaces this file.
#include "src/menus/main_menu.hpp"
MainMenu* MainMenu::create() { return nullptr; }
df::Scene* MainMenu::scene() { return nullptr; }
MainMenu* MainMenu::shareMainMenuLayer() { return nullptr; }
