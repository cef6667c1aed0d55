package tidewell.appPack;

import java.util.ArrayList;
import java.util.List;

/** The launcher's bridge class as the game sees it: the game calls QuitGame, the launcher ends it through exitApp. */
public class JniTestHelper {
    private static final List<Integer> quitCodes = new ArrayList<>();

    /** Called by the game with its exit code; a desktop check has nobody to ask, so it ends the game at once. */
    public static void QuitGame(int code) {
        quitCodes.add(code);
        exitApp();
    }

    /** Ends the game (exported by the JNI adapter, libdeepfeast_jni.so, as Java_tidewell_appPack_JniTestHelper_exitApp). */
    public static native void exitApp();

    /** The codes QuitGame received, in order. */
    public static synchronized List<Integer> quitCodes() {
        return new ArrayList<>(quitCodes);
    }
}
