#pragma once

#include "render/ShapeInstance.h"

#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>

class Projectile;

// One projectile's trail points as sphere instances in a GPU buffer, each in the colour it is
// drawn in. The points already there stay: a sync uploads only the points added since the last
// one, or all of them again once the trail was emptied or what colours its points changed.
class TrailInstances {
  public:
    TrailInstances() = default;
    ~TrailInstances();
    TrailInstances(const TrailInstances&) = delete;
    TrailInstances& operator=(const TrailInstances&) = delete;

    // Brings the buffer up to the projectile's trail; needs the GL context that draws it.
    void sync(const Projectile& projectile);

    // The buffer, and how many instances it holds.
    GLuint buffer() const { return gpuBuffer; }
    std::size_t size() const { return count; }

  private:
    // Makes room for at least instances, keeping the first count of them.
    void reserve(std::size_t instances);

    GLuint gpuBuffer = 0;
    std::size_t capacity = 0;
    std::size_t count = 0;
    // What the instances in the buffer were made from.
    std::uint64_t trailVersion = 0;
    float colour[3] = {0.0f, 0.0f, 0.0f};
    float target[3] = {0.0f, 0.0f, 0.0f};
};
