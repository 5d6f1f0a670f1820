#include "render/TrailInstances.h"

#include "ballistics/NearTarget.h"
#include "ballistics/Projectile.h"
#include "render/GlApi.h"

#include <algorithm>
#include <cstring>

// The points go to GL straight from the trail's own storage, which holds them as GL reads them.
static_assert(sizeof(TrailPoint) == TrailBlocks::pointBytes, "a trail point is three floats");
// A stretch of the trail's storage never spans two blocks here.
static_assert(TrailBlocks::blockPoints % Trail::blockPoints == 0, "blocks of whole stretches");

namespace {

void clearErrors() {
    for (int k = 0; k < 16 && glGetError() != GL_NO_ERROR; ++k) {
    }
}

} // namespace

TrailInstances::~TrailInstances() {
    releaseBlocks();
}

void TrailInstances::releaseBlocks() {
    if (!held.buffers.empty()) {
        glDeleteBuffers(static_cast<GLsizei>(held.buffers.size()), held.buffers.data());
    }
    held.buffers.clear();
}

unsigned TrailInstances::sync(const Projectile& projectile) {
    const Trail& trail = projectile.trail;
    std::size_t& count = held.points;
    if (trail.version() != trailVersion || trail.size() < count) {
        releaseBlocks();
        count = 0;
        held.nearTarget.clear();
        trailVersion = trail.version();
    }
    const float targetNow[3] = {projectile.target.x, projectile.target.y, projectile.target.z};
    if (std::memcmp(target, targetNow, sizeof target) != 0) {
        std::memcpy(target, targetNow, sizeof target);
        held.nearTarget.clear();
        findNearTarget(projectile, 0, count);
    }
    constexpr std::size_t blockPoints = TrailBlocks::blockPoints;
    while (count < trail.size()) {
        if (count == held.buffers.size() * blockPoints) {
            if (const unsigned refused = addBlock()) {
                return refused;
            }
        }
        // Up to the end of the trail's stretch of storage, which ends at or before the block's.
        const std::size_t end =
            std::min(trail.size(), (count / Trail::blockPoints + 1) * Trail::blockPoints);
        glBindBuffer(GL_ARRAY_BUFFER, held.buffers.back());
        glBufferSubData(
            GL_ARRAY_BUFFER, static_cast<GLintptr>((count % blockPoints) * TrailBlocks::pointBytes),
            static_cast<GLsizeiptr>((end - count) * TrailBlocks::pointBytes), &trail[count]);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        findNearTarget(projectile, count, end);
        count = end;
    }
    return 0;
}

unsigned TrailInstances::addBlock() {
    // An error already flagged would pass for this one's.
    clearErrors();
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(TrailBlocks::blockBytes), nullptr,
                 GL_DYNAMIC_DRAW);
    const GLenum error = glGetError();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (error != GL_NO_ERROR) {
        // A buffer without room is no use, and would take points it cannot hold.
        glDeleteBuffers(1, &buffer);
        return error;
    }
    held.buffers.push_back(buffer);
    return 0;
}

void TrailInstances::findNearTarget(const Projectile& projectile, std::size_t first,
                                    std::size_t end) {
    const Trail& trail = projectile.trail;
    std::vector<TrailBlocks::PointRange>& runs = held.nearTarget;
    for (std::size_t i = first; i < end; ++i) {
        const TrailPoint& p = trail[i];
        if (!nearTarget(Vector3(p.x, p.y, p.z), projectile.target)) {
            continue;
        }
        if (!runs.empty() && runs.back().end == i) {
            ++runs.back().end;
        } else {
            runs.push_back({i, i + 1});
        }
    }
}
