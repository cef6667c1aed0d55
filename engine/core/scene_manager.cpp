/*
 * Runs the game frame by frame and owns the scene that is on. stepFrame applies a waiting scene
 * change, hands queued input to layers, steps actions and timers, empties the autorelease pool and
 * then draws. Scene changes and input asked for during a frame wait in m_pending and m_input, so
 * handlers do not normally have the scene swapped under them. Retired scenes stay alive through
 * the pool until the frame's callbacks have returned. configure starts everything afresh and
 * shutdown takes it down in a fixed order.
 */
#include "engine/core/scene_manager.hpp"
#include "engine/core/sprite.hpp"
#include "engine/core/transition.hpp"
#include "engine/core/utf8_path.hpp"
#include <algorithm>
#include <filesystem>
#include <set>

namespace df {

namespace {
// A plain bool, so it can still be read after the static manager is gone, when calling instance()
// would be invalid.
bool g_destroyed = false;
} // namespace

// Built on the first call and destroyed at program exit.
SceneManager& SceneManager::instance() {
    static SceneManager sm;
    return sm;
}

bool SceneManager::exists() {
    return !g_destroyed;
}

// The flag is set after shutdown, so objects released during it still find that the manager
// exists.
SceneManager::~SceneManager() {
    shutdown();
    g_destroyed = true;
}

// --- Set-up ---

ScaleMode SceneManager::switchScaleMode() {
    m_scaleMode = nextScaleMode(m_scaleMode);
    m_caption.show(scaleModeLabel(m_scaleMode), m_frame);
    return m_scaleMode;
}

// Shutting down first lets this be called again on a manager already in use; nothing of the
// previous game's scenes, pool or caches carries over.
void SceneManager::configure(EngineConfig config) {
    shutdown();
    m_renderer = config.renderer;
    m_media = config.media;
    m_audio = std::move(config.audio);
    m_assetRoot = config.assetRoot;
    // A root without a readable manifest (a test's own folder) is played unchecked; the programs
    // refuse such a folder before they get here (packVerdict).
    if (std::string why; m_assetRoot.empty() || !m_pack.load(m_assetRoot, why))
        m_pack = PackManifest();
    m_textures.setLazy(config.lazyTextures);
    m_drawing = true;
    m_contentScale = config.contentScale > 0 ? config.contentScale : 1;
    m_settings = SettingsStore();
    if (config.storage)
        m_settings.open(std::move(config.storage));
    else
        m_settings.open(config.storePath.empty() ? SettingsStore::defaultPath() : config.storePath);
    // stepFrame increments before doing anything else, so the first frame played is 1.
    m_frame = 0;
    m_paused = false;
    m_animating = true;
    m_ended = false;
    m_missing.clear();
    m_focus.clear();
}

void SceneManager::shutdown() {
    m_focus.clear();
    m_notice.clear();
    m_caption.clear();
    m_overlay.reset();
    // Scenes first: their nodes unschedule and stop their actions while the services still exist.
    m_pending.reset();
    m_pendingTransitionSeconds = -1;
    if (m_transition) {
        // Moved to a local first, so that code run by onExit finds no transition in the member
        // while the object itself stays alive.
        Ref<Scene> t = std::move(m_transition);
        m_transition.reset();
        // The incoming scene may not have been entered yet, and only a running one is exited. The
        // outgoing scene is still m_running and is dealt with next.
        if (auto* tr = static_cast<SplitRowsTransition*>(t.get());
            tr->incoming() && tr->incoming()->isRunning()) {
            tr->incoming()->onExit();
        }
    }
    if (m_running) {
        Ref<Scene> old = std::move(m_running);
        m_running.reset();
        if (old->isRunning())
            old->onExit();
        old->cleanup();
    }
    m_input.clear();
    m_accelLayers.clear();
    // Releasing an object can put others in the pool, so one pass may not be enough. It is drained
    // again below, after the services have dropped what they held.
    while (!m_pool.empty())
        drainAutoreleasePool();
    m_actions.clear();
    m_scheduler.clear();
    m_touch.clear();
    m_frames.removeAll();
    m_textures.clear();
    while (!m_pool.empty())
        drainAutoreleasePool();
    if (m_audio) {
        m_audio->shutdown();
        m_audio.reset();
    }
    m_renderer = nullptr;
    m_media = nullptr;
}

Point SceneManager::convertToGL(Point windowPixel) const {
    return windowToDesign(viewport(), m_designSize, windowPixel);
}

// Without a renderer, or while its output has no size, the design size stands in for the window,
// so coordinates can still be converted.
Viewport SceneManager::viewport() const {
    int w = int(m_designSize.width), h = int(m_designSize.height);
    if (m_renderer && m_renderer->outputWidth() > 0 && m_renderer->outputHeight() > 0) {
        w = m_renderer->outputWidth();
        h = m_renderer->outputHeight();
    }
    return viewportFor(m_scaleMode, m_designSize, w, h);
}

namespace {
// The first sprite in draw order (children below z 0 first, as they draw) that covers most of the
// design screen.
const Sprite* firstFullScreenSprite(const Node* n, Size design) {
    // A hidden node hides its whole subtree, so its children are not searched either.
    if (!n->isVisible())
        return nullptr;
    auto* sprite = dynamic_cast<const Sprite*>(n);
    if (sprite && sprite->texture()) {
        const Rect r = screenBounds(sprite);
        // The overlap is clipped to the design screen. With a design width of 480 the limit is
        // 432: a sprite from -10 to 450 covers 450 and passes. One wholly off screen gives a
        // negative overlap and fails.
        const float coveredW = std::min(r.maxX(), design.width) - std::max(r.minX(), 0.0f);
        const float coveredH = std::min(r.maxY(), design.height) - std::max(r.minY(), 0.0f);
        if (coveredW >= design.width * 0.9f && coveredH >= design.height * 0.9f)
            return sprite;
    }
    for (const Node* c : n->children())
        if (const Sprite* s = firstFullScreenSprite(c, design))
            return s;
    return nullptr;
}
} // namespace

Color4B SceneManager::barColour() const {
    const Sprite* s = m_running ? firstFullScreenSprite(m_running.get(), m_designSize) : nullptr;
    if (!s)
        return Color4B{0, 0, 0, 255};
    // The texture's edge colour is multiplied by the sprite's tint as drawing would do: an edge of
    // 200 under a tint of 128 gives 100. With no full-screen sprite the bars are black.
    const Color4B edge = s->texture()->edgeColour();
    const Color3B tint = s->color();
    return Color4B{std::uint8_t(edge.r * tint.r / 255), std::uint8_t(edge.g * tint.g / 255),
                   std::uint8_t(edge.b * tint.b / 255), 255};
}

std::string SceneManager::assetPath(const std::string& name) const {
    // Empty names, absolute paths and an unset root pass through unchanged.
    if (name.empty() || name[0] == '/' || m_assetRoot.empty())
        return name;
    if (m_assetRoot.back() == '/')
        return m_assetRoot + name;
    return m_assetRoot + "/" + name;
}

std::string SceneManager::assetNameOf(const std::string& path) const {
    if (m_assetRoot.empty())
        return {};
    // The closing slash is part of the match, so a root of "/data/pack" does not claim
    // "/data/pack2/a.png". Paths outside the root give an empty name.
    const std::string root = m_assetRoot.back() == '/' ? m_assetRoot : m_assetRoot + "/";
    return path.compare(0, root.size(), root) == 0 ? path.substr(root.size()) : std::string();
}

std::string SceneManager::packDamage(const std::string& path) const {
    if (m_pack.empty())
        return {};
    const std::string name = assetNameOf(path);
    // The error_code form does not throw for a file that cannot be measured. Such a file, like one
    // outside the root, gives an empty string here: this reports wrong sizes, not absent files.
    std::error_code ec;
    const auto size = std::filesystem::file_size(pathFromUtf8(path), ec);
    return name.empty() || ec ? std::string() : m_pack.checkSize(name, size);
}

std::string SceneManager::packDamage(const std::string& path, const void* data, std::size_t size) const {
    if (m_pack.empty())
        return {};
    // Checks the bytes already loaded, not just the size on disk.
    const std::string name = assetNameOf(path);
    return name.empty() ? std::string() : m_pack.checkBytes(name, data, size);
}

// Each name is logged once; configure empties the set, so it can be logged again after that.
void SceneManager::recordMissing(const std::string& name, const std::string& why) {
    // A broken pack otherwise shows only as blank pictures and silence.
    if (m_missing.insert(name).second)
        logWarning("missing or unreadable asset \"" + name + "\"" + (why.empty() ? "" : ": " + why));
}

// --- Scenes ---

void SceneManager::retireScene(Scene* scene) {
    if (!scene)
        return;
    if (scene->isRunning())
        scene->onExit();
    scene->cleanup();
    // Freed at the end of the frame, not now: a handler of that scene may still be on the stack.
    scene->retain();
    // The pool now holds the extra reference, and drainAutoreleasePool gives it back, leaving the
    // count as it was.
    scene->autorelease();
}

void SceneManager::setRunning(Scene* scene) {
    // The new scene is in the member before the old one exits, so code run by the old scene's
    // onExit already sees its successor. The local reference keeps the old one alive until
    // retireScene has put it in the pool.
    Ref<Scene> old = m_running;
    m_running = scene;
    retireScene(old);
    // The incoming scene of a transition may be running already and must not be entered twice.
    if (scene && !scene->isRunning())
        scene->onEnter();
    // Done after onEnter, so that textures of nodes added there count as used.
    if (scene && m_textures.isLazy())
        unloadTexturesNotUsedBy(scene);
}

void SceneManager::unloadTexturesNotUsedBy(Scene* scene) {
    std::set<const Texture*> used;
    // The lambda takes itself as an argument in order to recurse. Only sprites and batches are
    // looked at; textures held in any other way do not count as used.
    auto walk = [&](auto&& self, const Node* n) -> void {
        if (auto* s = dynamic_cast<const Sprite*>(n))
            used.insert(s->texture());
        else if (auto* b = dynamic_cast<const SpriteBatch*>(n))
            used.insert(b->texture());
        for (const Node* c : n->children())
            self(self, c);
    };
    walk(walk, scene);
    m_textures.unloadExcept(used);
}

void SceneManager::runWithScene(Scene* scene) {
    if (!scene)
        return;
    // Only the very first scene is entered at once; later ones wait for the next frame like any
    // replacement.
    if (!m_running && !m_transition) {
        m_running = scene;
        scene->onEnter();
        return;
    }
    replaceScene(scene);
}

void SceneManager::replaceScene(Scene* scene) {
    if (!scene)
        return;
    // A second request before the next frame overwrites the first. The -1 means a plain cut.
    m_pending = scene;
    m_pendingTransitionSeconds = -1;
}

void SceneManager::replaceSceneWithSplitRows(Scene* scene, float seconds) {
    if (!scene)
        return;
    m_pending = scene;
    // Clamped to 0, because a negative time would be taken for a plain cut.
    m_pendingTransitionSeconds = std::max(0.0f, seconds);
}

// Takes effect inside the call and drops any waiting change and pause. A transition under way is
// finished first, so that its incoming scene becomes the running one and is then retired properly.
// A null scene leaves none running.
void SceneManager::replaceSceneNow(Scene* scene) {
    m_pending.reset();
    m_paused = false;
    m_pendingTransitionSeconds = -1;
    if (m_transition)
        finishTransition();
    setRunning(scene);
}

SplitRowsTransition* SceneManager::transition() const {
    return static_cast<SplitRowsTransition*>(m_transition.get());
}

void SceneManager::finishTransition() {
    // The local keeps the transition alive while its incoming scene takes over; setRunning then
    // retires the outgoing one, which was still m_running.
    Ref<Scene> t = std::move(m_transition);
    m_transition.reset();
    auto* tr = static_cast<SplitRowsTransition*>(t.get());
    if (tr)
        setRunning(tr->incoming());
}

void SceneManager::applyPendingScene() {
    // The finish is tested before advancing, so the last step is drawn for a frame before the
    // incoming scene takes over.
    if (m_transition) {
        if (transition()->isFinished())
            finishTransition();
        else
            transition()->advance();
    }
    if (!m_pending)
        return;
    Ref<Scene> next = std::move(m_pending);
    m_pending.reset();
    // A pause belongs to the scene it was asked on: one asked in the same frame as this replace
    // (a second button's handler) would otherwise freeze the new scene with nothing to resume it.
    m_paused = false;
    const float seconds = m_pendingTransitionSeconds;
    m_pendingTransitionSeconds = -1;
    // A new request cuts a transition short: its incoming scene becomes the running one, and so
    // the outgoing side of the next change.
    if (m_transition)
        finishTransition();
    // With nothing on screen to slide away, or when no transition can be created, the change falls
    // through to a plain cut.
    if (seconds >= 0 && m_running) {
        SplitRowsTransition* t = SplitRowsTransition::create(seconds, next, m_running);
        if (t) {
            m_transition = t;
            t->advance(); // this frame already shows the first step
            return;
        }
    }
    setRunning(next);
}

// Retires both sides of a transition if one is under way. After this stepFrame does no more than
// count frames, notify the observer and drop input, until configure clears m_ended.
void SceneManager::end() {
    m_pending.reset();
    if (m_transition) {
        Ref<Scene> t = std::move(m_transition);
        m_transition.reset();
        retireScene(static_cast<SplitRowsTransition*>(t.get())->incoming());
    }
    Ref<Scene> old = std::move(m_running);
    m_running.reset();
    retireScene(old);
    m_ended = true;
}

// --- Input ---

void SceneManager::queueTouch(TouchPhase phase, int id, Point designPoint) {
    m_input.push_back(InputEvent{InputEvent::TouchEv, phase, id, designPoint, 0, 0, 0});
}

void SceneManager::queueAccelerometer(double x, double y, double z) {
    m_input.push_back(InputEvent{InputEvent::Accel, TouchPhase::Began, 0, Point(), x, y, z});
}

void SceneManager::queueBackKey() {
    m_input.push_back(InputEvent{InputEvent::Back, TouchPhase::Began, 0, Point(), 0, 0, 0});
}

void SceneManager::queueKey(Key key, bool down) {
    m_input.push_back(InputEvent{InputEvent::KeyEv, TouchPhase::Began, 0, Point(), 0, 0, 0, key, down});
}

void SceneManager::queueStick(float x, float y) {
    // The floats widen to double without loss, so the casts back in dispatchInput return the same
    // values.
    m_input.push_back(InputEvent{InputEvent::Stick, TouchPhase::Began, 0, Point(), x, y, 0});
}

void SceneManager::queuePointerMoved() {
    m_input.push_back(InputEvent{InputEvent::Pointer, TouchPhase::Began, 0, Point(), 0, 0, 0});
}

void SceneManager::addAccelerometerLayer(Layer* l) {
    if (l && std::find(m_accelLayers.begin(), m_accelLayers.end(), l) == m_accelLayers.end())
        m_accelLayers.push_back(l);
}

void SceneManager::removeAccelerometerLayer(Layer* l) {
    std::erase(m_accelLayers, l);
}

namespace {
// Parents go in before children and earlier siblings before later ones, so the topmost layer ends
// up last. The references keep the layers alive while handlers run.
void collectBackKeyLayers(Node* n, std::vector<Ref<Layer>>& out) {
    if (auto* l = dynamic_cast<Layer*>(n); l && l->isBackKeyEnabled() && l->isRunning())
        out.emplace_back(l);
    for (Node* c : n->children())
        collectBackKeyLayers(c, out);
}

void collectKeyLayers(Node* n, std::vector<Ref<Layer>>& out) {
    if (auto* l = dynamic_cast<Layer*>(n); l && l->isKeyboardEnabled() && l->isRunning())
        out.emplace_back(l);
    for (Node* c : n->children())
        collectKeyLayers(c, out);
}
} // namespace

void SceneManager::dispatchBackKey() {
    if (!m_running)
        return;
    std::vector<Ref<Layer>> layers;
    collectBackKeyLayers(m_running, layers);
    // Only the topmost: a dialog's back closes the dialog, not the screen under it as well.
    if (!layers.empty())
        layers.back()->onBackKey();
}

void SceneManager::dispatchKey(Key key, bool down) {
    if (!m_running)
        return;
    // Holds the scene through the handlers, any of which may end or replace it.
    Ref<Scene> scene = m_running;
    std::vector<Ref<Layer>> layers;
    collectKeyLayers(scene, layers);
    // Topmost first, and the first layer whose onKey returns true stops the search. The state is
    // tested again because an earlier handler may have stopped or disabled this layer.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        if ((*it)->isRunning() && (*it)->isKeyboardEnabled() && (*it)->onKey(key, down))
            return;
    }
    // Releases are offered to layers only; the back action and the focus answer to presses.
    if (!down)
        return;
    const KeyAction action = keyAction(key);
    if (action == KeyAction::Back) {
        dispatchBackKey();
        return;
    }
    if (action == KeyAction::None)
        return;
    // The first key only brings the focus up; the next ones move and press it.
    if (!m_focus.isShown()) {
        m_focus.show(scene);
        return;
    }
    if (action == KeyAction::Press)
        m_focus.press();
    else
        m_focus.move(scene, action);
}

void SceneManager::dispatchStick(float x, float y) {
    if (!m_running)
        return;
    std::vector<Ref<Layer>> layers;
    collectKeyLayers(m_running, layers);
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        if ((*it)->isRunning() && (*it)->isKeyboardEnabled() && (*it)->onStick(x, y))
            return;
    }
    // Reached only when no layer took the stick. As with keys, the first step just shows the
    // focus.
    const KeyAction step = m_focus.stickStep(x, y);
    if (step == KeyAction::None)
        return;
    if (!m_focus.isShown())
        m_focus.show(m_running);
    else
        m_focus.move(m_running, step);
}

void SceneManager::dispatchInput() {
    // Swapped out, so input queued by a handler waits for the next frame instead of growing the
    // list being walked.
    std::deque<InputEvent> events;
    events.swap(m_input);
    // The observer is told of every event before any is handled, including those a transition then
    // discards.
    if (m_observer)
        for (const InputEvent& e : events)
            m_observer->inputDispatched(m_frame, e);
    // Neither scene takes input while rows slide apart.
    if (m_transition)
        return;
    for (const InputEvent& e : events) {
        switch (e.kind) {
        case InputEvent::TouchEv: {
            m_focus.hide();
            Touch t;
            t.id = e.id;
            t.location = e.p;
            m_touch.dispatch(e.phase, t);
            break;
        }
        case InputEvent::Accel: {
            // Works on a copy, since a handler may add or remove layers. Each is looked up again
            // before its call, so one removed by an earlier handler is skipped.
            std::vector<Ref<Layer>> layers(m_accelLayers.begin(), m_accelLayers.end());
            for (auto& l : layers) {
                const bool still =
                    std::find(m_accelLayers.begin(), m_accelLayers.end(), l.get()) != m_accelLayers.end();
                if (still && l->isRunning() && l->isAccelerometerEnabled())
                    l->onAccelerometer(e.ax, e.ay, e.az);
            }
            break;
        }
        case InputEvent::Back:
            dispatchBackKey();
            break;
        case InputEvent::KeyEv:
            dispatchKey(e.key, e.down);
            break;
        case InputEvent::Stick:
            dispatchStick(float(e.ax), float(e.ay));
            break;
        case InputEvent::Pointer:
            m_focus.hide();
            break;
        }
        // A handler may have called end(), and the rest of the batch is then dropped.
        if (m_ended)
            break;
    }
}

// --- Frames ---

void SceneManager::stepFrame() {
    ++m_frame;
    if (m_observer)
        m_observer->frameBegins(m_frame);
    // Input is thrown away rather than kept, so it does not all arrive at once when animation
    // resumes. The frame still counts, but frameEnds is not reported for it.
    if (!m_animating || m_ended) {
        m_input.clear();
        return;
    }
    m_notice.expire(m_frame);
    m_caption.expire(m_frame);
    // Comes before input, so after a plain cut this frame's input already goes to the new scene.
    applyPendingScene();
    dispatchInput();
    // A callback that pauses the game (a dialog opening) stops the rest of the frame's actions
    // and timers too, or a second level end or game over could still run in the same frame.
    if (!m_paused)
        m_actions.stepAll(&m_paused);
    // An action may have set the pause just above, so it is tested again here.
    if (!m_paused)
        m_scheduler.tick(m_frame, &m_paused);
    drainAutoreleasePool();
    if (m_focus.isShown() && !m_transition)
        m_focus.validate(m_running);
    // Reported after the pool is drained and before drawing, so it comes at the same point whether
    // or not drawing is on.
    if (m_observer)
        m_observer->frameEnds(m_frame);
    if (m_renderer && m_drawing)
        drawScene();
}

void SceneManager::drawScene() {
    if (!m_renderer)
        return;
    m_renderer->beginFrame(Color4B{0, 0, 0, 255});
    const Viewport v = viewport();
    DrawContext ctx;
    ctx.renderer = m_renderer;
    ctx.scaleX = v.scaleX;
    ctx.scaleY = v.scaleY;
    ctx.offsetX = v.x;
    ctx.offsetY = v.y;
    ctx.designHeight = m_designSize.height;
    const Affine identity;
    // During a transition the transition is drawn in place of the running scene, and the focus is
    // left out.
    if (m_transition)
        m_transition->visit(ctx, identity);
    else if (m_running)
        m_running->visit(ctx, identity);
    if (!m_transition)
        m_focus.draw(ctx, m_frame);
    // Drawn over the scene in this order, with the bars last of all.
    m_notice.draw(ctx, m_designSize.width);
    m_caption.draw(ctx, m_designSize);
    if (m_overlay)
        m_overlay->visit(ctx, identity);
    if (effectiveScaleMode(m_scaleMode, m_designSize, m_renderer->outputWidth(),
                           m_renderer->outputHeight()) != ScaleMode::Stretch)
        drawBars(v);
    m_renderer->endFrame();
}

void SceneManager::drawBars(const Viewport& v) {
    // Drawn over the frame, so that what lies outside the design screen (the world beyond the
    // view, a sliding strip) stays hidden as the window's edge hides it when stretched.
    const float w = float(m_renderer->outputWidth()), h = float(m_renderer->outputHeight());
    const Color4B c = barColour();
    // In a 1000 by 600 window with a 900 by 600 view at x 50, the left and right bars are 50 wide
    // and the other two have no height and are skipped. The side bars take the corners, so none
    // overlap.
    const Rect bars[4] = {
        Rect(0, 0, v.x, h),                                     // left
        Rect(v.x + v.width, 0, w - v.x - v.width, h),           // right
        Rect(v.x, 0, v.width, v.y),                             // top
        Rect(v.x, v.y + v.height, v.width, h - v.y - v.height), // bottom
    };
    for (const Rect& r : bars)
        if (r.size.width > 0 && r.size.height > 0)
            m_renderer->fillRect(r, c);
}

// Each entry stands for one release owed, so an object added twice is released twice.
void SceneManager::addToAutoreleasePool(Object* o) {
    if (o)
        m_pool.push_back(o);
}

void SceneManager::drainAutoreleasePool() {
    // The list is swapped out because a release may add to the pool; those objects wait for the
    // next drain.
    std::vector<Object*> pool;
    pool.swap(m_pool);
    for (Object* o : pool)
        o->release();
}

} // namespace df
