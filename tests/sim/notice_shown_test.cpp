// Problems are shown on the screen, not only on stderr: the dump's `notice` lists the lines the
// strip shows, and the shot shows the strip along the bottom while they last.
#include "tests/support/test_support.hpp"
#include <SDL.h>
#include <SDL_image.h>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The mean of r+g+b over the bottom `rows` rows of a shot, -1 when it cannot be read.
double bottomBrightness(const std::string& png, int rows) {
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (!loaded)
        return -1;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s)
        return -1;
    double sum = 0;
    for (int y = s->h - rows; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + 4 * x;
            sum += p[0] + p[1] + p[2];
        }
    const double mean = sum / (double(rows) * s->w);
    SDL_FreeSurface(s);
    return mean;
}

} // namespace

TEST(NoticeShown, AnUnreadableSaveIsToldOnTheScreenForEightSeconds) {
    const std::string dir = dftest::makeTempDir();
    const std::string store = dir + "/store.txt";
    fs::create_directories(store); // a folder where the save should be: it cannot be read
    const auto r = dftest::runSim("run AboutLayer\nframes 2\ndump\nshot " + dir + "/with.png\n" +
                                      "frames 480\ndump\nshot " + dir + "/without.png\n",
                                  {"--store", store});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto d = r.dumps();
    ASSERT_EQ(d.size(), 2u) << r.out;
    ASSERT_TRUE(d[0]["storeError"].is_string());
    EXPECT_EQ(d[0]["notice"], json::array({d[0]["storeError"]})) << "the same words as stderr";
    EXPECT_NE(r.err.find(std::string(d[0]["storeError"])), std::string::npos) << r.err;
    EXPECT_EQ(d[1]["notice"], json::array()) << "gone after eight seconds";
    EXPECT_TRUE(d[1]["storeError"].is_string()) << "while the store still knows";

    // The About page is the same picture in both shots; only the strip darkens its bottom.
    const double with = bottomBrightness(dir + "/with.png", 12);
    const double without = bottomBrightness(dir + "/without.png", 12);
    ASSERT_GE(with, 0);
    ASSERT_GE(without, 0);
    EXPECT_LT(with, without * 0.6) << "with " << with << ", without " << without;
}

TEST(NoticeShown, AMissingPictureIsToldOnTheScreen) {
    // The pack without the About page's picture.
    const std::string pack = dftest::makeTempDir() + "/pack";
    fs::create_directories(pack);
    for (const auto& entry : fs::directory_iterator(dftest::assetsDir()))
        if (entry.path().filename() != "guanyu.png")
            fs::create_symlink(entry.path(), pack / entry.path().filename());
    const auto r = dftest::runSim("run AboutLayer\nframes 2\ndump\n", {"--assets", pack});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto d = r.dumps();
    ASSERT_EQ(d.size(), 1u) << r.out;
    EXPECT_EQ(d[0]["missing"], json::array({"guanyu.png"}));
    ASSERT_EQ(d[0]["notice"].size(), 1u) << d[0]["notice"];
    const std::string line = d[0]["notice"][0];
    EXPECT_NE(line.find("\"guanyu.png\""), std::string::npos) << line;
    EXPECT_NE(r.err.find(line), std::string::npos) << "the strip says what stderr says:\n" << r.err;
}

TEST(CaptionShown, F10NamesTheNewScaleModeInTheDump) {
    const auto r =
        dftest::runSim("run MainMenu\nframes 2\ndump\nkey F10\ndump\nframes 58\ndump\nkey F10\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto d = r.dumps();
    ASSERT_EQ(d.size(), 4u) << r.out;
    EXPECT_TRUE(d[0]["caption"].is_null());
    ASSERT_TRUE(d[1]["caption"].is_string()) << d[1];
    const std::string first = d[1]["caption"];
    EXPECT_TRUE(first == "Stretch" || first == "Fit" || first == "Whole pixels" || first == "Auto") << first;
    EXPECT_TRUE(d[2]["caption"].is_null()) << "gone after a second: " << d[2]["caption"];
    ASSERT_TRUE(d[3]["caption"].is_string());
    EXPECT_NE(d[3]["caption"], d[1]["caption"]) << "the next mode has its own name";
}
