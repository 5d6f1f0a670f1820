#pragma once

#include <cstddef>
#include <cstdint>

class Projectile;

// One projectile's trail points in a GPU buffer, each as x, y, z and whether it is near the
// target (and so drawn red), which a shader reads a window of at a time as a uniform block. The
// points already there stay: a sync uploads only the points added since the last one, or all of
// them again once the trail was emptied or its target moved. GL's names are plain unsigned ints,
// so that this header needs no GL header.
class TrailInstances {
  public:
    // Points a shader's window onto the buffer holds, and the bytes of one point.
    static constexpr std::size_t windowPoints = 1024;
    static constexpr std::size_t pointBytes = 4 * sizeof(float);

    TrailInstances() = default;
    ~TrailInstances();
    TrailInstances(const TrailInstances&) = delete;
    TrailInstances& operator=(const TrailInstances&) = delete;

    // Brings the buffer up to the projectile's trail; needs the GL context that draws it.
    void sync(const Projectile& projectile);

    // The buffer, and how many points it holds. Past the last point there is always room for a
    // whole window, so that a window may start at any point.
    unsigned buffer() const { return gpuBuffer; }
    std::size_t size() const { return count; }

  private:
    // Makes room for at least points and a window beyond, keeping the first count of them.
    void reserve(std::size_t points);

    unsigned gpuBuffer = 0;
    std::size_t capacity = 0;
    std::size_t count = 0;
    // What the points in the buffer were made from.
    std::uint64_t trailVersion = 0;
    float target[3] = {0.0f, 0.0f, 0.0f};
};
