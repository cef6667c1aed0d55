// How the desktop launcher presents: which renderer a request and OpenGL's renderer string
// choose, whether measured presents are taken to wait for the display, and the clock reading a
// loop that sleeps wakes at.
#include "engine/core/frame_stepper.hpp"
#include "engine/core/present_pacing.hpp"
#include "engine/core/presentation_choice.hpp"
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace df;

namespace {

TEST(PresentationChoice, RendererStringsOfCpuRasterisersChooseSoftware) {
    struct Case {
        const char* glRenderer;
        bool software;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"LLVMPIPE", true},
        {"softpipe", true},
        {"Google SwiftShader", true},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)",
         true},
        {"Mesa X11 Software Rasterizer", true},
        // Windows' own CPU rasteriser (WARP), as a browser's WebGL names it through ANGLE.
        {"ANGLE (Microsoft, Microsoft Basic Render Driver Direct3D11 vs_5_0 ps_5_0, D3D11)", true},
        {"ANGLE (NVIDIA, NVIDIA GeForce GTX 1060 6GB Direct3D11 vs_5_0 ps_5_0, D3D11)", false},
        {"", true}, // no context opened at all, or no graphics device
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"virgl", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.glRenderer);
        const PresentationChoice choice =
            choosePresentation(RendererRequest::Auto, std::string(c.glRenderer));
        EXPECT_EQ(choice.software, c.software);
        EXPECT_FALSE(choice.reason.empty());
        if (*c.glRenderer) {
            EXPECT_NE(choice.reason.find(c.glRenderer), std::string::npos) << choice.reason;
        }
    }
}

TEST(PresentationChoice, WhereOpenGLCannotBeAskedAutoTriesIt) {
    const PresentationChoice choice = choosePresentation(RendererRequest::Auto, std::nullopt);
    EXPECT_FALSE(choice.software);
    EXPECT_FALSE(choice.reason.empty());
}

TEST(PresentationChoice, AHandMadeChoiceIgnoresTheRendererString) {
    const std::optional<std::string> reports[] = {std::nullopt, "", "llvmpipe (LLVM 15.0.6, 256 bits)",
                                                  "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2"};
    for (const auto& gl : reports) {
        SCOPED_TRACE(gl.value_or("(not asked)"));
        EXPECT_TRUE(choosePresentation(RendererRequest::Software, gl).software);
        EXPECT_FALSE(choosePresentation(RendererRequest::OpenGL, gl).software);
    }
}

TEST(PresentationChoice, RequestNamesRoundTripAndStrangersAreRefused) {
    for (RendererRequest r : {RendererRequest::Auto, RendererRequest::Software, RendererRequest::OpenGL}) {
        RendererRequest back = r == RendererRequest::Auto ? RendererRequest::OpenGL : RendererRequest::Auto;
        ASSERT_TRUE(rendererRequestFromName(rendererRequestName(r), back)) << rendererRequestName(r);
        EXPECT_EQ(back, r);
    }
    EXPECT_STREQ(rendererRequestName(RendererRequest::OpenGL), "opengl");
    for (const char* bad : {"", "gl", "OpenGL", "software ", "vulkan"}) {
        RendererRequest r = RendererRequest::Software;
        EXPECT_FALSE(rendererRequestFromName(bad, r)) << bad;
        EXPECT_EQ(r, RendererRequest::Software) << "left as it was";
    }
}

// Presents at a fixed interval from t = 0; the pacing after `count` of them.
PresentPacing presentEvery(double interval, int count, PresentPacing::Options options = {}) {
    PresentPacing pacing(options);
    for (int i = 0; i < count; ++i)
        pacing.presented(i * interval);
    return pacing;
}

TEST(PresentPacing, PresentsThatComeBackAtOnceAreNotTrusted) {
    struct Case {
        const char* name;
        double interval;
        double refreshSeconds;
        bool wait;
    };
    const Case cases[] = {
        {"vsync at 60 Hz", 1.0 / 60, 1.0 / 60, true},
        {"a display a little faster than reported", 1.0 / 70, 1.0 / 60, true},
        {"vsync at 144 Hz", 1.0 / 144, 1.0 / 144, true},
        {"the software renderer's 5,300 presents a second", 1.0 / 5300, 1.0 / 60, false},
        {"OpenGL on the CPU, 4 ms a frame, no wait", 0.004, 1.0 / 60, false},
        {"4 ms a frame on a 144 Hz display", 0.004, 1.0 / 144, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PresentPacing pacing =
            presentEvery(c.interval, 13, {.refreshSeconds = c.refreshSeconds, .samples = 12});
        ASSERT_FALSE(pacing.measuring());
        EXPECT_EQ(pacing.presentsWait(), c.wait);
        EXPECT_NEAR(pacing.measuredInterval(), c.interval, 1e-9);
    }
}

TEST(PresentPacing, DecidesAfterItsSamplesOnTheMedianAndThenHoldsIt) {
    PresentPacing pacing({.refreshSeconds = 1.0 / 60, .samples = 4});
    // Four presents are three intervals: still measuring, and not trusted meanwhile.
    for (double t : {0.0, 0.001, 0.002, 0.003}) {
        pacing.presented(t);
        EXPECT_TRUE(pacing.measuring());
        EXPECT_FALSE(pacing.presentsWait());
        EXPECT_EQ(pacing.measuredInterval(), -1);
    }
    // One long first frame (pictures loading) among waits that do not wait: the median decides.
    PresentPacing loading({.refreshSeconds = 1.0 / 60, .samples = 4});
    for (double t : {0.0, 0.3, 0.301, 0.302, 0.303})
        loading.presented(t);
    ASSERT_FALSE(loading.measuring());
    EXPECT_FALSE(loading.presentsWait());
    // Presents that wait, with one that came back early: still waiting.
    PresentPacing waiting({.refreshSeconds = 1.0 / 60, .samples = 4});
    for (double t : {0.0, 0.0167, 0.0168, 0.0335, 0.0502})
        waiting.presented(t);
    ASSERT_FALSE(waiting.measuring());
    EXPECT_TRUE(waiting.presentsWait());
    // Later presents change nothing.
    for (int i = 1; i <= 100; ++i)
        waiting.presented(0.0502 + i * 1e-4);
    EXPECT_TRUE(waiting.presentsWait());
}

TEST(FrameStepper, NextStepAtIsWhenTheNextFrameFallsDue) {
    // Quarter steps keep the sums exact.
    FrameStepper stepper({.stepSeconds = 0.25, .maxCatchUp = 4});
    EXPECT_EQ(stepper.advance(10.0), 1);
    EXPECT_DOUBLE_EQ(stepper.nextStepAt(), 10.25);
    EXPECT_EQ(stepper.advance(10.125), 0);
    EXPECT_DOUBLE_EQ(stepper.nextStepAt(), 10.25) << "part of a step waited does not move it";
    EXPECT_EQ(stepper.advance(10.25), 1);
    EXPECT_DOUBLE_EQ(stepper.nextStepAt(), 10.5);
    EXPECT_EQ(stepper.advance(11.0), 3);
    EXPECT_DOUBLE_EQ(stepper.nextStepAt(), 11.25);
    // After a stall past the cap the dropped time is not owed.
    EXPECT_EQ(stepper.advance(20.0), 4);
    EXPECT_DOUBLE_EQ(stepper.nextStepAt(), 20.25);

    // At 60 Hz a loop that sleeps to nextStepAt() runs one frame per wake, sixty a second.
    FrameStepper sixty;
    double now = 0;
    long frames = sixty.advance(now);
    for (int wake = 0; wake < 600; ++wake) {
        now = sixty.nextStepAt();
        frames += sixty.advance(now + 1e-7); // a sleep wakes a little late, never early
    }
    EXPECT_EQ(frames, 601);
    EXPECT_NEAR(now, 10.0, 1e-3);
}

} // namespace
