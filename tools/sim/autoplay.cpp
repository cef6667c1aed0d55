// The autoplay bot: sets each level up as the level selection would, then plays it through input
// alone (touch target, joystick drags or tilt) and reports the outcome as one JSON line.
#include "tools/sim/autoplay.hpp"
#include "engine/core/menu.hpp"
#include "engine/core/rand48.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/core/utf8_path.hpp"
#include "engine/headless/headless_backend.hpp"
#include "src/fish/fish_sprite.hpp"
#include "src/menus/loading_layer.hpp"
#include "src/play/floating_score_text.hpp"
#include "src/play/game_layer.hpp"
#include "src/replay/replay_session.hpp"
#include "src/state/saved_state.hpp"
#include "src/state/state_fields.hpp"
#include "tools/sim/replays.hpp"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSteerFinger = 1;
constexpr int kButtonFinger = 2;

struct LevelResult {
    int level = 0;
    bool cleared = false;
    long ticks = 0;
    int score = 0;
    int livesLost = 0;
    int eatenBySize[4] = {0, 0, 0, 0};
    int maxEnemies = 0;
};

// Screen rectangles of the visible menu items, so the steering finger never lands on a button.
void collectButtonRects(df::Node* node, std::vector<df::Rect>& out) {
    if (!node || !node->isVisible())
        return;
    if (auto* item = dynamic_cast<df::MenuItem*>(node)) {
        if (df::Node* menu = item->parent()) {
            df::Rect r = item->rect();
            df::Point a = menu->convertToWorldSpace(r.origin);
            df::Point b = menu->convertToWorldSpace({r.maxX(), r.maxY()});
            const float margin = 14;
            out.push_back(df::Rect(std::min(a.x, b.x) - margin, std::min(a.y, b.y) - margin,
                                   std::fabs(b.x - a.x) + 2 * margin, std::fabs(b.y - a.y) + 2 * margin));
        }
    }
    for (df::Node* child : node->children())
        collectButtonRects(child, out);
}

bool onButton(const std::vector<df::Rect>& rects, df::Point p) {
    for (const df::Rect& r : rects)
        if (r.containsPoint(p))
            return true;
    return false;
}

float radiusOf(const df::Node* n) {
    const df::Size s = n->contentSize();
    return std::max(s.width * std::fabs(n->scaleX()), s.height * std::fabs(n->scaleY())) / 2;
}

// The options' scheme as the state numbers it; touch for a name the table does not hold.
int schemeOf(const AutoplayOptions& o) {
    const int scheme = valueNamed(kSchemeNames, o.scheme);
    return scheme > 0 ? scheme : 1;
}

class Bot {
  public:
    Bot(const AutoplayOptions& o, GameLayer* layer) : m_layer(layer) {
        collectButtonRects(df::engine().runningScene(), m_buttons);
        m_scheme = schemeOf(o);
    }

    // Called every second frame, before the frame that runs the play tick.
    void act() {
        GameLayer* gl = m_layer;
        if (!gl->player)
            return;
        if (m_buttonDown) {
            df::engine().queueTouch(df::TouchPhase::Ended, kButtonFinger, m_buttonAt);
            m_buttonDown = false;
        }
        if (followTutorial())
            return;
        steer(chooseHeading());
    }

    void release() {
        if (m_fingerDown)
            df::engine().queueTouch(df::TouchPhase::Ended, kSteerFinger, m_fingerAt);
        if (m_buttonDown)
            df::engine().queueTouch(df::TouchPhase::Ended, kButtonFinger, m_buttonAt);
        m_fingerDown = m_buttonDown = false;
    }

  private:
    // The tutorial's hand points at the skill button of its step: press it.
    bool followTutorial() {
        GameLayer* gl = m_layer;
        if (!gl->tutorialHand.isPointing())
            return false;
        df::ImageMenuItem* button = gl->tutorialStep == 2   ? gl->hud.skillButton1.get()
                                    : gl->tutorialStep == 3 ? gl->hud.skillButton2.get()
                                    : gl->tutorialStep == 4 ? gl->hud.skillButton3.get()
                                                            : nullptr;
        if (button && button->isEnabled())
            tapButton(button);
        return false; // keep swimming while the hand shows
    }

    void tapButton(df::MenuItem* button) {
        if (m_buttonDown || !button || !button->isEnabled() || !button->isVisible())
            return;
        m_buttonAt = df::itemCentreOnScreen(button);
        df::engine().queueTouch(df::TouchPhase::Began, kButtonFinger, m_buttonAt);
        m_buttonDown = true;
    }

    // Long as the bot's one decision read top to bottom (gather, pick prey, flee, keep off the edges);
    // the seeded runs rest on its arithmetic, so it stays in this order in one place.
    // A unit heading in world space: toward the best prey, away from what can swallow the player.
    df::Point chooseHeading() {
        GameLayer* gl = m_layer;
        const df::Point p = gl->player->position();
        const int stage = gl->state().currentSizeStage();
        const float myRadius = radiusOf(gl->player);
        const float W = gl->worldSize.width, H = gl->worldSize.height;
        const bool safe = gl->invincible;

        struct Threat {
            df::Point at;
            float reach;
            float speed;
        };
        std::vector<Threat> threats;
        std::vector<std::pair<df::Point, float>> prey; // position, bonus (lower cost)
        for (int i = 0; i < gl->enemyList->count(); ++i) {
            auto* e = gl->enemyList->atAs<FishSprite>(i);
            if (!e)
                continue;
            const df::Point at = e->position();
            if (e->sizeClass > stage) {
                if (!safe && e->scale() > 0.05f)
                    threats.push_back({at, radiusOf(e) + myRadius, e->speed});
            } else if (!e->untouchable && at.x > 0 && at.x < W && at.y > 0 && at.y < H) {
                prey.push_back({at, -70.f * float(e->sizeClass - 1)});
            }
        }
        if (gl->mineList && !safe)
            for (int i = 0; i < gl->mineList->count(); ++i)
                if (auto* m = static_cast<df::Node*>(gl->mineList->at(i)))
                    threats.push_back({m->position(), radiusOf(m) + myRadius, 0});
        if (gl->bubbleList)
            for (int i = 0; i < gl->bubbleList->count(); ++i)
                if (auto* b = static_cast<df::Node*>(gl->bubbleList->at(i))) {
                    const df::Point at = b->position();
                    if (at.y > 20 && at.y < H - 20 && at.x > 0 && at.x < W)
                        prey.push_back({at, -60.f});
                }

        // Danger near a point: how deep it lies inside some threat's reach (plus a margin).
        auto dangerAt = [&](df::Point q, float margin) {
            float worst = 0;
            for (const Threat& t : threats) {
                const float d = df::distance(q, t.at) - t.reach - margin - t.speed * 4;
                if (d < 0)
                    worst = std::max(worst, -d);
            }
            return worst;
        };

        df::Point goal;
        bool haveGoal = false;
        float best = 1e9f;
        for (const auto& [at, bonus] : prey) {
            float cost = df::distance(p, at) + bonus + 15 * dangerAt(at, 50);
            const df::Point mid = (p + at) * 0.5f;
            cost += 4 * dangerAt(mid, 30);
            if (cost < best) {
                best = cost;
                goal = at;
                haveGoal = true;
            }
        }

        df::Point heading;
        if (haveGoal) {
            heading = df::normalize(goal - p);
        } else {
            // Nothing to eat: cruise slowly around the middle of the world, where schools cross.
            m_wanderPhase += 0.02f;
            const df::Point centre(W / 2 + std::cos(m_wanderPhase) * W / 4,
                                   H / 2 + std::sin(m_wanderPhase) * H / 4);
            heading = df::normalize(centre - p) * 0.6f;
        }
        m_urgent = false;
        for (const Threat& t : threats) {
            const float d = df::distance(p, t.at);
            const float range = t.reach + 130 + t.speed * 8;
            if (d < range) {
                const float w = 4.0f * (range - d) / range + (d < t.reach + 50 ? 4.0f : 0.0f);
                df::Point away = d > 0.01f ? df::normalize(p - t.at) : df::Point(0, 1);
                heading = heading + away * w;
                if (d < t.reach + 40 + t.speed * 3)
                    m_urgent = true;
            }
        }
        // Corners trap a fleeing fish: lean back toward open water near the edges.
        const float edge = 70;
        if (p.x < edge)
            heading.x += (edge - p.x) / edge;
        if (p.x > W - edge)
            heading.x -= (p.x - (W - edge)) / edge;
        if (p.y < edge)
            heading.y += (edge - p.y) / edge;
        if (p.y > H - edge)
            heading.y -= (p.y - (H - edge)) / edge;

        if (m_urgent)
            useEscapeSkill();
        m_goal = goal;
        m_haveGoal = haveGoal;
        return heading;
    }

    void useEscapeSkill() {
        GameLayer* gl = m_layer;
        if (gl->invincible || gl->playerDying)
            return;
        if (gl->state().invincibilitySkillUses > 0 && gl->hud.skillButton3 &&
            gl->hud.skillButton3->isEnabled())
            tapButton(gl->hud.skillButton3);
        else if (gl->state().speedSkillUses > 0 && gl->skills.speedTicks == 0 && gl->hud.skillButton1 &&
                 gl->hud.skillButton1->isEnabled())
            tapButton(gl->hud.skillButton1);
    }

    df::Point worldToScreen(df::Point w) const {
        const df::Point origin = m_layer->world ? m_layer->world->position() : df::Point();
        return w + origin;
    }

    df::Point clampToScreen(df::Point s) const {
        s.x = std::clamp(s.x, 4.f, 796.f);
        s.y = std::clamp(s.y, 4.f, 476.f);
        return s;
    }

    // Moves a point off the buttons, toward the screen's middle.
    df::Point offButtons(df::Point s) const {
        for (int i = 0; i < 40 && onButton(m_buttons, s); ++i)
            s = s + df::normalize(df::Point(400, 240) - s) * 12;
        return s;
    }

    void steer(df::Point heading) {
        GameLayer* gl = m_layer;
        const float len = df::length(heading);
        const df::Point dir = len > 0.001f ? heading * (1 / len) : df::Point();
        switch (m_scheme) {
        case 1: {
            const df::Point p = gl->player->position();
            df::Point target = p + dir * 120;
            // Close to prey and out of danger: aim at it exactly rather than past it.
            if (m_haveGoal && !m_urgent && df::distance(p, m_goal) < 120 && len > 0.9f)
                target = m_goal;
            if (len < 0.001f)
                target = p;
            // A target on a button would press it: come closer along the same heading instead.
            df::Point s = clampToScreen(worldToScreen(target));
            for (float k = 0.8f; onButton(m_buttons, s) && k > 0.05f; k -= 0.15f)
                s = clampToScreen(worldToScreen(p + (target - p) * k));
            fingerTo(offButtons(s));
            break;
        }
        case 2: {
            const df::Point base = offButtons(df::Point(160, 140));
            if (!m_fingerDown) {
                fingerTo(base);
                break;
            }
            df::Point knob = len < 0.001f ? base : base + dir * 50;
            // The stick moves only with at least one unit sideways.
            if (len >= 0.001f && std::fabs(dir.x * 50) < 1.5f)
                knob.x = base.x + (dir.x >= 0 ? 1.5f : -1.5f);
            fingerTo(knob);
            break;
        }
        default: {
            const float k = len < 0.001f ? 0 : std::min(1.0f, len) * 0.45f;
            df::engine().queueAccelerometer(dir.x * k, dir.y * k, 0);
            break;
        }
        }
    }

    void fingerTo(df::Point s) {
        if (!m_fingerDown) {
            df::engine().queueTouch(df::TouchPhase::Began, kSteerFinger, s);
            m_fingerDown = true;
        } else {
            df::engine().queueTouch(df::TouchPhase::Moved, kSteerFinger, s);
        }
        m_fingerAt = s;
    }

    GameLayer* m_layer;
    std::vector<df::Rect> m_buttons;
    int m_scheme = 1;
    bool m_fingerDown = false, m_buttonDown = false;
    df::Point m_fingerAt, m_buttonAt;
    df::Point m_goal;
    bool m_haveGoal = false, m_urgent = false;
    float m_wanderPhase = 0;
};

bool hasDialog(const char* className) {
    df::Scene* scene = df::engine().runningScene();
    if (!scene)
        return false;
    const auto& kids = scene->children();
    for (std::size_t i = 1; i < kids.size(); ++i)
        if (std::string(kids[i]->className()) == className)
            return true;
    return false;
}

// Debug aid: what stood nearest when a life was lost.
void reportLoss(GameLayer* gl, long frame, df::Point p) {
    float best = 1e9f, mine = 1e9f;
    const FishSprite* killer = nullptr;
    for (int i = 0; i < gl->enemyList->count(); ++i) {
        auto* e = gl->enemyList->atAs<FishSprite>(i);
        if (e->sizeClass <= gl->state().currentSizeStage())
            continue;
        const float d = df::distance(e->position(), p);
        if (d < best)
            best = d, killer = e;
    }
    if (gl->mineList)
        for (int i = 0; i < gl->mineList->count(); ++i)
            mine = std::min(mine, df::distance(static_cast<df::Node*>(gl->mineList->at(i))->position(), p));
    std::fprintf(stderr,
                 "loss at frame %ld stage %d player (%.0f,%.0f): bigger fish d=%.0f size %d speed %.0f state "
                 "%d; mine d=%.0f\n",
                 frame, gl->state().currentSizeStage(), p.x, p.y, best, killer ? killer->sizeClass : 0,
                 killer ? killer->speed : 0, killer ? killer->state : -1, mine);
}

// A pause with no dialog on top: for the bot only the level end does that.
bool onlyThePlayLayer() {
    df::Scene* scene = df::engine().runningScene();
    return scene && scene->children().size() == 1;
}

// What the selection screens leave behind before the loading screen starts a level.
void setUpLevel(const AutoplayOptions& o, GameState& state, int lv) {
    state.shengHuaCampaign = valueNamed(kCampaignNames, o.campaign) == 1 ? 1 : 0;
    state.controlScheme = schemeOf(o);
    state.playerFish = 1;
    state.seaArea = (lv - 1) / 10 + 1;
    saved::normalUnlocked.load(state);
    saved::shengHuaUnlocked.load(state);
    // The selection offers only unlocked levels: a later level in a run implies its unlock.
    if (state.currentUnlocked() < lv) {
        state.currentUnlocked() = lv;
        saved::currentUnlocked(state).put(state);
    }
    state.currentLevel() = lv;
    // Each level is judged on its own: a fresh game of three lives, three uses of each skill, no score.
    state.lives = 3;
    state.score = 0;
    state.speedSkillUses = state.growthSkillUses = state.invincibilitySkillUses = 3;
    state.normalSizeStage = state.shengHuaSizeStage = 1;
    for (const SavedInt& s : {saved::lives, saved::speedSkillUses, saved::growthSkillUses,
                              saved::invincibilitySkillUses, saved::currentSizeStage(state)})
        s.put(state);
    df::engine().settings().flush();
    df::engine().replaceSceneNow(LoadingLayer::scene(state, LoadingDestination::Play));
}

LevelResult playLevel(const AutoplayOptions& o, GameState& state, df::HeadlessBackend& backend, int lv,
                      long maxFrames) {
    LevelResult r;
    r.level = lv;
    // Unsigned: it wraps the same way for every seed on every platform (seedRand48 keeps 32 bits).
    df::seedRand48(std::int64_t(std::uint64_t(o.seed) * 1000u + std::uint64_t(lv)));
    setUpLevel(o, state, lv);

    GameLayer* gl = nullptr;
    for (int i = 0; i < 400 && !(gl = runningPlayLayer()); ++i)
        backend.frames(1);
    if (!gl)
        return r;
    df::Ref<GameLayer> hold(gl);

    Bot bot(o, gl);
    std::set<std::uint64_t> textsSeen;
    int lives = state.lives;
    df::Point playerWas;
    for (long frame = 0; frame < maxFrames; ++frame) {
        if (frame % 2 == 0)
            bot.act();
        backend.frames(1);
        if (runningPlayLayer() != gl)
            break;
        const df::Point lastPos = playerWas;
        if (gl->player && !gl->playerDying)
            playerWas = gl->player->position();
        r.ticks = (frame + 1) / 2;
        r.maxEnemies = std::max(r.maxEnemies, gl->enemyList->count());
        for (int i = 0; i < gl->scoreTextList->count(); ++i) {
            auto* t = gl->scoreTextList->atAs<SpecialEffects>(i);
            if (!t || t->textKind != 1 || !textsSeen.insert(t->objectId()).second)
                continue;
            const int points = std::atoi(t->string().c_str() + 1);
            if (points >= 10 && points <= 30)
                r.eatenBySize[points / 10 - 1] += 1;
        }
        if (state.lives < lives) {
            r.livesLost += lives - state.lives;
            if (std::getenv("DEEPFEAST_AUTOPLAY_DEBUG"))
                reportLoss(gl, frame, lastPos);
        }
        lives = state.lives;
        if (state.currentLevel() != lv || hasDialog("GameGuoGuanLayer") || hasDialog("GameTongGuanLayer")) {
            r.cleared = true;
            break;
        }
        if (hasDialog("GameSFFuHuoLayer") ||
            (state.lives <= 0 && (gl->gameOverPending || df::engine().isPaused())))
            break;
        // The last level ends on the all-cleared dialog; should it be missing, the stop tells.
        if (lv == 40 && df::engine().isPaused() && state.lives > 0 && state.currentSizeStage() == 1 &&
            gl->growthProgress == 0 && !gl->playerDying && onlyThePlayLayer()) {
            r.cleared = true;
            break;
        }
    }
    bot.release();
    r.score = state.score;
    df::engine().resume();
    return r;
}

std::string json(const LevelResult& r) {
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "{\"level\":%d,\"cleared\":%s,\"ticks\":%ld,\"score\":%d,\"livesLost\":%d,"
                  "\"eatenBySize\":[%d,%d,%d,%d],\"maxEnemies\":%d}",
                  r.level, r.cleared ? "true" : "false", r.ticks, r.score, r.livesLost, r.eatenBySize[0],
                  r.eatenBySize[1], r.eatenBySize[2], r.eatenBySize[3], r.maxEnemies);
    return buf;
}

// A new folder of this run's own under the system's temporary folder, readable by its owner only;
// "" when none can be made. Making it fails where the name is taken, so no other run shares it.
std::string makeTempFolder() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec)
        return {};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path dir =
            base / ("deepfeast-autoplay-" + std::to_string(now) + "-" + std::to_string(attempt));
        if (fs::create_directory(dir, ec)) {
            fs::permissions(dir, fs::perms::owner_all, ec);
            return df::utf8FromPath(dir);
        }
    }
    return {};
}

} // namespace

int runAutoplay(const AutoplayOptions& options) {
    int maxSeconds = options.maxSeconds;
    if (maxSeconds <= 0) {
        const char* env = std::getenv("DEEPFEAST_AUTOPLAY_MAX_SECONDS");
        maxSeconds = env && std::atoi(env) > 0 ? std::atoi(env) : 300;
    }
    std::string store = options.store;
    std::string tempDir;
    if (store.empty()) {
        tempDir = makeTempFolder();
        if (tempDir.empty()) {
            std::fprintf(stderr, "deepfeast-sim: cannot make a temporary store folder\n");
            return 1;
        }
        store = tempDir + "/store.txt";
    }
    int exitCode = 0;
    {
        df::HeadlessBackend backend(df::HeadlessOptions{
            .assetRoot = options.assets,
            .storePath = store,
            .software = !options.nullRender,
            // Shots to compare with a playback's draw only their own frames, as the playback does:
            // what the renderer has cached from earlier frames may differ in the last bit.
            .drawEachFrame = options.replayShots.empty()});
        backend.start();
        if (!options.record.empty())
            sim::beginRecording(options.record);
        if (!options.replayShots.empty())
            sim::shootEvery5s(options.replayShots, backend);
        // One game state for the whole run, as one process of the game keeps one.
        GameState state;
        for (int lv = options.firstLevel; lv <= options.lastLevel; ++lv) {
            LevelResult r = playLevel(options, state, backend, lv, long(maxSeconds) * 60);
            std::printf("%s\n", json(r).c_str());
            std::fflush(stdout);
        }
        if (!options.record.empty() && !sim::endRecording())
            exitCode = 1;
        replay::Session::instance().setFrameHook(nullptr);
        if (df::engine().runningScene())
            df::engine().end();
        df::engine().drainAutoreleasePool();
    }
    if (!tempDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempDir, ec);
    }
    return exitCode;
}
