// A headless JVM loads libdeepfeast.so and the JNI shim, runs the game and presses exit: the
// game's "QuitGame" "(I)V" must reach the Java bridge class, whose exitApp must bind to the
// library's exported entry point.
#include "tests/support/test_support.hpp"
#include <filesystem>
#include <string>

namespace {

#ifdef DF_JNI_JAVA
constexpr bool kHaveJdk = true;
#else
constexpr bool kHaveJdk = false;
#endif

TEST(JniBridge, ExitOnTheMainMenuReachesJavaQuitGameWithZeroAndEndsTheGame) {
    if (!kHaveJdk)
        GTEST_SKIP() << "JNI check skipped: no JDK was found when the build was configured";
#ifdef DF_JNI_JAVA
    namespace fs = std::filesystem;
    const std::string libDir = fs::path(DF_JNI_LIB).parent_path().string();
    const std::string store = dftest::makeTempDir() + "/store.txt";
    const std::string cmd = std::string(DF_JNI_JAVA) +
                            " -Djava.awt.headless=true -Djava.library.path=" + libDir + " -cp " + DF_JNI_JAR +
                            " tidewell.appPack.JniBridgeCheck " + DF_JNI_LIB + " " + DF_JNI_SHIM + " " +
                            dftest::assetsDir() + " " + store + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p))
        out.append(buf, n);
    const int status = pclose(p);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("ok   QuitGame received exactly the code 0"), std::string::npos) << out;
    EXPECT_NE(out.find("JNI bridge check passed"), std::string::npos) << out;
#endif
}

} // namespace
