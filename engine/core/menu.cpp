/*
 * Runs menu buttons and routes touches to them. A touch claimed in onTouchBegan selects an item,
 * moves carry the selection along, and the end of the touch passes through finishPress, which
 * pressItem shares, to the item's handler. m_selected links these calls: while it is set, the menu
 * refuses another touch or press. Items keep their enabled and selected flags in the base class
 * and call updateLook when these are set, where picture and text items adjust what they show.
 */
#include "engine/core/menu.hpp"
#include "engine/core/renderer.hpp"
#include "engine/core/scene_manager.hpp"
#include <algorithm>
#include <cmath>

namespace df {

// Walks up to the root and stops at the first hidden node. A null node counts as visible, since
// the loop never runs.
bool visibleWithAncestors(const Node* n) {
    for (; n; n = n->parent()) {
        if (!n->isVisible())
            return false;
    }
    return true;
}

// --- MenuItem ---

void MenuItem::setEnabled(bool on) {
    if (m_enabled == on)
        return;
    m_enabled = on;
    updateLook();
}

void MenuItem::selected() {
    m_selected = true;
    updateLook();
}

void MenuItem::unselected() {
    m_selected = false;
    updateLook();
}

void MenuItem::activate() {
    if (!m_enabled || !m_handler)
        return;
    // The handler may remove this item (or its whole scene): keep both alive until it returns.
    Ref<MenuItem> keep(this);
    // Runs a copy, because the handler may call setHandler on this item, which would destroy the
    // function while it is executing.
    MenuHandler handler = m_handler;
    handler(this);
}

Rect MenuItem::rect() const {
    // The position marks the anchor point, so the box starts anchor times size before it: a 100 by
    // 40 item at (0, 0) with anchor 0.5 spans -50 to 50 across and -20 to 20 up.
    return Rect(m_position.x - m_contentSize.width * m_anchor.x,
                m_position.y - m_contentSize.height * m_anchor.y, m_contentSize.width, m_contentSize.height);
}

// --- Menu ---

Menu* Menu::create() {
    return createNode<Menu>();
}

Menu* Menu::createWithItem(MenuItem* item) {
    Menu* m = create();
    if (m && item)
        m->addChild(item);
    return m;
}

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    Menu* m = create();
    if (!m)
        return nullptr;
    for (MenuItem* i : items) {
        if (i)
            m->addChild(i);
    }
    return m;
}

bool Menu::init() {
    if (!Layer::init())
        return false;
    // Item positions count from the middle of the screen: with a 480 by 320 design size, an item
    // at (0, 100) is centred at (240, 260).
    const Size win = SceneManager::instance().winSize();
    setPosition(win.width / 2, win.height / 2);
    setTouchEnabled(true);
    return true;
}

void Menu::registerWithTouchDispatcher() {
    SceneManager::instance().touchDispatcher().addTargetedHandler(this, kMenuPriority, true);
}

MenuItem* Menu::itemAt(Point designPoint) const {
    const auto& kids = children();
    // Topmost first: that is the item the finger lands on.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        // Hidden and disabled items are passed over rather than blocking, so a touch can reach an
        // enabled item beneath them.
        if (!item || !item->isVisible() || !item->isEnabled())
            continue;
        const Point local = item->convertToNodeSpace(designPoint);
        const Size s = item->contentSize();
        if (Rect(0, 0, s.width, s.height).containsPoint(local))
            return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch& t) {
    if (!m_enabled || !m_running || m_selected || !visibleWithAncestors(this))
        return false;
    MenuItem* item = itemAt(t.location);
    if (!item)
        return false;
    m_selected = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch& t) {
    // Null when the finger is off every item or the menu was disabled during the press. The
    // selection is then dropped, but sliding back onto an item selects it again.
    MenuItem* item = m_enabled ? itemAt(t.location) : nullptr;
    if (item == m_selected.get())
        return;
    if (m_selected)
        m_selected->unselected();
    m_selected = item;
    if (item)
        item->selected();
}

void Menu::onTouchEnded(Touch& t) {
    // Takes the reference out first: the item stays alive to the end of this method, and the menu
    // is already free for a new press while the handler runs.
    Ref<MenuItem> item = std::move(m_selected);
    m_selected.reset();
    if (!item)
        return;
    finishPress(item.get(), itemAt(t.location) == item.get());
}

void Menu::finishPress(MenuItem* item, bool endsOnItem) {
    // Comes before the checks, so the pressed look ends even when the press does not count.
    item->unselected();
    // Activates only when the press ends on the item, and only if it still belongs to this menu.
    if (m_enabled && item->parent() == this && endsOnItem && visibleWithAncestors(this)) {
        Ref<Menu> keep(this);
        item->activate();
    }
}

bool Menu::pressItem(MenuItem* item) {
    if (!item || m_selected || !m_enabled || !m_running || item->parent() != this ||
        !visibleWithAncestors(this))
        return false;
    Ref<MenuItem> keep(item);
    item->selected();
    // A hidden or disabled item gets the look change but no activation, and the result is still
    // true.
    finishPress(item, item->isVisible() && item->isEnabled());
    return true;
}

void Menu::onTouchCancelled(Touch&) {
    if (m_selected)
        m_selected->unselected();
    m_selected.reset();
}

void Menu::onExit() {
    if (m_selected)
        m_selected->unselected();
    m_selected.reset();
    Layer::onExit();
}

// --- ImageMenuItem ---

ImageMenuItem* ImageMenuItem::create(const std::string& normal, const std::string& pressed,
                                     MenuHandler handler, const std::string& disabled) {
    Sprite* n = Sprite::create(normal);
    // The pressed state gets a sprite of its own even when it shares the normal picture, because
    // each sprite is attached to the item as a separate child.
    Sprite* p = (pressed.empty() || pressed == normal) ? Sprite::create(normal) : Sprite::create(pressed);
    if (!p->texture())
        p = Sprite::create(normal);
    Sprite* d = disabled.empty() ? nullptr : Sprite::create(disabled);
    return createWithSprites(n, p, d, std::move(handler));
}

ImageMenuItem* ImageMenuItem::createWithSprites(Sprite* normal, Sprite* pressed, Sprite* disabled,
                                                MenuHandler handler) {
    auto* item = new ImageMenuItem();
    if (!item->initWithSprites(normal, pressed, disabled, std::move(handler))) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool ImageMenuItem::initWithSprites(Sprite* normal, Sprite* pressed, Sprite* disabled, MenuHandler handler) {
    if (!MenuItem::init())
        return false;
    m_handler = std::move(handler);
    // Anchor and position at zero line the pictures up on the item's lower left corner, so
    // swapping them does not shift the button.
    auto attach = [this](Sprite* s) {
        if (!s)
            return;
        s->setAnchorPoint({0, 0});
        s->setPosition(0, 0);
        addChild(s);
    };
    m_normal = normal;
    m_pressed = pressed;
    m_disabled = disabled;
    attach(m_normal);
    attach(m_pressed);
    attach(m_disabled);
    // The hit area is the normal picture's size, whichever picture is showing.
    if (m_normal)
        setContentSize(m_normal->contentSize());
    updateLook();
    return true;
}

std::string ImageMenuItem::pictureName() const {
    return m_normal ? m_normal->pictureName() : std::string();
}

void ImageMenuItem::setOpacity(std::uint8_t o) {
    MenuItem::setOpacity(o);
    // Hidden pictures are changed too, so that they match when updateLook swaps them in.
    for (Sprite* s : {m_normal, m_pressed, m_disabled}) {
        if (s)
            s->setOpacity(o);
    }
}

void ImageMenuItem::setColor(Color3B c) {
    MenuItem::setColor(c);
    for (Sprite* s : {m_normal, m_pressed, m_disabled}) {
        if (s)
            s->setColor(c);
    }
}

// Disabled wins over pressed, and a state without its own picture shows the normal one. Comparing
// pointers then leaves just the chosen sprite visible.
void ImageMenuItem::updateLook() {
    Sprite* shown = m_normal;
    if (!m_enabled && m_disabled)
        shown = m_disabled;
    else if (m_enabled && m_selected && m_pressed)
        shown = m_pressed;
    for (Sprite* s : {m_normal, m_pressed, m_disabled}) {
        if (s)
            s->setVisible(s == shown);
    }
}

// --- TextMenuItem ---

namespace {
// A static inside a function is built on first use, so the default is ready even for a caller that
// runs during static initialization.
std::string& defaultFont() {
    static std::string name = "DejaVu Sans"; // the font a plain Label draws with
    return name;
}
float& defaultSize() {
    static float size = 32;
    return size;
}
constexpr Color3B kDisabledText{126, 126, 126};
} // namespace

void TextMenuItem::setDefaultFontName(const std::string& name) {
    defaultFont() = name;
}
void TextMenuItem::setDefaultFontSize(float size) {
    defaultSize() = size;
}
const std::string& TextMenuItem::defaultFontName() {
    return defaultFont();
}
float TextMenuItem::defaultFontSize() {
    return defaultSize();
}

TextMenuItem* TextMenuItem::create(const std::string& text, MenuHandler handler) {
    auto* item = new TextMenuItem();
    if (!item->initWithText(text, std::move(handler))) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool TextMenuItem::initWithText(const std::string& text, MenuHandler handler) {
    if (!MenuItem::init())
        return false;
    m_handler = std::move(handler);
    // The label copies these options, so a later change of the defaults leaves existing items as
    // they are.
    m_label = Label::create(LabelOptions{.text = text, .font = defaultFont(), .size = defaultSize()});
    if (!m_label)
        return false;
    m_label->setAnchorPoint({0, 0});
    m_label->setPosition(0, 0);
    addChild(m_label);
    setContentSize(m_label->contentSize());
    return true;
}

void TextMenuItem::setString(const std::string& text) {
    if (!m_label)
        return;
    m_label->setString(text);
    // Keeps the hit area in step with the text. With the centre anchor set in MenuItem::init, a
    // longer text grows equally to both sides.
    setContentSize(m_label->contentSize());
}

const std::string& TextMenuItem::string() const {
    // The result is a reference, so the case without a label needs a string that outlives the
    // call.
    static const std::string empty;
    return m_label ? m_label->string() : empty;
}

void TextMenuItem::setColor(Color3B c) {
    MenuItem::setColor(c);
    // While disabled, the label stays grey, and updateLook applies the new colour once the item is
    // enabled again.
    if (m_label && m_enabled)
        m_label->setColor(c);
}

Color3B TextMenuItem::color() const {
    return m_color;
}

// Depends on the enabled flag alone, so a text item looks the same while pressed.
void TextMenuItem::updateLook() {
    if (m_label)
        m_label->setColor(m_enabled ? m_color : kDisabledText);
}

void TextMenuItem::setOpacity(std::uint8_t o) {
    MenuItem::setOpacity(o);
    if (m_label)
        m_label->setOpacity(o);
}

} // namespace df
