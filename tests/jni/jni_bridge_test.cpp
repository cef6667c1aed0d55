// A headless JVM loads libdeepfeast.so and the JNI adapter, runs the game and presses exit: the
// game's quit must reach the Java bridge class's QuitGame, whose exitApp must bind to the
// adapter's exported entry point.
#include "engine/core/layer.hpp"
#include "tests/support/test_support.hpp"
#include <dlfcn.h>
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

// The entry point the Java launcher ends the game through is the adapter's: looked up by name in
// its dynamic symbol table as the JVM does, it ends the game.
using JniAdapter = dftest::EngineFixture;

TEST_F(JniAdapter, ExportsTheNativeEndEntryPointThatEndsTheGame) {
    if (!kHaveJdk)
        GTEST_SKIP() << "JNI check skipped: no JDK was found when the build was configured";
#ifdef DF_JNI_SHIM
    void* shim = dlopen(DF_JNI_SHIM, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(shim, nullptr) << dlerror();
    using Entry = void (*)(void*, void*);
    auto entry = reinterpret_cast<Entry>(dlsym(shim, "Java_tidewell_appPack_JniTestHelper_exitApp"));
    ASSERT_NE(entry, nullptr) << "the native end entry point is not exported";
    runLayer(df::Layer::create());
    ASSERT_FALSE(sm().hasEnded());
    entry(nullptr, nullptr);
    EXPECT_TRUE(sm().hasEnded());
    dlclose(shim);
#endif
}

} // namespace
