// The launcher ends the game through this native method of its bridge class. The parameters are
// the native-call environment and class, kept opaque so the library needs no JDK header.
#include "src/app/game_app.hpp"

extern "C" __attribute__((visibility("default"))) void
Java_tidewell_appPack_JniTestHelper_exitApp(void* env, void* clazz) {
    (void)env;
    (void)clazz;
    exitApp();
}
