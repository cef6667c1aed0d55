// A player's coins buy lives and skill uses; a crash at any moment (here: SIGKILL of a child that
// plays the trades) must leave a store file that is whole and never has coins spent without
// what they bought.
#include "engine/core/menu.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/headless/headless_backend.hpp"
#include "src/play/game_layer.hpp"
#include "src/state/game_state.hpp"
#include "tests/support/test_support.hpp"
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int kStartCoins = 100;

void tapPicture(df::HeadlessBackend& backend, const char* picture) {
    df::Scene* scene = df::engine().runningScene();
    df::MenuItem* item = scene ? df::findPressableItem(scene, picture) : nullptr;
    if (!item)
        _exit(3);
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

// The child: two revives, then a refill of each skill, as fast as the engine goes. After each
// trade it writes one byte to `progress`, so the parent can aim its kill at a moment of the flow.
[[noreturn]] void playTrades(const std::string& storePath, int progress) {
    auto traded = [progress] {
        const char mark = 't';
        if (write(progress, &mark, 1) != 1)
            _exit(4);
    };
    resetGameState(testState());
    df::HeadlessOptions options;
    options.storePath = storePath;
    options.software = false;
    df::HeadlessBackend backend(options);
    backend.start();
    testState().normalLevel = 12;
    testState().normalUnlocked = 12;
    testState().playerFish = 1;
    testState().controlScheme = 1;
    testState().coins = kStartCoins;
    testState().speedSkillUses = testState().growthSkillUses = testState().invincibilitySkillUses = 0;
    df::engine().settings().setInt("skill1_count", 0);
    df::engine().settings().setInt("skill2_count", 0);
    df::engine().settings().setInt("skill3_count", 0);
    df::engine().settings().flush();
    GameLayer* layer = GameLayer::create(testState());
    df::engine().replaceSceneNow(df::Scene::createWith(layer));
    backend.frames(64);
    for (int i = 0; i < 2; ++i) {
        testState().lives = 0;
        layer->checkOutOfLives();
        backend.frames(1);
        tapPicture(backend, "mainmenu/next0.png");
        layer->levelEndClaimed = false; // the next loss of a life is a new game over
        traded();
        idle(backend);
    }
    for (const char* button :
         {"gamemenu/sls_bright0.png", "gamemenu/sls_bright1.png", "gamemenu/sls_bright2.png"}) {
        tapPicture(backend, button);
        tapPicture(backend, "mainmenu/next0.png");
        traded();
        idle(backend);
    }
    _exit(0);
}

bool fileIsWhole(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        auto eq = line.find('=');
        if (eq == std::string::npos || !df::SettingsStore::isValidKey(line.substr(0, eq)))
            return false;
        try {
            std::size_t used = 0;
            std::stoi(line.substr(eq + 1), &used);
            if (used != line.size() - eq - 1)
                return false;
        } catch (...) {
            return false;
        }
    }
    return true;
}

long nowNs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000L + t.tv_nsec;
}

// Waits for the child's next progress byte; false when it ended or nothing came within 30 s.
bool awaitTrade(int fd) {
    pollfd p{fd, POLLIN, 0};
    char mark;
    return poll(&p, 1, 30000) == 1 && read(fd, &mark, 1) == 1;
}

struct Child {
    pid_t pid;
    int progress;
};

Child startTrades(const std::string& storePath) {
    int fds[2];
    if (pipe(fds) != 0)
        return {-1, -1};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        playTrades(storePath, fds[1]);
    }
    close(fds[1]);
    return {pid, fds[0]};
}

constexpr int kTrades = 5;

TEST(CrashDuringTrades, KilledAtAnyMomentTheStoreKeepsWhatCoinsBought) {
    std::string dir = dftest::makeTempDir();
    // An unkilled run: it ends well, and the time from each trade to the next tells where kills go.
    std::string probe = dir + "/probe.txt";
    Child c = startTrades(probe);
    ASSERT_GT(c.pid, 0);
    long gapNs[kTrades + 1];
    long last = nowNs();
    for (int t = 0; t < kTrades; ++t) {
        ASSERT_TRUE(awaitTrade(c.progress)) << "trade " << t;
        long now = nowNs();
        gapNs[t] = now - last;
        last = now;
    }
    int status = 0;
    waitpid(c.pid, &status, 0);
    gapNs[kTrades] = nowNs() - last;
    close(c.progress);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the trades run to their end when not killed";
    auto done = df::SettingsStore::readFile(probe);
    ASSERT_EQ(done["g_gamejinbinumj"], 0);
    ASSERT_EQ(done["fishLife"], 3);
    ASSERT_EQ(done["skill1_count"] + done["skill2_count"] + done["skill3_count"], 30);

    // Kills aimed after 0..5 trades, spread over the time to the next one.
    const int kPerPoint = 10;
    int sawSpent = 0;
    for (int after = 0; after <= kTrades; ++after)
        for (int k = 0; k < kPerPoint; ++k) {
            SCOPED_TRACE(testing::Message() << "kill after trade " << after << ", try " << k);
            std::string path = dir + "/store" + std::to_string(after) + "_" + std::to_string(k) + ".txt";
            Child child = startTrades(path);
            ASSERT_GT(child.pid, 0);
            bool reached = true;
            for (int t = 0; t < after && reached; ++t)
                reached = awaitTrade(child.progress);
            long delay = gapNs[after] * (2 * k + 1) / (2 * kPerPoint);
            timespec pause{delay / 1000000000L, delay % 1000000000L};
            nanosleep(&pause, nullptr);
            kill(child.pid, SIGKILL);
            waitpid(child.pid, &status, 0);
            close(child.progress);
            ASSERT_TRUE(reached) << "the child stopped before its trades";
            ASSERT_TRUE(fileIsWhole(path)) << "torn or damaged store file";
            auto file = df::SettingsStore::readFile(path);
            int coins = file.count("g_gamejinbinumj") ? file["g_gamejinbinumj"] : kStartCoins;
            int refills = 0;
            for (const char* key : {"skill1_count", "skill2_count", "skill3_count"})
                if (file.count(key) && file[key] == 10)
                    ++refills;
            if (after > 0) {
                EXPECT_LT(coins, kStartCoins) << "a finished trade is in the file";
            }
            if (coins < kStartCoins) {
                ++sawSpent;
                EXPECT_EQ(file["fishLife"], 3) << "coins were spent on a revive whose lives are not saved";
            }
            // Two revives first (100 → 80 → 60), then one refill per 20 coins.
            if (coins <= 60) {
                EXPECT_EQ(refills, (60 - coins) / 20) << "coins " << coins;
            } else {
                EXPECT_EQ(refills, 0) << "coins " << coins;
            }
        }
    EXPECT_GT(sawSpent, 0);
}

} // namespace
