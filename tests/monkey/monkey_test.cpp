// Random players: seeded scripts of taps, drags, button presses, back key, tilt and trips to the
// background, fed to deepfeast-sim round by round. Each round is chosen from the dump the script so
// far ends in (the driver is deterministic for a seed), so presses always hit a live button and the
// walk reaches deep screens and dialogs. Every round checks that the driver survives without a
// sanitizer report, that no asset name is missing, that the screens and dialogs are ones the game
// has, that a paused game has a dialog on top (and a dialog a paused game under it), and that lives,
// coins and skill uses never drop below zero. A failing walk is shrunk to a short script.
//
// DF_MONKEY_SIM          driver to run (e.g. a sanitizer build's deepfeast-sim); default: this build's
// DF_MONKEY_ASSETS       asset pack to use; default: this build's
// DF_MONKEY_SEEDS        seeds per walk (default 2)
// DF_MONKEY_ROUNDS       scales the rounds of every walk (12 = as listed)
// DF_MONKEY_SHRINK_RUNS  driver runs the shrinking of one failure may take (default 300)
// DF_MONKEY_OUT          folder for every walk's script, and each failure's shrunk script and stderr
#include "tests/support/test_support.hpp"
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

const std::set<std::string> kScreens = {"MainMenu",      "GameLayer",   "LoadingLayer",
                                        "XuanFishLayer", "XuanBGLayer", "XuanGuanLayer",
                                        "Help1Layer",    "AboutLayer",  "PaiHangLayer"};
const std::set<std::string> kDialogs = {"XuanCaoZuoLayer",   "GameMenuLayer",     "SFFanZhuLayer",
                                        "DaoJuBuGouLayer",   "GameSFFuHuoLayer",  "GameGuoGuanLayer",
                                        "GameTongGuanLayer", "GameOverCardLayer", "QuitConfirmLayer"};

std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}
int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// The system font library keeps its configuration to the end of the process; any other leak fails.
std::string lsanOptions() {
    return "LSAN_OPTIONS=" +
           envOr("LSAN_OPTIONS", "suppressions=" + dftest::sourceDir() +
                                     "/tests/soak/lsan_suppressions.txt:print_suppressions=0");
}

struct SimRun {
    dftest::SimResult result;
    std::vector<json> dumps;
};

SimRun runScript(const std::string& script, long seed) {
    SimRun r;
    r.result = dftest::runProgram(envOr("DF_MONKEY_SIM", dftest::simPath()),
                                  {"--null-render", "--seed", std::to_string(seed), "--store",
                                   dftest::makeTempDir() + "/store.txt", "--assets",
                                   envOr("DF_MONKEY_ASSETS", dftest::assetsDir())},
                                  script, {lsanOptions()});
    r.dumps = r.result.dumps();
    return r;
}

// The first sanitizer or driver complaint in the error output, as one line.
std::string firstComplaint(const std::string& err) {
    for (const char* key : {"SUMMARY: ", "runtime error", "ERROR: ", "deepfeast-sim: "}) {
        auto at = err.find(key);
        if (at != std::string::npos) {
            auto end = err.find('\n', at);
            return err.substr(at, end == std::string::npos ? std::string::npos : end - at);
        }
    }
    return {};
}

// What is wrong with a run, or empty when nothing is. `expectDumps` is the number of dump lines
// in the script: fewer means the driver stopped early.
std::string fault(const SimRun& r, size_t expectDumps) {
    const std::string& err = r.result.err;
    if (r.result.exitCode != 0)
        return "exit " + std::to_string(r.result.exitCode) + ": " + firstComplaint(err);
    if (err.find("runtime error") != std::string::npos || err.find("Sanitizer") != std::string::npos)
        return "sanitizer: " + firstComplaint(err);
    if (r.dumps.size() != expectDumps)
        return "dumps: " + std::to_string(r.dumps.size()) + " of " + std::to_string(expectDumps);
    for (size_t i = 0; i < r.dumps.size(); ++i) {
        const json& d = r.dumps[i];
        const std::string at = " (dump " + std::to_string(i + 1) + ")";
        if (!d["missing"].empty())
            return "missing assets: " + d["missing"].dump() + at;
        // Counts a player can see never go below zero: lives, coins, skill uses.
        for (const char* name :
             {"fishLife", "g_gamejinbinumj", "skill1_count", "skill2_count", "skill3_count"})
            if (d["globals"][name].is_number() && d["globals"][name].get<int>() < 0)
                return std::string("negative ") + name + " " + d["globals"][name].dump() + at;
        const bool exited = d.value("exited", false);
        if (exited)
            continue;
        if (!d["scene"].is_string() || !kScreens.count(d["scene"].get<std::string>()))
            return "unknown scene " + d["scene"].dump() + at;
        std::set<std::string> seen;
        for (const json& dlg : d["dialogs"]) {
            if (!dlg.is_string() || !kDialogs.count(dlg.get<std::string>()))
                return "unknown dialog " + dlg.dump() + at;
            if (!seen.insert(dlg.get<std::string>()).second)
                return "dialog stacked twice: " + d["dialogs"].dump() + at;
        }
        // A paused game with nothing on top cannot be resumed; a dialog over a running game lets
        // play go on under it. Transitions and the frames right after a press are excluded by
        // ending every round on a few settled frames.
        if (d["transition"].is_null()) {
            const bool paused = d.value("paused", false);
            if (paused && d["dialogs"].empty())
                return "paused with no dialog on " + d["scene"].get<std::string>() + at;
            if (!paused && !d["dialogs"].empty())
                return "dialog " + d["dialogs"].dump() + " over a running " + d["scene"].get<std::string>() +
                       at;
        }
    }
    return {};
}

struct Spot {
    std::string picture;
    float x = 0, y = 0;
};

// Menu items a player could press now, and the centres of other visible pictures.
void collect(const json& n, bool parentMenuLive, std::vector<Spot>& items, std::vector<Spot>& sprites) {
    if (!n.value("visible", false))
        return;
    const std::string cls = n.value("class", "");
    const bool live = n["enabled"].is_boolean() ? n["enabled"].get<bool>() : true;
    const float x = n.value("wx", 0.0f), y = n.value("wy", 0.0f);
    const bool onScreen = x >= 0 && x <= 800 && y >= 0 && y <= 480;
    if (cls.find("MenuItem") != std::string::npos) {
        if (live && parentMenuLive && n["picture"].is_string())
            items.push_back({n["picture"].get<std::string>(), x, y});
        return;
    }
    if (n["picture"].is_string() && onScreen)
        sprites.push_back({n["picture"].get<std::string>(), x, y});
    const bool menuLive = cls == "Menu" ? live : parentMenuLive;
    for (const json& c : n["children"])
        collect(c, menuLive, items, sprites);
}

bool isOn(const json& d, const std::string& dialog) {
    for (const json& dlg : d["dialogs"])
        if (dlg == dialog)
            return true;
    return false;
}

class Walker {
  public:
    Walker(std::uint32_t seed, int idlePercent) : m_rng(seed), m_idlePercent(idlePercent) {}

    int below(int n) { return n <= 1 ? 0 : int(m_rng() % std::uint32_t(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(int percent) { return below(100) < percent; }
    std::string point() { return std::to_string(between(0, 800)) + " " + std::to_string(between(0, 480)); }

    // The next round of commands after a state described by dump `d`.
    std::string round(const json& d) {
        std::ostringstream s;
        if (d.value("exited", false)) {
            // The game has ended; the driver must still take whatever comes.
            s << "tap " << point() << "\nback\nframes 30\n";
            return s.str() + "dump\n";
        }
        if (!d["transition"].is_null()) {
            s << "frames " << between(20, 60) << "\n";
            if (chance(30))
                s << "tap " << point() << "\n";
            s << "frames 4\ndump\n";
            return s.str();
        }
        std::vector<Spot> items, sprites;
        collect(d["tree"], true, items, sprites);
        const std::string scene = d["scene"].is_string() ? d["scene"].get<std::string>() : "";
        const bool hub = scene == "MainMenu" && d["dialogs"].empty();
        if (scene == "GameLayer" && d["dialogs"].empty() && chance(m_idlePercent)) {
            s << "frames " << between(300, 2400) << "\ndump\n";
            return s.str();
        }

        // The cards of the two scrolling screens are pictures, not buttons: tap the middle card
        // or the first page's levels now and then, so that walks get into play.
        if (scene == "XuanBGLayer" && d["dialogs"].empty() && chance(45)) {
            s << "tap 400 240\nframes " << between(1, 40) << "\n";
        } else if (scene == "XuanGuanLayer" && chance(45)) {
            s << "tap " << (chance(50) ? 283 : 517) << " 240\nframes " << between(1, 40) << "\n";
        } else if (isOn(d, "GameSFFuHuoLayer") && chance(70)) {
            // Reviving keeps the walk in play, where a second game over can be met.
            s << "press mainmenu/next0.png\nframes " << between(1, 40) << "\n";
        } else if (!items.empty() && chance(70)) {
            // Quitting ends the walk and going back undoes it, so those are picked less.
            std::vector<Spot> picks;
            for (const Spot& i : items)
                if (i.picture == "mainmenu/exit.png" ? chance(4)
                                                     : i.picture != "mainmenu/btn_back0.png" || chance(35))
                    picks.push_back(i);
            if (!picks.empty()) {
                s << "press " << picks[size_t(below(int(picks.size())))].picture << "\n";
                s << "frames " << between(1, 40) << "\n";
            }
        }
        const int extra = between(1, 4);
        for (int k = 0; k < extra; ++k)
            action(s, scene, hub, items, sprites);
        s << "frames " << between(4, 30) << "\ndump\n";
        return s.str();
    }

  private:
    void action(std::ostringstream& s, const std::string& scene, bool hub, const std::vector<Spot>& items,
                const std::vector<Spot>& sprites) {
        const bool play = scene == "GameLayer";
        switch (below(13)) {
        case 0: // a button seen a moment ago, which may have gone
            if (!items.empty()) {
                const Spot& i = items[size_t(below(int(items.size())))];
                if (i.picture != "mainmenu/exit.png")
                    s << "tap " << i.x << " " << i.y << "\n";
            }
            break;
        case 1: // any picture: cards, level frames, fish
            if (!sprites.empty()) {
                const Spot& p = sprites[size_t(below(int(sprites.size())))];
                s << "tap " << p.x << " " << p.y << "\n";
            }
            break;
        case 2:
            s << "tap " << point() << "\n";
            break;
        case 3: { // a swipe
            int x = between(0, 800), y = between(0, 480);
            s << "touch down " << x << " " << y << "\n";
            for (int m = between(1, 6); m > 0; --m) {
                x = std::clamp(x + between(-250, 250), 0, 800);
                y = std::clamp(y + between(-150, 150), 0, 480);
                s << "frames " << between(1, 8) << "\ntouch move " << x << " " << y << "\n";
            }
            s << "frames " << between(0, 5) << "\ntouch up " << x << " " << y << "\n";
            break;
        }
        case 4: // steering with a held finger
            s << "touch down " << point() << "\nframes " << between(20, 200) << "\ntouch move " << point()
              << "\nframes " << between(20, 200) << "\ntouch up " << point() << "\n";
            break;
        case 5:
            if (!hub || chance(5))
                s << "back\n";
            break;
        case 6: {
            const int n = between(1, 4);
            for (int t = 0; t < n; ++t)
                s << "tilt " << between(-100, 100) / 100.0 << " " << between(-100, 100) / 100.0 << "\nframes "
                  << between(5, 90) << "\n";
            if (chance(50))
                s << "tilt 0 0\n";
            break;
        }
        case 7: // away and back, sometimes touched while away
            s << "background\nframes " << between(1, 60) << "\n";
            if (chance(30))
                s << "tap " << point() << "\n";
            if (chance(20))
                s << "back\n";
            s << "foreground\n";
            break;
        case 8:
            s << "frames " << (play ? between(200, 1800) : between(60, 400)) << "\n";
            break;
        case 9: // down and up inside one frame
            s << "touch down " << point() << "\ntouch up " << point() << "\n";
            break;
        case 10: // a stray finger: held on into the next screen, or lifted without going down
            s << (chance(50) ? "touch down " : chance(50) ? "touch up " : "touch move ") << point() << "\n";
            break;
        case 11: // two buttons in one frame
            if (items.size() >= 2) {
                const Spot& a = items[size_t(below(int(items.size())))];
                const Spot& b = items[size_t(below(int(items.size())))];
                if (a.picture != "mainmenu/exit.png" && b.picture != "mainmenu/exit.png")
                    s << "touch down " << a.x << " " << a.y << "\ntouch up " << a.x << " " << a.y
                      << "\ntouch down " << b.x << " " << b.y << "\ntouch up " << b.x << " " << b.y << "\n";
            }
            break;
        default:
            s << "frames " << between(1, 60) << "\n";
            break;
        }
    }

    std::mt19937 m_rng;
    int m_idlePercent; // of the rounds in running play that only let time pass
};

size_t countDumps(const std::vector<std::string>& lines) {
    return size_t(std::count(lines.begin(), lines.end(), "dump"));
}
std::string join(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines)
        s += l + "\n";
    return s;
}
std::vector<std::string> splitLines(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

// The kind of a fault, so that shrinking keeps the same fault and not another one.
std::string faultKind(const std::string& f) {
    auto cut = f.find(" (dump");
    std::string k = f.substr(0, cut);
    if (k.rfind("exit ", 0) == 0 || k.rfind("sanitizer", 0) == 0) {
        auto colon = k.find(": ");
        std::string what = colon == std::string::npos ? k : k.substr(colon + 2);
        // Keep the sanitizer's kind and place, drop the addresses.
        std::istringstream in(what);
        std::string a, b, c;
        in >> a >> b >> c;
        return a + " " + b + " " + c;
    }
    // The same missing names, not just any missing name.
    return k.rfind("missing", 0) == 0 ? k : k.substr(0, k.find(':'));
}

// Drops lines, then single lines, while the same kind of fault remains; bounded by `budget` runs.
std::vector<std::string> shrink(std::vector<std::string> lines, long seed, const std::string& kind,
                                int budget) {
    auto stillFails = [&](const std::vector<std::string>& candidate) {
        if (budget-- <= 0)
            return false;
        std::vector<std::string> withDump = candidate;
        if (withDump.empty() || withDump.back() != "dump")
            withDump.push_back("dump");
        SimRun r = runScript(join(withDump), seed);
        std::string f = fault(r, countDumps(withDump));
        return !f.empty() && faultKind(f) == kind;
    };
    for (size_t chunk = std::max<size_t>(1, lines.size() / 2); chunk >= 1 && budget > 0; chunk /= 2) {
        for (size_t at = 0; at < lines.size() && budget > 0;) {
            std::vector<std::string> candidate = lines;
            candidate.erase(candidate.begin() + long(at),
                            candidate.begin() + long(std::min(lines.size(), at + chunk)));
            if (!candidate.empty() && stillFails(candidate))
                lines = candidate;
            else
                at += chunk;
        }
        if (chunk == 1)
            break;
    }
    // Dumps the fault does not rest on are noise in a report.
    for (size_t at = 0; at < lines.size() && budget > 0;) {
        if (lines[at] == "dump" && at + 1 < lines.size()) {
            std::vector<std::string> candidate = lines;
            candidate.erase(candidate.begin() + long(at));
            if (stillFails(candidate)) {
                lines = candidate;
                continue;
            }
        }
        ++at;
    }
    return lines;
}

struct Case {
    const char* name;
    int rounds; // before DF_MONKEY_ROUNDS scales them
    int idlePercent;
    // Commands before the first round, ending in a dump.
    std::string (*start)(Walker&);
};

std::string frontEnd(Walker& w, bool returning) {
    std::ostringstream s;
    if (returning) {
        const int normal = w.between(2, 40), sh = w.between(1, 40);
        s << "store level_count " << normal << "\nstore level1_count " << sh << "\n";
    }
    if (w.chance(30))
        s << "store g_fisegamg 1\nstore g_gamejinbinumj " << w.between(0, 60) << "\n";
    s << "run MainMenu\nframes " << w.between(5, 120) << "\ndump\n";
    return s.str();
}

std::string play(Walker& w, int scheme, bool firstPlay) {
    std::ostringstream s;
    const int sh = w.chance(40) ? 1 : 0;
    const int unlocked = firstPlay ? 1 : w.between(2, 40);
    const int level = firstPlay ? 1 : w.between(1, unlocked);
    s << "store level_count " << (sh ? 1 : unlocked) << "\nstore level1_count " << (sh ? unlocked : 1)
      << "\n";
    s << "set level_count " << (sh ? 1 : unlocked) << "\nset level1_count " << (sh ? unlocked : 1) << "\n";
    // Few lives, used-up skills and few coins reach the revive and refill dialogs sooner.
    if (w.chance(50))
        s << "store fishLife " << w.between(0, 3) << "\n";
    for (int k = 1; k <= 3; ++k)
        if (w.chance(40))
            s << "store skill" << k << "_count " << w.between(0, 2) << "\n";
    s << "set g_gamejinbinumj " << (w.chance(50) ? w.between(0, 60) : 60) << "\n";
    s << "set ShengHua " << sh << "\nset CAOZUO_TYPE " << scheme << "\nset fish_type " << w.between(1, 5)
      << "\nset " << (sh ? "level1 " : "level ") << level << "\n";
    s << "run GameLayer\nframes " << w.between(2, 120) << "\ndump\n";
    return s.str();
}

// One life, coins for three revives and a dangerous sea: game over, revive, game over again.
std::string lastLife(Walker& w) {
    const int sh = w.chance(50) ? 1 : 0;
    const int level = w.between(15, 40);
    std::ostringstream s;
    s << "store fishLife 1\nstore " << (sh ? "level1_count " : "level_count ") << level << "\nset "
      << (sh ? "level1_count " : "level_count ") << level << "\nset ShengHua " << sh << "\nset CAOZUO_TYPE "
      << w.between(1, 3) << "\nset fish_type " << w.between(1, 5) << "\nset " << (sh ? "level1 " : "level ")
      << level << "\nset g_gamejinbinumj 60\nrun GameLayer\nframes " << w.between(600, 2400) << "\ndump\n";
    return s.str();
}

std::string timedLevel(Walker& w) {
    const int levels[] = {2, 10, 18, 26, 34};
    const int level = levels[w.below(5)];
    const int sh = w.chance(50) ? 1 : 0;
    std::ostringstream s;
    s << "store " << (sh ? "level1_count " : "level_count ") << level << "\nset "
      << (sh ? "level1_count " : "level_count ") << level << "\nset ShengHua " << sh << "\nset CAOZUO_TYPE "
      << w.between(1, 3) << "\nset fish_type " << w.between(1, 5) << "\nset " << (sh ? "level1 " : "level ")
      << level << "\nrun GameLayer\nframes " << w.between(6400, 6700) << "\ndump\n";
    return s.str();
}

const Case kCases[] = {
    {"front_end_first_run", 20, 0, [](Walker& w) { return frontEnd(w, false); }},
    {"front_end_returning", 20, 0, [](Walker& w) { return frontEnd(w, true); }},
    {"play_touch", 12, 10, [](Walker& w) { return play(w, 1, false); }},
    {"play_joystick", 12, 10, [](Walker& w) { return play(w, 2, false); }},
    {"play_tilt", 12, 10, [](Walker& w) { return play(w, 3, false); }},
    {"play_first_run_touch", 12, 10, [](Walker& w) { return play(w, 1, true); }},
    {"play_first_run_joystick", 12, 10, [](Walker& w) { return play(w, 2, true); }},
    {"play_first_run_tilt", 12, 10, [](Walker& w) { return play(w, 3, true); }},
    {"play_last_life_revive", 14, 60, [](Walker& w) { return lastLife(w); }},
    // An idle fish outlasts the clock: the level-cleared dialog and the next level.
    {"play_timed_level_end", 10, 0, [](Walker& w) { return timedLevel(w); }},
};

class Monkey : public ::testing::TestWithParam<Case> {};

TEST_P(Monkey, RandomPlayerKeepsTheGameWhole) {
    const Case& c = GetParam();
    const int seeds = envInt("DF_MONKEY_SEEDS", 2);
    const int rounds = c.rounds * envInt("DF_MONKEY_ROUNDS", 12) / 12;
    const std::string outDir = envOr("DF_MONKEY_OUT", "");
    std::set<std::string> reached;
    for (int seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
        // Different cases walk differently for the same seed number.
        Walker walker(std::uint32_t(seed * 7919 + std::hash<std::string>{}(c.name) % 1000), c.idlePercent);
        std::string script = c.start(walker);
        std::string problem;
        SimRun r;
        for (int k = 0; k <= rounds; ++k) {
            r = runScript(script, seed);
            problem = fault(r, countDumps(splitLines(script)));
            if (!problem.empty() || k == rounds)
                break;
            for (const json& d : r.dumps) {
                if (d["scene"].is_string())
                    reached.insert(d["scene"].get<std::string>());
                for (const json& dlg : d["dialogs"])
                    reached.insert(dlg.get<std::string>());
            }
            script += walker.round(r.dumps.back());
        }
        if (!outDir.empty())
            std::ofstream(outDir + "/" + c.name + "_seed" + std::to_string(seed) + "_walk.sim") << script;
        if (problem.empty())
            continue;
        std::vector<std::string> small =
            shrink(splitLines(script), seed, faultKind(problem), envInt("DF_MONKEY_SHRINK_RUNS", 300));
        if (small.empty() || small.back() != "dump")
            small.push_back("dump");
        if (!outDir.empty()) {
            const std::string base = outDir + "/" + c.name + "_seed" + std::to_string(seed);
            std::ofstream(base + ".sim") << script;
            std::ofstream(base + "_min.sim") << join(small);
            std::ofstream(base + ".err") << runScript(join(small), seed).result.err;
        }
        ADD_FAILURE() << problem << "\n--seed " << seed << ", shrunk script:\n"
                      << join(small) << "stderr of the full walk:\n"
                      << r.result.err.substr(0, 6000);
    }
    std::string list;
    for (const auto& name : reached)
        list += (list.empty() ? "" : " ") + name;
    RecordProperty("reached", list);
    std::cout << "[ reached  ] " << list << "\n";
}

INSTANTIATE_TEST_SUITE_P(Walks, Monkey, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
