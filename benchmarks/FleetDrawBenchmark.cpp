// Milliseconds per frame of the program's own drawing, in its real window, with the fleet's
// trails grown by real flights to a given number of points in all.

#include "app/Callbacks.h"
#include "app/Camera.h"
#include "app/Fleet.h"
#include "app/Scene.h"
#include "ballistics/ViewFrustum.h"
#include "math/ManualCounter.h"
#include "support/CameraPose.h"

#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int windowWidth = 1680;                        // pixels, the program's window
constexpr int windowHeight = 1050;                       // pixels
constexpr int countsPerSecond = 60;                      // one count per update: a steady 1/60 s
constexpr double trailPointRadius = 0.05000000074505806; // scene units, the float 0.05 widened

// The program's start-up view, and one zoomed out and tilted down over the launch so that the
// arcs and the first seconds of every fall are in view.
constexpr CameraPose cameraPoses[] = {
    {15.0f, 0.0f, -2.0f, 0.0f, 0.001f},
    {20.0f, 0.0f, 0.0f, 75.0f, 30.0f},
};

// Sends standard output to /dev/null for as long as it lives, so the intervals the updates
// print cost nothing in the figures and do not clutter the report.
class QuietStdout {
  public:
    QuietStdout() {
        std::fflush(stdout);
        saved = dup(STDOUT_FILENO);
        const int sink = open("/dev/null", O_WRONLY);
        dup2(sink, STDOUT_FILENO);
        close(sink);
    }
    ~QuietStdout() {
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

  private:
    int saved;
};

// Launches the fleet and flies it at a steady 1/60 s until the trails hold about points in
// all, then stops it so that frames draw it without growing it; returns the points held.
long growTrails(long points) {
    ManualCounter counter(countsPerSecond);
    for (Projectile& p : projectiles) {
        p.clock = IntervalTimer();
    }
    launchFleet();
    const long updates = std::lround(static_cast<double>(points) / projectileCount);
    {
        QuietStdout quiet;
        for (long k = 0; k < updates; ++k) {
            counter.advance(1);
            for (Projectile& p : projectiles) {
                p.update();
            }
        }
    }
    stopFleet();
    long held = 0;
    for (const Projectile& p : projectiles) {
        held += static_cast<long>(p.trail.size());
    }
    return held;
}

// How many trail points lie at least partly in the view that the last frame left current.
long pointsInView() {
    const ViewFrustum view = ViewFrustum::current();
    long inView = 0;
    for (const Projectile& p : projectiles) {
        for (const TrailPoint& point : p.trail) {
            inView += !view.excludesSphere(point.x, point.y, point.z, trailPointRadius);
        }
    }
    return inView;
}

// The floor under every trail case: the frame before the first launch, with the 14 rings, the
// balls resting at the origin, the grid, the axes, the rope and the gizmo, and no trail.
void emptyFrame(benchmark::State& state) {
    applyPose(cameraPoses[state.range(0)]);
    growTrails(0);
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
// it; with the third argument 0 every point is sent to OpenGL, as a reference.
void drawFrames(benchmark::State& state) {
    const long points = state.range(0);
    applyPose(cameraPoses[state.range(1)]);
    Projectile::skipOutOfView = state.range(2) != 0;
    const long held = growTrails(points);
    for (auto _ : state) {
        onDisplay();
    }
    state.counters["points"] = static_cast<double>(held);
    state.counters["inView"] = static_cast<double>(pointsInView());
    Projectile::skipOutOfView = true;
    applyPose(cameraPoses[0]);
}

BENCHMARK(drawFrames)
    ->ArgNames({"points", "camera", "skip"})
    ->ArgsProduct({{1000, 10000, 50000, 200000}, {0, 1}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    // Untimed frames first, so the renderer's first-use costs fall outside the figures.
    ->MinWarmUpTime(0.2)
    ->UseRealTime();

bool shown = false;

void noteShown() {
    shown = true;
}

// Opens the program's window and waits until it is mapped, as the program would start.
bool openProgramWindow(int* argc, char** argv) {
    openWindow(argc, argv);
    glutDisplayFunc(noteShown);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!shown && std::chrono::steady_clock::now() < deadline) {
        glutMainLoopEvent();
    }
    if (!shown) {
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
