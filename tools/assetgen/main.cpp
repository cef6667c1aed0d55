// assetgen: draws and writes the whole asset pack, the same bytes on every run.
//   assetgen --out DIR [--scale 1|2] [--contact-sheet FILE.png] [--sources DIR] [--icons DIR --icon-name
//   NAME]
//            [--web DIR] [--jobs N]
// --web DIR writes the web page's own pictures (its manifest's icons, the "turn your phone" picture).
// --scale 2 draws the same pictures with twice the pixels (the assets@2x pack): the same names, the
// atlas plists in pixels of that scale.
#include "tools/assetgen/contact_sheet.hpp"
#include "tools/assetgen/icons.hpp"
#include "tools/assetgen/jobs.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Runs inside the build, so it takes as many threads as the build runs jobs: the level
// `cmake --build` reads from CMAKE_BUILD_PARALLEL_LEVEL, or make's -jN; else every hardware thread.
int buildJobs() {
    if (const char* level = std::getenv("CMAKE_BUILD_PARALLEL_LEVEL"); level && std::atoi(level) > 0)
        return std::atoi(level);
    if (const char* flags = std::getenv("MAKEFLAGS")) {
        const std::string f = flags;
        for (std::size_t at = f.find("-j"); at != std::string::npos; at = f.find("-j", at + 2))
            if (int n = std::atoi(f.c_str() + at + 2); n > 0)
                return n;
    }
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

} // namespace

// Long on purpose: the option parser walking its table of flags, then the jobs in their order.
int main(int argc, char** argv) {
    std::string out, sheet, sources, icons, web, iconName = "deepfeast";
    int threads = buildJobs();
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "assetgen: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--out")
            out = value();
        else if (a == "--contact-sheet")
            sheet = value();
        else if (a == "--sources")
            sources = value();
        else if (a == "--icons")
            icons = value();
        else if (a == "--icon-name")
            iconName = value();
        else if (a == "--web")
            web = value();
        else if (a == "--scale") {
            const std::string v = value();
            if (v != "1" && v != "2") {
                std::fprintf(stderr, "assetgen: --scale takes 1 or 2, not %s\n", v.c_str());
                return 2;
            }
            ag::setPackScale(v == "2" ? 2 : 1);
        } else if (a == "--jobs")
            threads = std::max(1, std::atoi(value().c_str()));
        else {
            std::fprintf(stderr,
                         "usage: assetgen --out DIR [--scale 1|2] [--contact-sheet FILE.png] [--sources DIR] "
                         "[--icons DIR [--icon-name NAME]] [--web DIR] [--jobs N]\n");
            return 2;
        }
    }
    if (out.empty() && sheet.empty() && icons.empty() && web.empty()) {
        std::fprintf(stderr,
                     "usage: assetgen --out DIR [--scale 1|2] [--contact-sheet FILE.png] [--sources DIR] "
                     "[--icons DIR [--icon-name NAME]] [--web DIR] [--jobs N]\n");
        return 2;
    }
    ag::loadFonts();
    if (!sheet.empty() && !ag::writeContactSheet(sheet)) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", sheet.c_str());
        return 1;
    }
    if (!icons.empty() && !ag::writeDesktopIcons(icons, iconName))
        return 1;
    if (!web.empty() && !ag::writeWebPictures(web))
        return 1;
    if (out.empty())
        return 0;

    std::vector<ag::Job> jobs;
    ag::addSoundJobs(jobs); // the music is the longest job: start it first
    ag::addFishJobs(jobs);
    ag::addBackgroundJobs(jobs);
    ag::addHudJobs(jobs);
    ag::addDialogJobs(jobs);
    ag::addMenuJobs(jobs);
    ag::addSelectionJobs(jobs);
    ag::addEffectJobs(jobs);
    ag::addTutorialJobs(jobs);
    ag::addIconJobs(jobs);

    ag::Pack pack(!sources.empty());
    // Jobs share nothing but the pack, so the order they finish in does not change the bytes.
    std::atomic<size_t> next{0};
    auto worker = [&]() {
        for (size_t j; (j = next.fetch_add(1)) < jobs.size();)
            jobs[j](pack);
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    for (auto& t : pool)
        t.join();

    if (!pack.writeTo(out, sources)) {
        std::fprintf(stderr, "assetgen: cannot write the pack into %s\n", out.c_str());
        return 1;
    }
    return 0;
}
