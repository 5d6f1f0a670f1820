#include "render/TrailInstances.h"

#include "ballistics/NearTarget.h"
#include "ballistics/Projectile.h"
#include "render/GlApi.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Points a new buffer holds at first: a few seconds of flight, so that a flight's buffer is made
// larger only a handful of times.
constexpr std::size_t firstCapacity = 1024;

constexpr GLsizeiptr bytes(std::size_t points) {
    return static_cast<GLsizeiptr>(points * TrailInstances::pointBytes);
}

} // namespace

TrailInstances::~TrailInstances() {
    if (gpuBuffer != 0) {
        glDeleteBuffers(1, &gpuBuffer);
    }
}

void TrailInstances::sync(const Projectile& projectile) {
    const Trail& trail = projectile.trail;
    const float targetNow[3] = {projectile.target.x, projectile.target.y, projectile.target.z};
    // The colour is the shader's to give; only which points are near the target is kept here.
    if (trail.version() != trailVersion || trail.size() < count ||
        std::memcmp(target, targetNow, sizeof target) != 0) {
        count = 0;
        trailVersion = trail.version();
        std::memcpy(target, targetNow, sizeof target);
    }
    if (trail.size() == count) {
        return;
    }
    reserve(trail.size());
    std::vector<float> added;
    added.reserve(4 * (trail.size() - count));
    for (std::size_t i = count; i < trail.size(); ++i) {
        const TrailPoint& p = trail[i];
        const bool hit = nearTarget(Vector3(p.x, p.y, p.z), projectile.target);
        added.insert(added.end(), {p.x, p.y, p.z, hit ? 1.0f : 0.0f});
    }
    glBindBuffer(GL_ARRAY_BUFFER, gpuBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, bytes(count), bytes(trail.size() - count), added.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    count = trail.size();
}

void TrailInstances::reserve(std::size_t points) {
    if (points + windowPoints <= capacity) {
        return;
    }
    const std::size_t larger = std::max({points + windowPoints, 2 * capacity, firstCapacity});
    GLuint grown = 0;
    glGenBuffers(1, &grown);
    glBindBuffer(GL_COPY_WRITE_BUFFER, grown);
    glBufferData(GL_COPY_WRITE_BUFFER, bytes(larger), nullptr, GL_DYNAMIC_DRAW);
    if (count > 0) {
        // Copied within the GPU: what is there already is never sent again.
        glBindBuffer(GL_COPY_READ_BUFFER, gpuBuffer);
        glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0, bytes(count));
        glBindBuffer(GL_COPY_READ_BUFFER, 0);
    }
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    if (gpuBuffer != 0) {
        glDeleteBuffers(1, &gpuBuffer);
    }
    gpuBuffer = grown;
    capacity = larger;
}
