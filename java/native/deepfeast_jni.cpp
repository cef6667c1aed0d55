// The game's host for a Java launcher, and the only place its JNI names live: a quit calls the
// launcher class's static QuitGame(int) through JNIEnv, and the launcher ends the game through the
// native exitApp exported here. The desktop JNI check drives a headless game from Java with it.
// Built only where a JDK is found, so the game itself never needs a JDK header.
#include "engine/core/menu.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/headless/headless_backend.hpp"
#include "src/app/game_app.hpp"
#include "src/host/game_host.hpp"
#include <jni.h>
#include <memory>
#include <string>

namespace {

// Set when the library is loaded. The VM pointer is kept rather than a JNIEnv because a JNIEnv is
// valid only on its own thread.
JavaVM* g_vm = nullptr;

// The Java launcher's bridge class, and its method the game's quit calls.
constexpr const char* kBridgeClass = "tidewell/appPack/JniTestHelper";
constexpr const char* kQuitMethod = "QuitGame";
constexpr const char* kQuitSignature = "(I)V";

class JniHost : public GameHost {
  public:
    void quit(int code) override {
        JNIEnv* env = nullptr;
        if (!g_vm || g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK || !env)
            return;
        jclass cls = env->FindClass(kBridgeClass);
        if (!cls) {
            env->ExceptionClear();
            return;
        }
        jmethodID id = env->GetStaticMethodID(cls, kQuitMethod, kQuitSignature);
        if (!id) {
            env->ExceptionClear();
            env->DeleteLocalRef(cls);
            return;
        }
        env->CallStaticVoidMethod(cls, id, jint(code));
        if (env->ExceptionCheck()) {
            env->ExceptionDescribe();
            env->ExceptionClear();
        }
        env->DeleteLocalRef(cls);
    }
};

struct Game {
    std::unique_ptr<df::HeadlessBackend> backend;
    std::unique_ptr<GameApp> app;
    JniHost host;
};
std::unique_ptr<Game> g_game;

std::string toString(JNIEnv* env, jstring s) {
    if (!s)
        return {};
    // Null when the VM cannot supply the characters; the result is then an empty string and there
    // is nothing to release.
    const char* chars = env->GetStringUTFChars(s, nullptr);
    std::string out = chars ? chars : "";
    if (chars)
        env->ReleaseStringUTFChars(s, chars);
    return out;
}

} // namespace

extern "C" {

// The launcher ends the game through this native method of its bridge class.
JNIEXPORT void JNICALL Java_tidewell_appPack_JniTestHelper_exitApp(JNIEnv*, jclass) {
    exitApp();
}

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    g_vm = vm;
    return JNI_VERSION_1_6;
}

JNIEXPORT jboolean JNICALL Java_tidewell_appPack_JniBridgeCheck_startGame(JNIEnv* env, jclass, jstring assets,
                                                                          jstring store) {
    g_game = std::make_unique<Game>();
    g_game->backend = std::make_unique<df::HeadlessBackend>(df::HeadlessOptions{
        .assetRoot = toString(env, assets), .storePath = toString(env, store), .software = false});
    g_game->backend->start();
    setGameHost(&g_game->host);
    g_game->app = std::make_unique<GameApp>();
    return g_game->app->applicationDidFinishLaunching() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jstring JNICALL Java_tidewell_appPack_JniBridgeCheck_runningScreen(JNIEnv* env, jclass) {
    df::Scene* scene = df::engine().runningScene();
    const char* name = scene && !scene->children().empty() ? scene->children().front()->className() : "";
    return env->NewStringUTF(name);
}

JNIEXPORT void JNICALL Java_tidewell_appPack_JniBridgeCheck_frames(JNIEnv*, jclass, jint n) {
    if (g_game && g_game->backend)
        g_game->backend->frames(int(n));
}

JNIEXPORT jboolean JNICALL Java_tidewell_appPack_JniBridgeCheck_press(JNIEnv* env, jclass, jstring picture) {
    if (!g_game)
        return JNI_FALSE;
    df::Scene* scene = df::engine().runningScene();
    df::MenuItem* item = scene ? df::findPressableItem(scene, toString(env, picture)) : nullptr;
    if (!item)
        return JNI_FALSE;
    // Taken once, before any frame runs: the release then lands on the same point even if the
    // first frame moves or removes the item.
    const df::Point p = df::itemCentreOnScreen(item);
    df::engine().queueTouch(df::TouchPhase::Began, 0, p);
    // Press and release are queued in separate frames, so the game sees the touch held between
    // them.
    g_game->backend->frames(1);
    df::engine().queueTouch(df::TouchPhase::Ended, 0, p);
    g_game->backend->frames(1);
    return JNI_TRUE;
}

JNIEXPORT jboolean JNICALL Java_tidewell_appPack_JniBridgeCheck_hasEnded(JNIEnv*, jclass) {
    return df::engine().hasEnded() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_tidewell_appPack_JniBridgeCheck_stopGame(JNIEnv*, jclass) {
    setGameHost(nullptr);
    if (!g_game)
        return;
    g_game->app.reset();
    df::engine().drainAutoreleasePool();
    g_game->backend.reset();
    g_game.reset();
}

} // extern "C"
