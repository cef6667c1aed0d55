/*
 * Builds the buttons, texts, pictures and coin balance that the screens of play share, and hangs
 * them on the parent passed in. Each helper creates its nodes, places them in the parent's
 * coordinates and adds them before returning, so the caller gets a node that is already in the
 * tree. The shade and the pictures take the default z-order while buttons, texts and coins go in
 * at 1, which keeps the controls over the frame.
 */
#include "src/play/play_ui.hpp"

#include "engine/core/scene_manager.hpp"
#include "src/widgets/number_display.hpp"

namespace playui {

df::ImageMenuItem* addButton(df::Node* parent, const char* normal, const char* pressed,
                             df::MenuHandler handler, df::Point at) {
    // The menu takes the position, not the item, so moving the returned item later shifts it
    // relative to `at`.
    df::ImageMenuItem* item = df::ImageMenuItem::create(normal, pressed, std::move(handler));
    df::Menu* menu = df::Menu::createWithItem(item);
    menu->setPosition(at);
    parent->addChild(menu, 1);
    return item;
}

df::TextMenuItem* addTextButton(df::Node* parent, const std::string& text, float size, df::Color3B color,
                                df::MenuHandler handler, df::Point at) {
    // The default font is the one every text item is made with: set for this one only.
    const std::string font = df::TextMenuItem::defaultFontName();
    const float fontSize = df::TextMenuItem::defaultFontSize();
    df::TextMenuItem::setDefaultFontName(kTextFont);
    df::TextMenuItem::setDefaultFontSize(size);
    df::TextMenuItem* item = df::TextMenuItem::create(text, std::move(handler));
    // Put back right after the create: the defaults are shared, and later text items would
    // otherwise take this button's font and size.
    df::TextMenuItem::setDefaultFontName(font);
    df::TextMenuItem::setDefaultFontSize(fontSize);
    item->setColor(color);
    df::Menu* menu = df::Menu::createWithItem(item);
    menu->setPosition(at);
    parent->addChild(menu, 1);
    return item;
}

df::Label* addTextLine(df::Node* parent, const std::string& text, float size, df::Color3B color,
                       df::Point at) {
    // The font travels in the arguments here, so no shared default has to be swapped as in
    // addTextButton.
    df::Label* label = df::Label::create({.text = text, .font = kTextFont, .size = size, .color = color});
    label->setPosition(at);
    parent->addChild(label, 1);
    return label;
}

df::Sprite* addPicture(df::Node* parent, const char* picture, df::Point at) {
    df::Sprite* sprite = df::Sprite::create(picture);
    sprite->setPosition(at);
    parent->addChild(sprite);
    return sprite;
}

NumberDisplay* addCoinBalance(df::Node* dialog, df::Point topLeft, int coinCount) {
    df::Sprite* plate = df::Sprite::create("jibibj.png");
    plate->setAnchorPoint({0, 1});
    plate->setScale(0.5f);
    plate->setPosition(topLeft);
    dialog->addChild(plate, 1);
    // The number is a child of the dialog, not of the plate, so the plate's half scale does not
    // shrink its digits.
    NumberDisplay* coins = NumberDisplay::create();
    coins->loadDigits("gamemenu/levenum.png");
    coins->digitWidth = 19;
    coins->digitHeight = 22;
    coins->setNumber(coinCount);
    coins->setPosition(topLeft.x + 45, topLeft.y - 25);
    dialog->addChild(coins, 1);
    return coins;
}

void addDimming(df::Node* dialog) {
    df::ColorLayer* shade = df::ColorLayer::create(df::Color4B{0, 0, 0, 120});
    shade->setAnchorPoint({0, 0});
    shade->setPosition(0, 0);
    dialog->addChild(shade);
}

void addDialogBackdrop(df::Node* dialog, const char* framePicture) {
    df::Size win = df::engine().winSize();
    addDimming(dialog);
    addPicture(dialog, framePicture, {win.width / 2, win.height / 2});
}

} // namespace playui
