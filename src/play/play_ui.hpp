#pragma once
// The pieces the play HUD and the dialogs of play are made of.
#include "engine/core/label.hpp"
#include "engine/core/menu.hpp"
#include <string>
#include <utility>

class NumberDisplay;

namespace playui {

// A new dialog set up by its initWith(args...), autoreleased; nullptr when that fails.
template <class Dialog, class... Args> Dialog* createDialog(Args&&... args) {
    auto* dialog = new Dialog();
    if (!dialog->initWith(std::forward<Args>(args)...)) {
        dialog->release();
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

// The family of every text drawn in play (level clock, floating score texts). It is in
// fonts-dejavu-core, the one font package scripts/packages.sh installs; a family a machine lacks
// is swapped by fontconfig for whatever that machine has, so developers and players would see
// different text.
inline constexpr const char* kTextFont = "DejaVu Sans";

// A button alone in its own menu, the menu at `at` with z-order 1; returns the item.
df::ImageMenuItem* addButton(df::Node* parent, const char* normal, const char* pressed,
                             df::MenuHandler handler, df::Point at);
// A button of text in kTextFont, alone in its own menu at `at` with z-order 1; returns the item.
df::TextMenuItem* addTextButton(df::Node* parent, const std::string& text, float size, df::Color3B color,
                                df::MenuHandler handler, df::Point at);
// A line of text in kTextFont centred on `at`, z-order 1.
df::Label* addTextLine(df::Node* parent, const std::string& text, float size, df::Color3B color,
                       df::Point at);
// The colours of a result's lines: the main number, the best or total, the remark under them.
inline constexpr df::Color3B kMainLine{255, 255, 255}, kGoldLine{255, 230, 102}, kRemarkLine{232, 247, 255};
// A picture at `at`, z-order 0.
df::Sprite* addPicture(df::Node* parent, const char* picture, df::Point at);
// The coins the player has, as the main menu shows them: the coin plate with its top left at
// `topLeft` and the number `coins` on it. Returns the number.
NumberDisplay* addCoinBalance(df::Node* dialog, df::Point topLeft, int coins);
// The black, 120-alpha shade over the whole window that every dialog of play starts with.
void addDimming(df::Node* dialog);
// The shade, then `framePicture` at the window centre.
void addDialogBackdrop(df::Node* dialog, const char* framePicture);

} // namespace playui
