/*
 * Asks the view whether each sphere lies beyond the near plane and sets GL's culling to match.
 */
#include "render/BackFaceCulling.h"

#include <GL/gl.h>

BackFaceCulling::~BackFaceCulling() {
    if (enabled) {
        glDisable(GL_CULL_FACE);
    }
}

void BackFaceCulling::before(float x, float y, float z) {
    const bool wanted = view.sphereBeyondNearPlane(x, y, z, radius);
    // enabled mirrors GL's state, taken as off at construction.
    if (wanted != enabled) {
        if (wanted) {
            glEnable(GL_CULL_FACE);
        } else {
            glDisable(GL_CULL_FACE);
        }
        enabled = wanted;
    }
}
