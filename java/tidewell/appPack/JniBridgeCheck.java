package tidewell.appPack;

import java.util.List;

/**
 * Runs the game headless inside this JVM and presses the main menu's exit button: the game's
 * quit must reach JniTestHelper.QuitGame with 0 through the JNI adapter, whose exported exitApp
 * must bind and end the game.
 *
 * Arguments: libdeepfeast.so, libdeepfeast_jni.so, asset folder, store file.
 */
public class JniBridgeCheck {
    /** Starts the game on the headless backend with the JNI launcher bridge installed; false when it cannot. */
    static native boolean startGame(String assets, String store);
    /** Name of the running screen's layer, or "" when none. */
    static native String runningScreen();
    /** Advances n frames of 1/60 s. */
    static native void frames(int n);
    /** Taps the visible, enabled menu item showing picture; false when there is none. */
    static native boolean press(String picture);
    /** The engine has been ended. */
    static native boolean hasEnded();
    /** Shuts the engine down. */
    static native void stopGame();

    private static int failures = 0;

    private static void check(boolean ok, String what) {
        System.out.println((ok ? "ok   " : "FAIL ") + what);
        if (!ok) failures++;
    }

    public static void main(String[] args) {
        if (args.length != 4) {
            System.err.println("usage: JniBridgeCheck LIBDEEPFEAST LIBDEEPFEAST_JNI ASSETS STORE");
            System.exit(2);
        }
        System.load(args[0]);
        System.load(args[1]);

        check(startGame(args[2], args[3]), "the game starts headless");
        frames(2);
        check("MainMenu".equals(runningScreen()), "the first screen is the main menu (got " + runningScreen() + ")");
        check(!hasEnded(), "the game runs");
        check(press("mainmenu/exit.png"), "the exit button can be pressed");
        frames(1);
        List<Integer> codes = JniTestHelper.quitCodes();
        check(codes.size() == 1 && codes.get(0) == 0, "QuitGame received exactly the code 0 (got " + codes + ")");
        check(hasEnded(), "exitApp, called from Java, ended the game");

        // Bound once, the entry point can be called straight from Java as the launcher does.
        JniTestHelper.exitApp();
        check(hasEnded(), "a direct exitApp call binds and keeps the game ended");
        stopGame();

        System.out.println(failures == 0 ? "JNI bridge check passed" : failures + " JNI bridge check(s) failed");
        System.exit(failures == 0 ? 0 : 1);
    }
}
