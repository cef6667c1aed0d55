// A player's coins buy lives and skill uses; a crash at any moment (here: SIGKILL of a child that
// plays the trades) must leave a store file that is whole and never has coins spent without
// what they bought.
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include "engine/core/menu.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/headless/headless_backend.hpp"
#include "src/app/globals.hpp"
#include "src/play/game_layer.hpp"
#include "tests/support/test_support.hpp"

namespace {

constexpr int kStartCoins = 100;

void tapPicture(df::HeadlessBackend& backend, const char* picture) {
    df::Scene* scene = df::engine().runningScene();
    df::MenuItem* item = scene ? df::findPressableItem(scene, picture) : nullptr;
    if (!item) _exit(3);
    df::Point p = df::itemCentreOnScreen(item);
    df::engine().queueTouch(df::TouchPhase::Began, 0, p);
    backend.frames(1);
    df::engine().queueTouch(df::TouchPhase::Ended, 0, p);
    backend.frames(1);
}

// A while between two trades, with nothing else written meanwhile, so a kill can land there.
void idle(df::HeadlessBackend& backend) {
    df::engine().pause();
    backend.frames(2000);
    df::engine().resume();
}

// The child: two revives, then a refill of each skill, as fast as the engine goes.
[[noreturn]] void playTrades(const std::string& storePath) {
    resetGlobals();
    df::HeadlessOptions options;
    options.storePath = storePath;
    options.software = false;
    df::HeadlessBackend backend(options);
    backend.start();
    level = 12;
    level_count = 12;
    fish_type = 1;
    CAOZUO_TYPE = 1;
    g_gamejinbinumj = kStartCoins;
    skill1_count = skill2_count = skill3_count = 0;
    df::engine().settings().setInt("skill1_count", 0);
    df::engine().settings().setInt("skill2_count", 0);
    df::engine().settings().setInt("skill3_count", 0);
    df::engine().settings().flush();
    GameLayer* layer = GameLayer::create();
    df::engine().replaceSceneNow(df::Scene::createWith(layer));
    backend.frames(64);
    for (int i = 0; i < 2; ++i) {
        fishLife = 0;
        layer->gameover();
        backend.frames(1);
        tapPicture(backend, "mainmenu/next0.png");
        layer->levelEndClaimed = false; // the next loss of a life is a new game over
        idle(backend);
    }
    for (const char* button : {"gamemenu/sls_bright0.png", "gamemenu/sls_bright1.png", "gamemenu/sls_bright2.png"}) {
        tapPicture(backend, button);
        tapPicture(backend, "mainmenu/next0.png");
        idle(backend);
    }
    _exit(0);
}

bool fileIsWhole(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        auto eq = line.find('=');
        if (eq == std::string::npos || !df::SettingsStore::isValidKey(line.substr(0, eq))) return false;
        try {
            std::size_t used = 0;
            std::stoi(line.substr(eq + 1), &used);
            if (used != line.size() - eq - 1) return false;
        } catch (...) {
            return false;
        }
    }
    return true;
}

TEST(CrashDuringTrades, KilledAtAnyMomentTheStoreKeepsWhatCoinsBought) {
    std::string dir = dftest::makeTempDir();
    // How long an unkilled run takes, so the kills spread over the whole flow.
    std::string probe = dir + "/probe.txt";
    timespec t0, t1;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    pid_t p = fork();
    if (p == 0) playTrades(probe);
    int status = 0;
    waitpid(p, &status, 0);
    clock_gettime(CLOCK_MONOTONIC, &t1);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the trades run to their end when not killed";
    auto done = df::SettingsStore::readFile(probe);
    ASSERT_EQ(done["g_gamejinbinumj"], 0);
    ASSERT_EQ(done["fishLife"], 3);
    ASSERT_EQ(done["skill1_count"] + done["skill2_count"] + done["skill3_count"], 30);
    long runNs = (t1.tv_sec - t0.tv_sec) * 1000000000L + (t1.tv_nsec - t0.tv_nsec);

    const int kRuns = 60;
    int sawSpent = 0;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run);
        std::string path = dir + "/store" + std::to_string(run) + ".txt";
        pid_t child = fork();
        if (child == 0) playTrades(path);
        timespec delay{0, runNs * (run + 1) / (kRuns + 1)};
        delay.tv_sec = delay.tv_nsec / 1000000000L;
        delay.tv_nsec %= 1000000000L;
        nanosleep(&delay, nullptr);
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        ASSERT_TRUE(fileIsWhole(path)) << "torn or damaged store file";
        auto file = df::SettingsStore::readFile(path);
        int coins = file.count("g_gamejinbinumj") ? file["g_gamejinbinumj"] : kStartCoins;
        int refills = 0;
        for (const char* key : {"skill1_count", "skill2_count", "skill3_count"})
            if (file.count(key) && file[key] == 10) ++refills;
        if (coins < kStartCoins) {
            ++sawSpent;
            EXPECT_EQ(file["fishLife"], 3) << "coins were spent on a revive whose lives are not saved";
        }
        // Two revives first (100 → 80 → 60), then one refill per 20 coins.
        if (coins <= 60) EXPECT_EQ(refills, (60 - coins) / 20) << "coins " << coins;
        else EXPECT_EQ(refills, 0) << "coins " << coins;
    }
    EXPECT_GT(sawSpent, 0) << "no kill landed after a trade";
}

} // namespace
