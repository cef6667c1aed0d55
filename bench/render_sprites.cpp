// Sprites of one atlas drawn as one batch (one geometry call) versus one copy call per sprite, on
// SDL's software renderer (into a surface) and on its OpenGL renderer (a hidden window; run under
// xvfb-run for Mesa's llvmpipe), vsync off. Prints sprites per millisecond and the ratios.
//
// Then, in a shown 800 x 480 window presented every frame, on both renderers:
//  - window/<renderer>/testsprite/N: what SDL's testsprite2 draws (N 32 x 32 sprites of its
//    icon.bmp at 1:1, each moving one pixel a frame and bouncing off the edges, after its corner
//    points, edge lines and the icon over a white square in each corner), drawn as engine sprites
//    and colour layers; frames per second;
//  - window/<renderer>/game: a play frame of level 30 with the sea at its cap (65 fish), the
//    content the game really draws; ms per drawn frame.
//
//   xvfb-run -a -s "-screen 0 1024x768x24" build/bench/bench_render_sprites
//   build/bench/bench_render_sprites --testsprite software|opengl N SECONDS   (one case, prints
//       "F frames per second" like testsprite2; bench/compare_testsprite2.sh runs both)
//
// Over 600 lines on purpose: one bench program whose batch, window and game cases share one
// engine set-up, one table of results and one summary, so they print one report.
#include "bench/play_bench_setup.hpp"
#include "engine/core/layer.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/core/sprite.hpp"
#include "engine/core/sprite_frame_cache.hpp"
#include "engine/sdl/sdl_media_loader.hpp"
#include "engine/sdl/sdl_renderer.hpp"
#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#if __has_include(<benchmark/benchmark.h>) && !defined(DF_BENCH_PLAIN)
#include "engine/core/rand48.hpp"
#include <benchmark/benchmark.h>
#define DF_HAVE_GBENCH 1
#endif

namespace {

enum class Backend { Software, OpenGL };
// Batch: one geometry call per batch; Copy: one copy call per sprite; AsDrawn: the way the
// backend draws batches when left to itself (Renderer::prefersGeometryBatches).
enum class Path { Batch, Copy, AsDrawn };
const int kCounts[] = {500, 2000, 10000};

const char* backendName(Backend b) {
    return b == Backend::Software ? "software" : "opengl";
}
const char* pathName(Path p) {
    return p == Path::Batch ? "batch" : p == Path::Copy ? "copy" : "as-drawn";
}

// --- The atlas: four 32 x 32 pictures with soft edges in a 64 x 64 texture ---

void writeAtlas(const std::string& dir) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            int fx = x % 32, fy = y % 32, frame = (y / 32) * 2 + x / 32;
            float dx = (fx - 15.5f) / 16, dy = (fy - 15.5f) / 10;
            float d = dx * dx + dy * dy;
            auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = Uint8(80 + 40 * frame);
            p[1] = Uint8(255 - fx * 4);
            p[2] = Uint8(fy * 6);
            p[3] = d < 1 ? Uint8(255 * (1 - d * d)) : 0;
        }
    IMG_SavePNG(s, (dir + "/bench_atlas.png").c_str());
    SDL_FreeSurface(s);
    std::ofstream f(dir + "/bench_atlas.plist");
    f << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>\n";
    for (int i = 0; i < 4; ++i) {
        int x = (i % 2) * 32, y = (i / 2) * 32;
        f << "<key>fish" << i << ".png</key><dict><key>frame</key><string>{{" << x << "," << y
          << "},{32,32}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
             "<key>sourceColorRect</key><string>{{0,0},{32,32}}</string><key>sourceSize</key><string>{32,32}"
             "</string></dict>\n";
    }
    f << "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key>"
         "<string>bench_atlas.png</string><key>size</key><string>{64,64}</string></dict></dict></plist>\n";
}

// --- Backends, configured into the engine one at a time ---

struct Setup {
    Backend backend = Backend::Software;
    SDL_Window* window = nullptr;
    std::unique_ptr<df::SdlRenderer> renderer;
};

std::string g_assets;
std::unique_ptr<df::SdlMediaLoader> g_media;
Setup g_setup;
bool g_configured = false;
std::string g_glRendererName;
std::map<int, bool> g_defaultGeometry; // what each backend picks for batches on its own

void teardown() {
    if (g_configured)
        df::engine().shutdown();
    g_configured = false;
    g_setup.renderer.reset();
    if (g_setup.window)
        SDL_DestroyWindow(g_setup.window);
    g_setup.window = nullptr;
}

// The engine on `renderer`, with the bench's pictures and a store of its own (never the player's).
void configureEngine(df::Renderer* renderer) {
    df::EngineConfig config;
    config.assetRoot = g_assets;
    config.storePath = g_assets + "/store.txt";
    config.renderer = renderer;
    config.media = g_media.get();
    df::engine().configure(std::move(config));
    df::engine().setDesignResolution(800, 480);
}

bool configure(Backend b) {
    if (g_configured && g_setup.backend == b)
        return true;
    teardown();
    g_setup.backend = b;
    if (b == Backend::Software) {
        g_setup.renderer = df::SdlRenderer::createForSurface(800, 480);
    } else {
        if (!(SDL_WasInit(SDL_INIT_VIDEO)) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        g_setup.window = SDL_CreateWindow("bench", 0, 0, 800, 480, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        if (!g_setup.window)
            return false;
        g_setup.renderer = df::SdlRenderer::createForWindow(
            g_setup.window, {.accelerated = true, .vsync = false, .smoothScaling = true});
        if (g_setup.renderer && g_setup.renderer->driverName() != "opengl")
            g_setup.renderer.reset();
        if (g_setup.renderer) {
            using GetString = const unsigned char* (*)(unsigned int);
            auto glGetString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
            const unsigned char* name = glGetString ? glGetString(0x1F01 /* GL_RENDERER */) : nullptr;
            g_glRendererName = name ? reinterpret_cast<const char*>(name) : "?";
        }
    }
    if (!g_setup.renderer)
        return false;
    g_defaultGeometry[int(b)] = g_setup.renderer->prefersGeometryBatches();
    configureEngine(g_setup.renderer.get());
    g_configured = df::engine().frameCache().addFramesFromFile("bench_atlas.plist");
    return g_configured;
}

// N sprites of the atlas in one batch: scattered, scaled 0.5..1.5, tinted, every third mirrored.
df::Ref<df::Scene> makeScene(int n) {
    df::Ref<df::Scene> scene = df::Scene::create();
    df::SpriteBatch* batch = df::SpriteBatch::create("bench_atlas.png", n);
    scene->addChild(batch);
    df::seedRand48(7);
    for (int i = 0; i < n; ++i) {
        df::Sprite* s = df::Sprite::createWithFrameName("fish" + std::to_string(i % 4) + ".png");
        s->setPosition(float(df::rand48Real() * 800), float(df::rand48Real() * 480));
        s->setScale(float(0.5 + df::rand48Real()));
        s->setFlipX(i % 3 == 0);
        s->setColor({std::uint8_t(155 + df::rand48() % 101), std::uint8_t(155 + df::rand48() % 101),
                     std::uint8_t(155 + df::rand48() % 101)});
        s->setOpacity(std::uint8_t(200 + df::rand48() % 56));
        batch->addChild(s);
    }
    df::engine().drainAutoreleasePool();
    return scene;
}

struct Prepared {
    df::Ref<df::Scene> scene;
};

// Draws one frame of the scene through the engine, as the game would.
void drawFrame(df::Scene* scene) {
    (void)scene;
    df::engine().drawScene();
}

bool prepare(Backend b, Path p, int n, Prepared& out) {
    if (!configure(b))
        return false;
    out.scene = makeScene(n);
    df::engine().replaceSceneNow(out.scene);
    g_setup.renderer->setPrefersGeometryBatches(p == Path::AsDrawn ? g_defaultGeometry[int(b)]
                                                                   : p == Path::Batch);
    drawFrame(out.scene); // textures uploaded, caches warm
    g_setup.renderer->stats() = {};
    return true;
}

// Every run of one case (Google Benchmark repeats them); the summary takes the median.
struct Result {
    std::vector<double> spritesPerMs;
    long geometryCalls = 0, copyCalls = 0, frames = 0; // of the last run
    double reportedMedian = -1;                        // Google Benchmark's, over repetitions
    double median() const {
        if (reportedMedian >= 0)
            return reportedMedian;
        std::vector<double> v = spritesPerMs;
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
};
std::map<std::tuple<int, int, int>, Result> g_results;

// `seconds` < 0: the rate comes from Google Benchmark's report of the run instead.
void record(Backend b, Path p, int n, double seconds, long frames) {
    Result& r = g_results[{int(b), int(p), n}];
    r.frames = frames;
    if (seconds >= 0)
        r.spritesPerMs.push_back(seconds > 0 ? double(n) * double(frames) / (seconds * 1000.0) : 0);
    r.geometryCalls = g_setup.renderer->stats().geometryCalls;
    r.copyCalls = g_setup.renderer->stats().copyCalls;
}

void printSummary() {
    std::printf("\nsprites per ms, median of the runs (higher is better)\n"
                "  geometry: each batch as one geometry call   copy: one copy call per sprite\n"
                "  as drawn: batches the way the backend prefers (what the game gets)\n");
    std::printf("%-9s %6s %10s %10s %10s %14s %11s %15s\n", "renderer", "N", "geometry", "copy", "as drawn",
                "geometry/copy", "batches by", "as drawn/copy");
    for (Backend b : {Backend::Software, Backend::OpenGL})
        for (int n : kCounts) {
            auto gi = g_results.find({int(b), int(Path::Batch), n});
            auto ci = g_results.find({int(b), int(Path::Copy), n});
            auto ai = g_results.find({int(b), int(Path::AsDrawn), n});
            if (gi == g_results.end() && ci == g_results.end() && ai == g_results.end())
                continue; // filtered out
            if (gi == g_results.end() || ci == g_results.end() || ai == g_results.end() ||
                gi->second.median() <= 0 || ci->second.median() <= 0 || ai->second.median() <= 0) {
                std::printf("%-9s %6d   (not available: %s)\n", backendName(b), n,
                            b == Backend::OpenGL ? "no OpenGL renderer; run under xvfb-run" : "failed");
                continue;
            }
            const Result& gr = gi->second;
            if (b == Backend::OpenGL && n == kCounts[0]) {
                const char* video = SDL_GetCurrentVideoDriver();
                const char* gl = g_glRendererName.c_str();
                std::printf("(OpenGL through SDL's \"%s\" video driver, GL renderer \"%s\")\n",
                            video ? video : "?", gl);
            }
            if (gr.frames && gr.geometryCalls != gr.frames)
                std::printf("warning: %s batch of %d took %ld geometry calls in %ld frames\n", backendName(b),
                            n, gr.geometryCalls, gr.frames);
            const double g = gr.median(), cp = ci->second.median(), a = ai->second.median();
            std::printf("%-9s %6d %10.1f %10.1f %10.1f %14.2f %11s %15.2f\n", backendName(b), n, g, cp, a,
                        cp > 0 ? g / cp : 0.0, g_defaultGeometry[int(b)] ? "geometry" : "copies",
                        cp > 0 ? a / cp : 0.0);
        }
}

// --- In a shown window, presented each frame ---

const int kSpriteCounts[] = {100, 1000};
const char* kTestspriteIcon = "/usr/libexec/installed-tests/SDL2/icon.bmp"; // from libsdl2-tests

// testsprite2's picture: its icon.bmp, keyed on the top-left pixel's colour, as a PNG with alpha.
bool writeIcon(const std::string& dir) {
    SDL_Surface* bmp = SDL_LoadBMP(kTestspriteIcon);
    if (!bmp)
        return false;
    const Uint32 key = bmp->format->BitsPerPixel <= 8 ? *static_cast<Uint8*>(bmp->pixels)
                                                      : *static_cast<Uint32*>(bmp->pixels);
    SDL_SetColorKey(bmp, SDL_TRUE, key);
    SDL_Surface* rgba = SDL_CreateRGBSurfaceWithFormat(0, bmp->w, bmp->h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(rgba, nullptr, 0);
    SDL_SetSurfaceBlendMode(bmp, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(bmp, nullptr, rgba, nullptr);
    const bool ok = IMG_SavePNG(rgba, (dir + "/testsprite_icon.png").c_str()) == 0;
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(bmp);
    return ok;
}

struct WindowSetup {
    SDL_Window* window = nullptr;
    std::unique_ptr<df::SdlRenderer> renderer;
    ~WindowSetup() {
        renderer.reset();
        if (window)
            SDL_DestroyWindow(window);
    }
};

// A shown 800 x 480 window with the backend's renderer, vsync off, as testsprite2 opens it.
bool openWindow(Backend b, WindowSetup& w) {
    teardown();
    if (!(SDL_WasInit(SDL_INIT_VIDEO)) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, b == Backend::OpenGL ? "opengl" : "software");
    w.window = SDL_CreateWindow("bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 480,
                                b == Backend::OpenGL ? SDL_WINDOW_OPENGL : 0);
    if (!w.window)
        return false;
    w.renderer = df::SdlRenderer::createForWindow(
        w.window, {.accelerated = b == Backend::OpenGL, .vsync = false, .smoothScaling = true});
    if (w.renderer && w.renderer->driverName() != (b == Backend::OpenGL ? "opengl" : "software"))
        w.renderer.reset();
    return w.renderer != nullptr;
}

// testsprite2's scene: N sprites at random whole-pixel places with velocities of -1, 0 or 1 on each
// axis (never both 0), drawn after what it draws first each frame: a red point in each corner, a
// green line along each edge, and in each corner a white square with the icon over it.
struct Testsprite {
    df::Ref<df::Scene> scene;
    std::vector<df::Sprite*> sprites;
    std::vector<df::Point> velocity;

    // A filled rectangle given in window pixels from the top left, as testsprite2 gives them.
    void fill(df::Color4B c, float x, float y, float w, float h) {
        df::ColorLayer* l = df::ColorLayer::create(c, w, h);
        l->setPosition(x, 480 - y - h);
        scene->addChild(l);
    }

    explicit Testsprite(int n) {
        scene = df::Scene::create();
        df::seedRand48(7);
        const df::Color4B red{255, 0, 0, 255}, green{0, 255, 0, 255}, white{255, 255, 255, 255};
        for (df::Point p : {df::Point{0, 0}, df::Point{799, 0}, df::Point{0, 479}, df::Point{799, 479}})
            fill(red, p.x, p.y, 1, 1);
        fill(green, 1, 0, 798, 1);
        fill(green, 1, 479, 798, 1);
        fill(green, 0, 1, 1, 478);
        fill(green, 799, 1, 1, 478);
        for (df::Point c : {df::Point{1, 1}, df::Point{767, 1}, df::Point{1, 447}, df::Point{767, 447}}) {
            fill(white, c.x, c.y, 32, 32);
            df::Sprite* s = df::Sprite::create("testsprite_icon.png");
            s->setPosition(c.x + 16, 480 - c.y - 16);
            scene->addChild(s);
        }
        for (int i = 0; i < n; ++i) {
            df::Sprite* s = df::Sprite::create("testsprite_icon.png");
            s->setPosition(float(16 + df::rand48() % (800 - 32)), float(16 + df::rand48() % (480 - 32)));
            scene->addChild(s);
            sprites.push_back(s);
            df::Point v;
            while (v.x == 0 && v.y == 0)
                v = {float(df::rand48() % 3 - 1), float(df::rand48() % 3 - 1)};
            velocity.push_back(v);
        }
        df::engine().drainAutoreleasePool();
    }
    // testsprite2's MoveSprites: a step, then a bounce off each edge the sprite passed.
    void move() {
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            df::Point p = sprites[i]->position();
            df::Point& v = velocity[i];
            p.x += v.x;
            p.y += v.y;
            if (p.x < 16 || p.x > 800 - 16) {
                v.x = -v.x;
                p.x += v.x;
            }
            if (p.y < 16 || p.y > 480 - 16) {
                v.y = -v.y;
                p.y += v.y;
            }
            sprites[i]->setPosition(p);
        }
    }
};

// The engine set up on a window renderer for the testsprite scene.
bool configureWindow(Backend b, WindowSetup& w) {
    if (!openWindow(b, w))
        return false;
    configureEngine(w.renderer.get());
    return true;
}

// Frames per second of the testsprite scene over `seconds`, or -1 when the renderer is missing.
double runTestsprite(Backend b, int n, double seconds) {
    WindowSetup w;
    if (!configureWindow(b, w))
        return -1;
    double fps = -1;
    {
        Testsprite t(n);
        df::engine().replaceSceneNow(t.scene);
        t.move();
        df::engine().drawScene(); // texture uploaded
        long frames = 0;
        const auto start = std::chrono::steady_clock::now();
        double elapsed = 0;
        while (elapsed < seconds) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
            t.move();
            df::engine().drawScene();
            ++frames;
            elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        fps = double(frames) / elapsed;
        df::engine().replaceSceneNow(df::Scene::create());
        df::engine().drainAutoreleasePool();
    }
    df::engine().shutdown();
    return fps;
}

#ifdef DF_HAVE_GBENCH

void BM_Draw(benchmark::State& state, Backend b, Path p) {
    const int n = int(state.range(0));
    Prepared prep;
    if (!prepare(b, p, n, prep)) {
        state.SkipWithError(b == Backend::OpenGL ? "no OpenGL renderer (run under xvfb-run)"
                                                 : "no software renderer");
        return;
    }
    long frames = 0;
    for (auto _ : state) {
        drawFrame(prep.scene);
        ++frames;
    }
    state.counters["sprites_per_ms"] =
        benchmark::Counter(double(n) * double(frames) / 1000.0, benchmark::Counter::kIsRate);
    record(b, p, n, -1, frames);
    df::engine().replaceSceneNow(df::Scene::create());
    df::engine().drainAutoreleasePool();
}

void BM_Testsprite(benchmark::State& state, Backend b) {
    const int n = int(state.range(0));
    WindowSetup w;
    if (!configureWindow(b, w)) {
        state.SkipWithError("no window renderer (run under xvfb-run)");
        return;
    }
    {
        Testsprite t(n);
        df::engine().replaceSceneNow(t.scene);
        t.move();
        df::engine().drawScene();
        for (auto _ : state) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
            t.move();
            df::engine().drawScene();
        }
        state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        df::engine().replaceSceneNow(df::Scene::create());
        df::engine().drainAutoreleasePool();
    }
    df::engine().shutdown();
}

// One play tick is two engine frames, each drawn and presented; per_frame halves it.
void BM_GameFrame(benchmark::State& state, Backend b) {
    WindowSetup w;
    if (!openWindow(b, w)) {
        state.SkipWithError("no window renderer (run under xvfb-run)");
        return;
    }
    {
        playbench::FullSea sea(w.renderer.get(), 65);
        if (!sea.ok()) {
            state.SkipWithError("the play layer could not be built");
            return;
        }
        for (auto _ : state) {
            state.PauseTiming();
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
            sea.topUp();
            state.ResumeTiming();
            sea.tick();
        }
        state.counters["enemies"] = sea.enemies();
        state.counters["per_frame"] = benchmark::Counter(
            double(state.iterations()) * 2, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
}

// Takes each repetition's final run (the ones Google Benchmark reports) for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median))
                continue;
            for (Backend b : {Backend::Software, Backend::OpenGL})
                for (Path p : {Path::Batch, Path::Copy, Path::AsDrawn}) {
                    if (run.run_name.function_name != std::string(backendName(b)) + "/" + pathName(p))
                        continue;
                    const int n = std::atoi(run.run_name.args.c_str());
                    const double msPerFrame = run.GetAdjustedRealTime(); // the benchmarks report in ms
                    if (msPerFrame <= 0)
                        continue;
                    Result& r = g_results[{int(b), int(p), n}];
                    if (median)
                        r.reportedMedian = double(n) / msPerFrame;
                    else
                        r.spritesPerMs.push_back(double(n) / msPerFrame);
                }
        }
    }
};

#else

void runPlain(Backend b, Path p, int n) {
    Prepared prep;
    if (!prepare(b, p, n, prep)) {
        std::printf("%s/%s/%d: not available\n", backendName(b), pathName(p), n);
        return;
    }
    long frames = 0;
    auto start = std::chrono::steady_clock::now();
    double seconds = 0;
    while (seconds < 0.5 || frames < 5) {
        drawFrame(prep.scene);
        ++frames;
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    record(b, p, n, seconds, frames);
    std::printf("%s/%s/%d: %.1f sprites per ms\n", backendName(b), pathName(p), n,
                g_results[{int(b), int(p), n}].median());
}

#endif

} // namespace

int main(int argc, char** argv) {
    g_assets = (std::filesystem::temp_directory_path() / ("df-bench-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(g_assets);
    writeAtlas(g_assets);
    const bool haveIcon = writeIcon(g_assets);
    g_media = std::make_unique<df::SdlMediaLoader>();

    if (argc == 5 && std::string(argv[1]) == "--testsprite") {
        const Backend b = std::string(argv[2]) == "opengl" ? Backend::OpenGL : Backend::Software;
        const double fps = haveIcon ? runTestsprite(b, std::atoi(argv[3]), std::atof(argv[4])) : -1;
        if (fps >= 0)
            std::printf("%.2f frames per second\n", fps);
        else
            std::fprintf(stderr, "testsprite case not available (%s)\n",
                         haveIcon ? "no window renderer" : "no icon.bmp: install libsdl2-tests");
        g_media.reset();
        std::error_code ec;
        std::filesystem::remove_all(g_assets, ec);
        SDL_Quit();
        return fps >= 0 ? 0 : 1;
    }

#ifdef DF_HAVE_GBENCH
    for (Backend b : {Backend::Software, Backend::OpenGL})
        for (Path p : {Path::Batch, Path::Copy, Path::AsDrawn})
            for (int n : kCounts) {
                std::string name = std::string(backendName(b)) + "/" + pathName(p);
                benchmark::RegisterBenchmark(name.c_str(), BM_Draw, b, p)
                    ->Arg(n)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
            }
    for (Backend b : {Backend::Software, Backend::OpenGL}) {
        const std::string name = std::string("window/") + backendName(b);
        if (haveIcon)
            for (int n : kSpriteCounts)
                benchmark::RegisterBenchmark((name + "/testsprite").c_str(), BM_Testsprite, b)
                    ->Arg(n)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
        benchmark::RegisterBenchmark((name + "/game").c_str(), BM_GameFrame, b)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0)
            ->UseRealTime(); // presenting hands work to the X server: wall time is what counts
    }
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
#else
    (void)argc;
    (void)argv;
    for (Backend b : {Backend::Software, Backend::OpenGL})
        for (Path p : {Path::Batch, Path::Copy, Path::AsDrawn})
            for (int n : kCounts)
                runPlain(b, p, n);
#endif
    printSummary();
    teardown();
    g_media.reset();
    std::error_code ec;
    std::filesystem::remove_all(g_assets, ec);
    SDL_Quit();
    return 0;
}
