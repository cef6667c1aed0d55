#pragma once
#include "engine/core/key.hpp"
#include "engine/core/label.hpp"
#include "engine/core/layer.hpp"
#include "engine/core/sprite.hpp"
#include <functional>
#include <string>
#include <vector>

namespace df {

class MenuItem;
// A button handler; `sender` is the item.
using MenuHandler = std::function<void(Object* sender)>;

class MenuItem : public Node {
  public:
    const char* className() const override { return "MenuItem"; }
    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }
    bool isSelected() const { return m_selected; }
    virtual void selected();
    virtual void unselected();
    // Calls the handler (if any) with this item as sender.
    virtual void activate();
    void setHandler(MenuHandler h) { m_handler = std::move(h); }
    bool hasHandler() const { return bool(m_handler); }
    // Hit rectangle in the parent's (menu's) space.
    Rect rect() const;
    bool init() override {
        setAnchorPoint({0.5f, 0.5f});
        return true;
    }

  protected:
    virtual void updateLook() {}
    MenuHandler m_handler;
    bool m_enabled = true;
    bool m_selected = false;
};

// Holds menu items, positioned in its own space (an item at (0, 0) is centred on the menu's
// position). Takes touches at priority kMenuPriority, swallowing: it claims a touch that begins on an
// enabled, visible item of an enabled, visible menu (with every ancestor visible); the item is
// activated when the touch ends on it.
class Menu : public Layer {
  public:
    static constexpr int kMenuPriority = -128;
    static Menu* create();
    static Menu* createWithItem(MenuItem* item);
    static Menu* createWithItems(const std::vector<MenuItem*>& items);
    const char* className() const override { return "Menu"; }
    bool init() override;
    void setEnabled(bool on) { m_enabled = on; }
    bool isEnabled() const { return m_enabled; }
    void registerWithTouchDispatcher() override;
    bool onTouchBegan(Touch& t) override;
    void onTouchMoved(Touch& t) override;
    void onTouchEnded(Touch& t) override;
    void onTouchCancelled(Touch& t) override;
    // Presses `item` (a child of this menu) the way a touch that begins and ends on it does: the
    // same look change and the same activation. False while a finger holds an item of this menu.
    bool pressItem(MenuItem* item);
    // Leaving the stage drops a press in progress, so the menu takes touches again when it returns.
    void onExit() override;
    void describeFields(FieldSink&) const override {}

  private:
    MenuItem* itemAt(Point designPoint) const;
    void finishPress(MenuItem* item, bool endsOnItem);
    bool m_enabled = true;
    Ref<MenuItem> m_selected; // held while pressed, so a handler may remove it
};

// A button of pictures: normal, pressed (shown while the finger is on it) and optional disabled.
class ImageMenuItem : public MenuItem {
  public:
    // Pictures by file name; an empty or missing pressed picture falls back to the normal one.
    static ImageMenuItem* create(const std::string& normal, const std::string& pressed, MenuHandler handler,
                                 const std::string& disabled = {});
    // Pictures from sprites (e.g. frames of the frame cache).
    static ImageMenuItem* createWithSprites(Sprite* normal, Sprite* pressed, Sprite* disabled,
                                            MenuHandler handler);
    const char* className() const override { return "ImageMenuItem"; }
    // The normal picture's name: what the driver's `press` looks for.
    std::string pictureName() const override;
    Sprite* normalImage() const { return m_normal; }
    Sprite* pressedImage() const { return m_pressed; }
    void setOpacity(std::uint8_t o) override;
    void setColor(Color3B c) override;
    bool initWithSprites(Sprite* normal, Sprite* pressed, Sprite* disabled, MenuHandler handler);

  protected:
    void updateLook() override;
    Sprite* m_normal = nullptr; // children of the item
    Sprite* m_pressed = nullptr;
    Sprite* m_disabled = nullptr;
};

// A text button (or, with no handler, a text item used as a read-out). New items take the
// process-wide default font name and size, which the game changes with setDefaultFont*.
class TextMenuItem : public MenuItem {
  public:
    static TextMenuItem* create(const std::string& text, MenuHandler handler = nullptr);
    static void setDefaultFontName(const std::string& name);
    static void setDefaultFontSize(float size);
    static const std::string& defaultFontName();
    static float defaultFontSize();

    const char* className() const override { return "TextMenuItem"; }
    void setString(const std::string& text);
    const std::string& string() const;
    Label* label() const { return m_label; }
    void setColor(Color3B c) override;
    Color3B color() const override;
    void setOpacity(std::uint8_t o) override;
    bool initWithText(const std::string& text, MenuHandler handler);

  protected:
    // Disabled text shows grey.
    void updateLook() override;
    Label* m_label = nullptr; // child of the item
};

// True when `n` and every node above it are visible (a hidden parent hides its items).
bool visibleWithAncestors(const Node* n);
// The visible, enabled item (with a visible, enabled menu and visible ancestors) under `root` whose
// picture (file or frame name) is `picture`; nullptr when none. Its centre on screen, in design units.
MenuItem* findPressableItem(Node* root, const std::string& picture);
Point itemCentreOnScreen(const MenuItem* item);

// --- Keyboard and controller focus ---

// The item a touch could press now: enabled, with a handler, in an enabled running menu, itself
// and every ancestor visible.
bool isFocusable(const MenuItem* item);
// Every focusable item under `root`, in tree order.
std::vector<MenuItem*> focusableItems(Node* root);
// Which of `centres` is nearest to `from` in direction `dir` (Up/Down/Left/Right; design units,
// y up): only points strictly on that side count; those within 45 degrees of the direction win
// over the rest of that side; among equals the distance across the direction weighs twice the
// distance along it. -1 when none lies that way: the focus stops at the edges, it does not wrap.
int nearestInDirection(Point from, KeyAction dir, const std::vector<Point>& centres);
// A node's bounding box on screen, design units.
Rect screenBounds(const Node* node);

// The one focus of the running scene: the item (or a node a layer picks, such as a swipe card)
// that keys and controller buttons act on. It is shown from the first key or button press and
// hidden by the next touch or mouse input; a hidden focus draws nothing and presses nothing.
class MenuFocus {
  public:
    bool isShown() const { return m_shown; }
    // Shows the focus; a focus that is not valid under `root` moves to the default first.
    void show(Node* root);
    void hide() { m_shown = false; }
    // Forgets the focused node (the scene manager's set-up and shut-down).
    void clear();
    // The focused node (an item or a layer's pick) while shown, else nullptr.
    Node* node() const { return m_shown ? m_node.get() : nullptr; }
    // The focused item while shown, else nullptr (also nullptr while a layer's pick is focused).
    MenuItem* item() const;
    // Focuses an item, or a node of a layer's own (the layer then presses it on Return itself).
    void focus(Node* node) { m_node = node; }
    // A toggle drawn as two twins of which one shows at a time: when either holds the focus,
    // the focus goes to the one that shows now (`a` when `aShows`), rather than to the default.
    void followToggle(Node* a, Node* b, bool aShows);
    // Moves to the nearest focusable item under `root` in `dir`; stays at the edge. True if it moved.
    bool move(Node* root, KeyAction dir);
    // Presses the focused item through its menu (Menu::pressItem). False when nothing was pressed.
    bool press();
    // A focused node that left `root`, or an item that can no longer be pressed, gives way to the
    // default: the topmost key-taking layer's Layer::defaultFocus, else the first focusable item.
    void validate(Node* root);
    // One step of the stick: a direction when it crosses out of the middle, None otherwise.
    KeyAction stickStep(float x, float y);
    // The ring around the focused node, drawn over the scene.
    void draw(DrawContext& ctx, std::uint64_t frame) const;
    // What the dump shows: the focused node's picture (an item's normal picture, a text item's
    // text), "" for a node without one; only meaningful while shown.
    std::string pictureName() const;

  private:
    bool isValid(Node* root) const;
    Ref<Node> m_node;
    bool m_shown = false;
    KeyAction m_stickHeld = KeyAction::None;
};

} // namespace df
