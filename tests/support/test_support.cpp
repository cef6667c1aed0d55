/*
 * Gives each test its own headless engine and runs outside programs as child processes. SetUp puts
 * the shared game state back to its start values, seeds the random numbers and starts a backend on
 * a new temporary store file; TearDown ends the scene before it drops that backend. The input
 * helpers mostly just queue events, which take effect when frames() steps the engine, while tap()
 * and press() step it themselves. runSim() fills in default arguments and hands over to
 * runProgram(), which starts the child, feeds its input while collecting both outputs, and returns
 * them with its exit code.
 */
#include "tests/support/test_support.hpp"
#include "engine/core/menu.hpp"
#include "engine/core/rand48.hpp"
#include "engine/core/transition.hpp"
#include "engine/sdl/sdl_renderer.hpp"
#include "src/state/game_state.hpp"
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; runProgram() copies the list to build the child's
// environment.
extern char** environ;

// One object, built at the first call and shared by every test in the process, so values set by
// one test would reach the next without the reset in SetUp.
GameState& testState() {
    static GameState state;
    return state;
}

namespace dftest {

namespace fs = std::filesystem;

std::string assetsDir() {
    return DF_TEST_ASSETS_DIR;
}
std::string assets2xDir() {
    return DF_TEST_ASSETS_DIR "@2x";
}
std::string simPath() {
    return DF_SIM_PATH;
}
std::string sourceDir() {
    return DF_SOURCE_DIR;
}
std::string launcherPath() {
#ifdef DF_LAUNCHER_PATH
    return DF_LAUNCHER_PATH;
#else
    return {};
#endif
}

namespace {

struct TempDirs {
    std::vector<std::string> paths;
    // Runs at process exit. The error_code overload is used because an exception leaving a
    // destructor would end the process.
    ~TempDirs() {
        for (const auto& p : paths) {
            std::error_code ec;
            fs::remove_all(p, ec);
        }
    }
};

TempDirs& tempDirs() {
    static TempDirs dirs;
    return dirs;
}

} // namespace

std::string makeTempDir() {
    std::string base = fs::temp_directory_path().string() + "/dftest-XXXXXX";
    std::vector<char> buf(base.begin(), base.end());
    // mkdtemp overwrites the six X's in place, so it needs a writable, null-terminated buffer
    // rather than the string's const data.
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        throw std::runtime_error(std::string("mkdtemp failed: ") + std::strerror(errno));
    std::string dir(buf.data());
    tempDirs().paths.push_back(dir);
    return dir;
}

// --- EngineFixture ---

void EngineFixture::SetUp() {
    resetGameState(testState());
    testState().menus = MenuMemory{}; // each test starts from a fresh process's menus
    df::seedRand48(1);
    m_storePath = makeTempDir() + "/store.txt";
    df::HeadlessOptions options;
    options.assetRoot = assetRoot();
    options.width = surfaceWidth();
    options.height = surfaceHeight();
    options.contentScale = contentScale();
    options.storePath = m_storePath;
    options.software = wantsDrawing();
    // The virtual hooks above are asked in SetUp, not in a constructor, where a derived fixture's
    // overrides would not yet apply.
    m_backend = std::make_unique<df::HeadlessBackend>(options);
    m_backend->start();
}

void EngineFixture::TearDown() {
    if (m_backend) {
        // The scene ends and the pool drains while the backend still exists, so nodes let go here
        // can still reach the engine.
        if (sm().runningScene())
            sm().end();
        sm().drainAutoreleasePool();
        m_backend.reset(); // shuts the engine down before its renderer goes
    }
}

void EngineFixture::frames(int n) {
    m_backend->frames(n);
}

void EngineFixture::touchDown(float x, float y) {
    sm().queueTouch(df::TouchPhase::Began, 0, {x, y});
}
void EngineFixture::touchMove(float x, float y) {
    sm().queueTouch(df::TouchPhase::Moved, 0, {x, y});
}
void EngineFixture::touchUp(float x, float y) {
    sm().queueTouch(df::TouchPhase::Ended, 0, {x, y});
}

void EngineFixture::tap(float x, float y) {
    touchDown(x, y);
    frames(1);
    touchUp(x, y);
    frames(1);
}

bool EngineFixture::press(const std::string& picture) {
    // The picture is turned into a screen point and tapped like any other, so the press goes
    // through normal touch dispatch. True means an item was found and tapped, not that it did
    // anything.
    df::MenuItem* item = df::findPressableItem(sm().runningScene(), picture);
    if (!item)
        return false;
    df::Point p = df::itemCentreOnScreen(item);
    tap(p.x, p.y);
    return true;
}

void EngineFixture::tilt(double x, double y) {
    sm().queueAccelerometer(x, y, 0);
}
void EngineFixture::backKey() {
    sm().queueBackKey();
}

void EngineFixture::runLayer(df::Node* layer) {
    sm().replaceSceneNow(df::Scene::createWith(layer));
}

namespace {
// While a split-rows transition runs, it is itself the running scene, so the scene coming in is
// taken instead. With no running scene the cast yields null and null is returned.
df::Node* shownScene() {
    df::Node* scene = df::engine().runningScene();
    if (auto* t = dynamic_cast<df::SplitRowsTransition*>(scene))
        scene = t->incoming();
    return scene;
}
} // namespace

df::Node* EngineFixture::baseLayer() const {
    df::Node* scene = shownScene();
    if (!scene || scene->children().empty())
        return nullptr;
    return scene->children().front();
}

std::vector<df::Node*> EngineFixture::dialogs() const {
    std::vector<df::Node*> out;
    df::Node* scene = shownScene();
    if (!scene)
        return out;
    const auto& kids = scene->children();
    // Child 0 is the base layer. Later children that are not layers are passed over.
    for (std::size_t i = 1; i < kids.size(); ++i)
        if (dynamic_cast<df::Layer*>(kids[i]))
            out.push_back(kids[i]);
    return out;
}

std::map<std::string, int> EngineFixture::storeFile() const {
    // Reads the file on disk, not the settings in memory, so a test can tell a saved value from
    // one merely changed.
    return df::SettingsStore::readFile(m_storePath);
}

void EngineFixture::store(const std::string& key, int value) {
    sm().settings().setInt(key, value);
    sm().settings().flush();
}

const std::set<std::string>& EngineFixture::missing() const {
    return df::engine().missingAssets();
}

// --- DrawingFixture ---

df::SdlRenderer* DrawingFixture::surface() {
    return backend().softwareRenderer();
}

df::Color4B DrawingFixture::pixel(int x, int y) {
    df::SdlRenderer* r = surface();
    // Without a software renderer the answer is transparent black, not a failure.
    return r ? r->readPixel(x, y) : df::Color4B{0, 0, 0, 0};
}

void DrawingFixture::drawNow() {
    df::engine().drawScene();
}

// --- runSim ---

std::string describe(const SimResult& r) {
    return "exit " + std::to_string(r.exitCode) + "\nstderr: " + r.err + "\nstdout: " + r.out.substr(0, 2000);
}

std::vector<nlohmann::json> SimResult::dumps() const {
    std::vector<nlohmann::json> out;
    for (const auto& line : lines) {
        // Only lines starting with a brace are tried. The false argument turns parse exceptions
        // off, so a malformed line comes back discarded and is skipped.
        if (line.empty() || line[0] != '{')
            continue;
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded() && j.is_object())
            out.push_back(std::move(j));
    }
    return out;
}

namespace {

std::vector<std::string> splitLines(const std::string& s) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A closing newline adds no empty last line: "a\nb\n" gives two entries, while "a\n\nb" gives
    // three with an empty one in the middle.
    while (start < s.size()) {
        std::size_t nl = s.find('\n', start);
        if (nl == std::string::npos) {
            lines.push_back(s.substr(start));
            break;
        }
        lines.push_back(s.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

bool hasArg(const std::vector<std::string>& args, const std::string& name) {
    // Accepts both "--store" and "--store=x"; the equals sign in the prefix keeps "--storeroom"
    // from matching.
    return std::any_of(args.begin(), args.end(),
                       [&](const std::string& a) { return a == name || a.rfind(name + "=", 0) == 0; });
}

void closeFd(int& fd) {
    if (fd >= 0)
        close(fd);
    // The -1 marks the descriptor as closed, which the poll loop tests for and which makes a
    // second call harmless.
    fd = -1;
}

} // namespace

SimResult runSim(const std::string& script, const std::vector<std::string>& args) {
    std::vector<std::string> all = args;
    if (!hasArg(args, "--store")) {
        all.push_back("--store");
        all.push_back(makeTempDir() + "/store.txt");
    }
    if (!hasArg(args, "--assets")) {
        all.push_back("--assets");
        all.push_back(assetsDir());
    }
    return runProgram(simPath(), all, script);
}

// Long on purpose: one child's whole life (pipes, fork, exec, its input written and both outputs
// read until it ends) in the order the system calls must come.
SimResult runProgram(const std::string& path, const std::vector<std::string>& args, const std::string& input,
                     const std::vector<std::string>& env) {
    const std::string& script = input;
    SimResult result;
    std::vector<std::string> argv{path};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e)
        envStrings.emplace_back(*e);
    for (const auto& add : env) {
        const bool remove = !add.empty() && add[0] == '-';
        std::string name = remove ? add.substr(1) : add.substr(0, add.find('='));
        // Old entries go in both cases, so an added "A=1" replaces an inherited "A=0" instead of
        // standing beside it. Matching "A=" leaves "AB=2" alone.
        std::erase_if(envStrings, [&](const std::string& s) { return s.rfind(name + "=", 0) == 0; });
        if (!remove)
            envStrings.push_back(add);
    }
    // These pointers reach into envStrings, so they are taken only after its last change; growing
    // the vector later would leave them dangling. The same holds for argv below.
    std::vector<char*> cenv;
    for (auto& e : envStrings)
        cenv.push_back(e.data());
    cenv.push_back(nullptr);
    std::vector<char*> cargv;
    for (auto& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);

    int in[2], out[2], err[2];
    // Close-on-exec keeps the pipe ends out of the child, apart from the copies dup2 makes on 0, 1
    // and 2. A child that inherited the write end of its own input would never see that input end.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        result.err = "pipe failed";
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    pid_t pid = -1;
    // No PATH search is made, and the error comes back as the result, not in errno.
    int rc = posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop the child's ends: while it held a write end of an output pipe, reading
    // that pipe would never reach its end.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    int inFd = in[1], outFd = out[0], errFd = err[0];
    if (rc != 0) {
        closeFd(inFd);
        closeFd(outFd);
        closeFd(errFd);
        result.err = std::string("cannot start ") + cargv[0] + ": " + std::strerror(rc);
        return result;
    }

    // The child may fill its output pipe before reading all of its script: feed and drain together.
    fcntl(inFd, F_SETFL, fcntl(inFd, F_GETFL) | O_NONBLOCK);
    // Writing to a child that has closed its input then fails with EPIPE instead of killing the
    // test process. The setting is process-wide and outlasts this call.
    signal(SIGPIPE, SIG_IGN);
    std::size_t written = 0;
    // With nothing to send, the child sees the end of its input at once.
    if (script.empty())
        closeFd(inFd);
    char buf[65536];
    while (outFd >= 0 || errFd >= 0) {
        // The set is rebuilt each round from the descriptors still open; an index of -1 means that
        // one is not in it.
        pollfd fds[3];
        int n = 0;
        int inIdx = -1, outIdx = -1, errIdx = -1;
        if (inFd >= 0) {
            inIdx = n;
            fds[n++] = {inFd, POLLOUT, 0};
        }
        if (outFd >= 0) {
            outIdx = n;
            fds[n++] = {outFd, POLLIN, 0};
        }
        if (errFd >= 0) {
            errIdx = n;
            fds[n++] = {errFd, POLLIN, 0};
        }
        if (poll(fds, nfds_t(n), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (inIdx >= 0 && fds[inIdx].revents) {
            // A write may take only part of the script, so the next round goes on from `written`.
            ssize_t w = write(inFd, script.data() + written, script.size() - written);
            if (w > 0)
                written += std::size_t(w);
            if (w < 0 && errno != EAGAIN && errno != EINTR)
                written = script.size(); // the child closed its input: stop feeding
            if (written >= script.size())
                closeFd(inFd);
        }
        auto drain = [&](int idx, int& fd, std::string& into) {
            // Any event counts, not just POLLIN: a hang-up also has to lead to the read that
            // returns 0 and closes the descriptor.
            if (idx < 0 || !fds[idx].revents)
                return;
            ssize_t r = read(fd, buf, sizeof buf);
            if (r > 0)
                into.append(buf, std::size_t(r));
            else if (r == 0 || (errno != EAGAIN && errno != EINTR))
                closeFd(fd);
        };
        drain(outIdx, outFd, result.out);
        drain(errIdx, errFd, result.err);
    }
    // The loop ends when both outputs are closed, which can happen with input still unsent.
    closeFd(inFd);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal is reported as a shell would: signal 15 gives 143. A program that
    // could not be started keeps exitCode at -1.
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.exitCode = 128 + WTERMSIG(status);
    result.lines = splitLines(result.out);
    return result;
}

} // namespace dftest
