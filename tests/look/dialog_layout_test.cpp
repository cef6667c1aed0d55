// No two things a dialog shows sit on each other, and the revive and refill offers show the coins
// the player has. Rectangles are where each item's ink is on the screen.
#include "engine/core/menu.hpp"
#include "src/menus/main_menu.hpp"
#include "src/menus/quit_confirm_layer.hpp"
#include "src/menus/scheme_select_layer.hpp"
#include "src/play/game_over_card.hpp"
#include "src/play/level_end_dialogs.hpp"
#include "src/play/pause_menu.hpp"
#include "src/play/revive_dialogs.hpp"
#include "src/state/game_state.hpp"
#include "src/widgets/number_display.hpp"
#include "tests/support/test_support.hpp"
#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// The name is the picture's, used in failure messages and to find a button by its picture.
struct Item {
    std::string name;
    df::Rect box; // screen units, origin bottom left
};

// The comparisons are strict, so boxes that only share an edge do not overlap: 0 to 10 and 10 to
// 20 pass, because 10 < 10 is false.
bool overlaps(const df::Rect& a, const df::Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// The part of a pack picture that holds ink, in its own units (origin bottom left); the whole
// picture when it cannot be read.
df::Rect inkOf(const std::string& picture, df::Size size) {
    // Kept for the whole run and keyed by the picture alone, so the size given with the first
    // request decides the fallback box for that picture.
    static std::map<std::string, df::Rect> cache;
    if (auto it = cache.find(picture); it != cache.end())
        return it->second;
    df::Rect ink(0, 0, size.width, size.height);
    if (SDL_Surface* loaded = IMG_Load((dftest::assetsDir() + "/" + picture).c_str())) {
        // In this format alpha is the fourth byte of each pixel on every platform, which the + 3
        // below relies on. Rows are stepped by pitch, since a row may be longer than 4 * w bytes.
        if (SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0)) {
            // The limits start inside out, so the first pixel with alpha above 24 sets all four.
            // If x1 is still -1 afterwards, the picture has no such pixel and the whole-picture
            // box stands.
            int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
            for (int y = 0; y < s->h; ++y)
                for (int x = 0; x < s->w; ++x)
                    if (static_cast<const uint8_t*>(s->pixels)[y * s->pitch + 4 * x + 3] > 24) {
                        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y),
                        y1 = std::max(y1, y);
                    }
            // Surface rows count from the top, the box from the bottom. In a picture 100 high with
            // ink in rows 10 to 29, the box starts at 100 - 1 - 29 = 70 and is 20 high, ending at
            // 90.
            if (x1 >= 0)
                ink = df::Rect(float(x0), float(s->h - 1 - y1), float(x1 - x0 + 1), float(y1 - y0 + 1));
            SDL_FreeSurface(s);
        }
        SDL_FreeSurface(loaded);
    }
    // The fallback is stored too, so an unreadable picture is not loaded again.
    cache[picture] = ink;
    return ink;
}

// Where a node's ink is on the screen (its parent at `offset`); scale 1 and unmirrored.
df::Rect inkOnScreen(const df::Node* n, df::Point offset) {
    // The ink box is relative to the picture's lower left corner, so the three origins add up: a
    // node at 100 in a parent at 50 with ink from 5 starts at 155. The ink's size is taken
    // unscaled, hence the limit to scale 1.
    const df::Rect b = n->boundingBox();
    const df::Rect ink = inkOf(n->pictureName(), n->contentSize());
    return df::Rect(b.minX() + offset.x + ink.minX(), b.minY() + offset.y + ink.minY(), ink.size.width,
                    ink.size.height);
}

// The dialog's pictures, buttons and numbers, less the shade and the panel they sit on; a coin
// number and the plate it sits on count as one item.
std::vector<Item> itemsOf(df::Node* dialog) {
    // Everything else lies on these backgrounds by design, so counting them would make each item
    // overlap its panel. A dialog with a new background picture needs it added here.
    static const char* const kPanels[] = {"gamemenu/dialogbg.png", "gamemenu/d.png",
                                          "gamemenu/shop_br.png",  "gamemenu/sffhzcd.png",
                                          "gamemenu/resultbg.png", "mainmenu/quitask.png"};
    std::vector<Item> out;
    for (df::Node* child : dialog->children()) {
        const std::string name = child->pictureName(), cls = child->className();
        if (!child->isVisible() || cls == "ColorLayer" || cls == "CFontNumber" ||
            std::find(std::begin(kPanels), std::end(kPanels), name) != std::end(kPanels))
            continue;
        // A menu is only a container: its items are measured instead, with the menu's position as
        // their offset. Nothing deeper than this is visited.
        if (auto* menu = dynamic_cast<df::Menu*>(child)) {
            for (df::Node* item : menu->children())
                out.push_back({item->pictureName(), inkOnScreen(item, menu->position())});
            continue;
        }
        // inkOnScreen ignores scale, so a scaled child is measured by its bounding box,
        // transparent margin included.
        if (child->scale() != 1) // the coin plate: shown at half size, whole
            out.push_back({name, child->boundingBox()});
        else
            out.push_back({name, inkOnScreen(child, {})});
    }
    return out;
}

// Reads the number back from what is drawn, not from a stored value. The map sorts the visible
// digits from left to right, and each digit is its texture's left edge divided by the digit width:
// with a width of 20, an edge at 140 is a 7.
std::string shownDigits(const NumberDisplay* n) {
    std::map<float, int> byX;
    for (df::Sprite* s : n->digitSprites)
        if (s && s->isVisible())
            byX[s->x()] = int(s->textureRect().origin.x) / n->digitWidth;
    std::string out;
    for (auto& [x, d] : byX)
        out += char('0' + d);
    return out;
}

class DialogLayout : public dftest::EngineFixture {};

} // namespace

TEST_F(DialogLayout, NoTwoItemsOfADialogOverlap) {
    struct Case {
        const char* name;
        // A function, so that each dialog is built only when its turn comes.
        std::function<df::Node*()> make;
    };
    GameState& state = testState();
    // Declared outside the lambda so that the menu outlives the call that makes it and still
    // exists while the quit question is shown and measured.
    df::Ref<MainMenu> menuUnder; // what the quit question stands over
    const Case cases[] = {
        {"level cleared", [&] { return LevelClearedDialog::create(state, nullptr); }},
        {"all cleared", [&] { return AllClearedDialog::create(state, nullptr); }},
        {"pause", [] { return PauseMenu::create(testState(), nullptr); }},
        {"leave", [] { return LeaveConfirm::create(testState(), nullptr, nullptr); }},
        {"revive", [&] { return ReviveDialog::create(state, nullptr); }},
        {"refill speed", [&] { return RefillDialog::create(state, 1, nullptr); }},
        {"refill growth", [&] { return RefillDialog::create(state, 2, nullptr); }},
        {"refill invincibility", [&] { return RefillDialog::create(state, 3, nullptr); }},
        {"controls", [&] { return SchemeSelectLayer::create(state, nullptr); }},
        {"game over",
         [&] { return GameOverCardLayer::create(state, nullptr, 123456, {.best = 9999999, .place = 10}); }},
        {"quit question",
         [&] {
             menuUnder = MainMenu::create(state);
             return QuitConfirmLayer::create(*menuUnder);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        df::Node* dialog = c.make();
        ASSERT_NE(dialog, nullptr);
        runLayer(dialog);
        // Measured some frames after the start, so that movement during the opening is not what
        // gets compared.
        frames(30);
        const std::vector<Item> items = itemsOf(dialog);
        // With fewer than two items the pair loop would compare nothing and the case would pass
        // without testing anything.
        EXPECT_GE(items.size(), 2u);
        for (size_t i = 0; i < items.size(); ++i) {
            const df::Rect& b = items[i].box;
            EXPECT_TRUE(b.minX() >= 0 && b.minY() >= 0 && b.maxX() <= 800 && b.maxY() <= 480)
                << items[i].name << " leaves the screen";
            // Starting at i + 1 checks each pair once and never an item against itself.
            for (size_t j = i + 1; j < items.size(); ++j)
                EXPECT_FALSE(overlaps(b, items[j].box)) << items[i].name << " / " << items[j].name;
        }
        EXPECT_TRUE(missing().empty());
    }
}

TEST_F(DialogLayout, ReviveAndRefillShowTheCoinsThePlayerHas) {
    // Zero must show as a single 0 and not as nothing, 20 must keep its last zero, and the four
    // different digits of 7345 reveal a wrong order.
    for (int coins : {0, 20, 7345}) {
        // Skill 0 stands for the revive offer, 1 to 3 for the refill offers.
        for (int skill = 0; skill <= 3; ++skill) {
            SCOPED_TRACE(::testing::Message() << coins << " coins, " << (skill ? "refill" : "revive"));
            // Set before the dialog is created, so it holds even if the number is read at
            // creation.
            testState().coins = coins;
            df::Node* dialog = skill
                                   ? static_cast<df::Node*>(RefillDialog::create(testState(), skill, nullptr))
                                   : static_cast<df::Node*>(ReviveDialog::create(testState(), nullptr));
            runLayer(dialog);
            frames(1);
            std::vector<NumberDisplay*> numbers;
            for (df::Node* c : dialog->children())
                if (auto* n = dynamic_cast<NumberDisplay*>(c))
                    numbers.push_back(n);
            // Exactly one number is required, so numbers[0] can only be the coins; a dialog that
            // gains a second number needs another way to pick it.
            ASSERT_EQ(numbers.size(), 1u);
            EXPECT_EQ(shownDigits(numbers[0]), std::to_string(coins));
        }
    }
}

TEST_F(DialogLayout, OfferButtonsAreCentred) {
    for (int skill = 0; skill <= 1; ++skill) {
        SCOPED_TRACE(skill ? "refill" : "revive");
        df::Node* dialog = skill ? static_cast<df::Node*>(RefillDialog::create(testState(), skill, nullptr))
                                 : static_cast<df::Node*>(ReviveDialog::create(testState(), nullptr));
        runLayer(dialog);
        // Without this flag, a dialog lacking the button would pass, as the check inside the loop
        // would not run.
        bool found = false;
        for (const Item& it : itemsOf(dialog))
            if (it.name == "mainmenu/next0.png") {
                found = true;
                // It is the ink that must be centred on the 800 wide screen, not the picture: ink
                // from 300 to 500 gives 300 + 200 / 2 = 400. Uneven transparent margins therefore
                // do not count.
                EXPECT_FLOAT_EQ(it.box.minX() + it.box.size.width / 2, 400.f);
            }
        EXPECT_TRUE(found);
    }
}
