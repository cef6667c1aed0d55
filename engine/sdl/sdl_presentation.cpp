#include "engine/sdl/sdl_presentation.hpp"
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#if defined(__unix__) || defined(__APPLE__)
#define DF_CAN_FORK 1
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace df {

#ifdef DF_CAN_FORK
namespace {

constexpr unsigned kGlRenderer = 0x1F01; // GL_RENDERER, without pulling in the GL headers

// The probe's child: a hidden OpenGL window's context, its renderer string on `fd`, and out.
[[noreturn]] void probeChild(int fd) {
    std::string answer;
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
        SDL_Window* w = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        SDL_GLContext gl = w ? SDL_GL_CreateContext(w) : nullptr;
        using GetString = const unsigned char* (*)(unsigned);
        auto getString = gl ? reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")) : nullptr;
        const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
        if (name)
            answer = reinterpret_cast<const char*>(name);
    }
    for (char& c : answer)
        if (c == '\n')
            c = ' ';
    answer += '\n';
    std::size_t done = 0;
    while (done < answer.size()) {
        const ssize_t n = write(fd, answer.data() + done, answer.size() - done);
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    // No exit handlers: they belong to the parent's copy of the program (and SDL_Quit would only
    // take time to close what the end of the process closes).
    _exit(0);
}

} // namespace

bool graphicsDevicePresent() {
#ifdef __linux__
    std::error_code ec;
    for (const char* nvidia : {"/dev/nvidiactl", "/dev/nvidia0"})
        if (std::filesystem::exists(nvidia, ec))
            return true;
    // Mesa's hardware drivers all draw through a DRM node (card or render node).
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("card", 0) == 0 ||
            entry.path().filename().string().rfind("render", 0) == 0)
            return true;
    return false;
#else
    return true;
#endif
}

void GlRendererProbe::start(bool askWithoutDevice) {
    m_state = State::CannotAsk;
    if (!askWithoutDevice && !graphicsDevicePresent()) {
        m_state = State::NoDevice;
        return;
    }
    int fds[2];
    if (pipe(fds) != 0)
        return;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        probeChild(fds[1]);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return;
    }
    m_pid = pid;
    m_fd = fds[0];
    m_state = State::Asking;
}

std::optional<std::string> GlRendererProbe::answer(int timeoutMs) {
    if (m_state == State::NoDevice)
        return std::string();
    if (m_state != State::Asking || m_fd < 0)
        return std::nullopt;
    std::string line;
    const Uint64 end = SDL_GetTicks64() + Uint64(timeoutMs);
    bool complete = false;
    while (!complete) {
        const Sint64 left = Sint64(end) - Sint64(SDL_GetTicks64());
        pollfd p{m_fd, POLLIN, 0};
        const int ready = left > 0 ? poll(&p, 1, int(left)) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char buf[256];
        const ssize_t n = read(m_fd, buf, sizeof buf);
        if (n <= 0)
            break;
        line.append(buf, std::size_t(n));
        complete = line.find('\n') != std::string::npos;
    }
    close(m_fd);
    m_fd = -1;
    if (!complete) {
        // A driver that hangs (or a child that died) answers nothing: no usable OpenGL.
        kill(pid_t(m_pid), SIGKILL);
        return std::string();
    }
    line.erase(line.find('\n'));
    return line;
}

GlRendererProbe::~GlRendererProbe() {
    if (m_fd >= 0) {
        close(m_fd);
        kill(pid_t(m_pid), SIGKILL);
    }
    // Long gone by now in a launcher's run; reaped so it leaves no zombie.
    if (m_pid > 0)
        waitpid(pid_t(m_pid), nullptr, 0);
}
#else
// Without fork the launcher cannot ask OpenGL apart from itself: it tries OpenGL.
void GlRendererProbe::start(bool) {
    m_state = State::CannotAsk;
}
std::optional<std::string> GlRendererProbe::answer(int) {
    return std::nullopt;
}
GlRendererProbe::~GlRendererProbe() = default;
#endif

namespace {

bool openWindowAndRenderer(const char* title, int width, int height, bool fullscreen, bool software,
                           SdlPresentation& out) {
    // An OpenGL renderer on a window made without SDL_WINDOW_OPENGL makes SDL destroy and remake
    // the window (hidden, back at its windowed size, shown again): made for OpenGL from the start.
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                         (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) |
                         (software ? 0 : SDL_WINDOW_OPENGL);
    out.window =
        SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!out.window)
        return false;
    out.renderer = SdlRenderer::createForWindow(out.window, {.accelerated = !software, .vsync = true});
    if (!out.renderer) {
        SDL_DestroyWindow(out.window);
        out.window = nullptr;
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(out.renderer->sdlRenderer(), &info);
    out.software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    out.vsyncClaimed = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    return true;
}

} // namespace

bool openPresentation(const char* title, int width, int height, bool fullscreen, bool software,
                      SdlPresentation& out) {
    if (!software && openWindowAndRenderer(title, width, height, fullscreen, false, out))
        return true;
    // SDL presents its software renderer through an OpenGL texture unless told not to, which on
    // a CPU-drawn OpenGL costs several times the drawing itself and loads the GL driver: through
    // the window system's shared memory instead. SDL reads this when it first makes a window
    // surface, so it is set before that window exists. SDL_FRAMEBUFFER_ACCELERATION in the
    // environment still wins.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return openWindowAndRenderer(title, width, height, fullscreen, true, out);
}

void sleepUntilCounter(Uint64 target) {
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const Uint64 spin = freq / 1000; // the last millisecond is spun: sleeps overshoot by about that
    Uint64 now = SDL_GetPerformanceCounter();
    if (now + spin < target) {
        const double seconds = double(target - spin - now) / double(freq);
#ifdef DF_CAN_FORK
        timespec ts{time_t(seconds), long((seconds - double(time_t(seconds))) * 1e9)};
        while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
        }
#else
        SDL_Delay(Uint32(seconds * 1000));
#endif
        now = SDL_GetPerformanceCounter();
    }
    while (now < target && target - now <= spin)
        now = SDL_GetPerformanceCounter();
}

} // namespace df
