// Milliseconds per frame of the program's own drawing, in its real window, with the fleet's
// trails grown by real flights to a given number of points in all.

#include "app/Callbacks.h"
#include "app/Camera.h"
#include "app/Fleet.h"
#include "app/Window.h"
#include "render/Matrix4.h"
#include "render/ViewFrustum.h"
#include "support/CameraPose.h"
#include "support/PlainFrame.h"
#include "support/SteadyFleetClock.h"
#include "support/WindowShown.h"

#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

namespace {

constexpr int windowWidth = 1680;           // pixels, the program's window
constexpr int windowHeight = 1050;          // pixels
constexpr double fieldOfViewDegrees = 45.0; // vertical, the program's
constexpr double nearPlane = 0.1;           // scene units from the eye
constexpr double farPlane = 100.0;          // scene units from the eye

// The program's start-up view, and one zoomed out and tilted down over the launch so that the
// arcs and the first seconds of every fall are in view.
constexpr CameraPose cameraPoses[] = {
    {15.0f, 0.0f, -2.0f, 0.0f, 0.001f},
    {20.0f, 0.0f, 0.0f, 75.0f, 30.0f},
};

// Launches the fleet and flies it at the clock's steady 1/60 s until the trails hold about
// points in all, then stops it so that frames draw it without growing it; returns the points
// held. The intervals the updates print are captured, so they do not clutter the report.
long growTrails(SteadyFleetClock& clock, long points) {
    clock.flyAndStop(std::lround(static_cast<double>(points) / projectileCount));
    long held = 0;
    for (const Projectile& p : projectiles) {
        held += static_cast<long>(p.trail.size());
    }
    return held;
}

// The frustum of the camera's view with the program's projection, from matrices built as GL
// builds them: the batched back end keeps no fixed-function matrices that could be read back.
ViewFrustum cameraView() {
    Matrix4 modelView = Matrix4::identity();
    modelView.translate(0.0f, 0.0f, -cameraDistance);
    modelView.translate(cameraPanX, cameraPanY, 0.0f);
    modelView.rotate(cameraPitch, 1.0f, 0.0f, 0.0f);
    modelView.rotate(cameraYaw, 0.0f, 1.0f, 0.0f);
    const Matrix4 projection = Matrix4::perspective(
        fieldOfViewDegrees, static_cast<double>(windowWidth) / windowHeight, nearPlane, farPlane);
    return ViewFrustum::fromMatrices(modelView, projection);
}

// How many trail points lie at least partly in the camera's view as it stands.
long pointsInView() {
    const ViewFrustum view = cameraView();
    long inView = 0;
    for (const Projectile& p : projectiles) {
        for (const TrailPoint& point : p.trail) {
            inView += !view.excludesSphere(point.x, point.y, point.z, ballRadius);
        }
    }
    return inView;
}

// The floor under every trail case: the 14 rings, the balls resting at the launch origin, the
// grid, the axes, the rope and the gizmo, and no trail.
void emptyFrame(benchmark::State& state) {
    applyPose(cameraPoses[state.range(0)]);
    SteadyFleetClock clock;
    growTrails(clock, 0);
    for (auto _ : state) {
        onDisplay();
    }
    applyPose(cameraPoses[0]);
}

BENCHMARK(emptyFrame)
    ->ArgNames({"camera"})
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMillisecond)
    ->MinWarmUpTime(0.2)
    ->UseRealTime();

// One whole frame as the display callback draws and swaps it, as the running program pays for
// it; with the third argument 0 every point is sent to OpenGL as a whole sphere, as a reference.
void drawFrames(benchmark::State& state) {
    const long points = state.range(0);
    applyPose(cameraPoses[state.range(1)]);
    const bool skip = state.range(2) != 0;
    SteadyFleetClock clock;
    const long held = growTrails(clock, points);
    for (auto _ : state) {
        if (skip) {
            onDisplay();
        } else {
            drawPlainFrame();
            glutSwapBuffers();
        }
    }
    state.counters["points"] = static_cast<double>(held);
    state.counters["inView"] = static_cast<double>(pointsInView());
    applyPose(cameraPoses[0]);
}

BENCHMARK(drawFrames)
    ->ArgNames({"points", "camera", "skip"})
    ->ArgsProduct({{1000, 10000, 50000, 200000}, {0, 1}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    // Untimed frames first, so the renderer's first-use costs fall outside the figures.
    ->MinWarmUpTime(0.2)
    ->UseRealTime();

// The yaw of a left drag of one pixel, and how many such steps a turn sweeps each way before it
// comes back, as a mouse turns the view to and fro.
constexpr float turnStepDegrees = 0.5f;
constexpr int turnSweepSteps = 20;

// The yaw offset, in degrees, of the given frame of a turn that sweeps to and fro.
float turnOffset(long frame) {
    const long phase = frame % (2 * turnSweepSteps);
    const long steps = phase <= turnSweepSteps ? phase : 2 * turnSweepSteps - phase;
    return static_cast<float>(steps) * turnStepDegrees;
}

// One whole frame, as drawFrames with skip 1, but with the camera turned by one step from the
// last frame's view before each frame, as a left drag turns it, so that nothing drawn for one
// view serves the next: the cost of a frame, and of a point, while the user turns the view. The
// trails hold the same points throughout, so it is known apart from how fast frames come; they
// are laid down at rate updates a second, 60 or, as densely as the program lays them down while
// it draws some 240 frames a second, 240.
void turningFrames(benchmark::State& state) {
    const long points = state.range(0);
    const CameraPose& pose = cameraPoses[state.range(1)];
    applyPose(pose);
    SteadyFleetClock clock(state.range(2));
    const long held = growTrails(clock, points);
    long frame = 0;
    for (auto _ : state) {
        ++frame;
        cameraYaw = pose.yaw + turnOffset(frame);
        onDisplay();
    }
    state.counters["points"] = static_cast<double>(held);
    state.counters["inView"] = static_cast<double>(pointsInView());
    applyPose(cameraPoses[0]);
}

BENCHMARK(turningFrames)
    ->ArgNames({"points", "camera", "rate"})
    ->ArgsProduct({{0, 1000, 10000, 50000, 200000}, {0, 1}, {60, 240}})
    ->Unit(benchmark::kMillisecond)
    ->MinWarmUpTime(0.2)
    ->UseRealTime();

// Opens the program's window and waits until it is mapped, as the program would start.
bool openProgramWindow(int* argc, char** argv) {
    openWindow(argc, argv);
    if (!waitUntilShown()) {
        return false;
    }
    initScene();
    onReshape(windowWidth, windowHeight);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    if (!openProgramWindow(&argc, argv)) {
        std::fprintf(stderr, "the benchmark's window was never shown\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
