#include "render/LineBatch.h"

#ifdef __EMSCRIPTEN__
#include <cmath>

namespace {

// A point in clip coordinates.
struct ClipPoint {
    float x, y, z, w;
};

ClipPoint transform(const GLfloat m[16], const ClipPoint& p) {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12] * p.w,
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13] * p.w,
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14] * p.w,
            m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15] * p.w};
}

ClipPoint between(const ClipPoint& a, const ClipPoint& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
            a.w + (b.w - a.w) * t};
}

// The viewport, the projection and the line width, as the renderer last set them: they change
// only at a reshape or a width call, so no batch asks GL for them.
struct HeldState {
    GLfloat projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float halfWidth = 0.5f;  // half the viewport's width, in pixels
    float halfHeight = 0.5f; // half the viewport's height, in pixels
    float lineWidth = 1.0f;  // pixels
};
HeldState held;

// What the segments need: where a world point lands, and the line width. Only the model-view
// changes from batch to batch (the rings have their own), so only it is read from GL.
struct View {
    GLfloat modelView[16];
    const HeldState& state = held;

    View() { glGetFloatv(GL_MODELVIEW_MATRIX, modelView); }

    ClipPoint clip(float x, float y, float z) const {
        return transform(state.projection, transform(modelView, {x, y, z, 1.0f}));
    }
};

// Cuts the segment at the near plane; false when nothing of it lies beyond.
bool cutAtNearPlane(ClipPoint& a, ClipPoint& b) {
    const float nearA = a.z + a.w;
    const float nearB = b.z + b.w;
    if (nearA < 0.0f && nearB < 0.0f) {
        return false;
    }
    if (nearA < 0.0f) {
        a = between(a, b, nearA / (nearA - nearB));
    } else if (nearB < 0.0f) {
        b = between(b, a, nearB / (nearB - nearA));
    }
    return a.w > 0.0f && b.w > 0.0f;
}

void sendClipVertex(const ClipPoint& p, float dx, float dy) {
    glVertex4f(p.x + dx * p.w, p.y + dy * p.w, p.z, p.w);
}

// A line wider than a pixel as a quad that faces the screen, in clip coordinates so that its
// depth and perspective are the line's own.
void sendQuad(const View& view, const ClipPoint& a, const ClipPoint& b) {
    const float dx = (b.x / b.w - a.x / a.w) * view.state.halfWidth;
    const float dy = (b.y / b.w - a.y / a.w) * view.state.halfHeight;
    const float pixels = std::sqrt(dx * dx + dy * dy);
    // A line of no length on screen covers no pixel.
    if (!(pixels > 0.0f)) {
        return;
    }
    // Half the width across the line, in normalised device units per axis.
    const float acrossX = -dy / pixels * view.state.lineWidth * 0.5f / view.state.halfWidth;
    const float acrossY = dx / pixels * view.state.lineWidth * 0.5f / view.state.halfHeight;
    glBegin(GL_TRIANGLE_STRIP);
    sendClipVertex(a, acrossX, acrossY);
    sendClipVertex(a, -acrossX, -acrossY);
    sendClipVertex(b, acrossX, acrossY);
    sendClipVertex(b, -acrossX, -acrossY);
    glEnd();
}

} // namespace

void LineBatch::viewportChanged(int width, int height) {
    held.halfWidth = static_cast<float>(width) * 0.5f;
    held.halfHeight = static_cast<float>(height) * 0.5f;
}

void LineBatch::projectionChanged() {
    glGetFloatv(GL_PROJECTION_MATRIX, held.projection);
}

void LineBatch::widthChanged(float pixels) {
    held.lineWidth = pixels;
}

void LineBatch::begin(GLenum batchMode) {
    mode = batchMode;
    coloured = false;
}

void LineBatch::colour(float red, float green, float blue) {
    coloured = true;
    current[0] = red;
    current[1] = green;
    current[2] = blue;
}

void LineBatch::normal(float, float, float) {
    // Lighting stays off, so normals change no pixel.
}

void LineBatch::vertex(float x, float y, float z) {
    vertices.push_back({x, y, z, {current[0], current[1], current[2]}});
}

void LineBatch::end() {
    const View view;
    const std::size_t count = vertices.size();
    const bool loop = mode == GL_LINE_LOOP;
    const std::size_t segments = loop ? (count >= 2 ? count : 0) : count / 2;

    // What lies beyond the near plane, each piece with the colour GL gives a flat-shaded line:
    // that of its last vertex.
    struct Piece {
        ClipPoint a, b;
        const float* colour;
    };
    std::vector<Piece> pieces;
    pieces.reserve(segments);
    for (std::size_t s = 0; s < segments; ++s) {
        const Vertex& from = loop ? vertices[s] : vertices[2 * s];
        const Vertex& to = loop ? vertices[(s + 1) % count] : vertices[2 * s + 1];
        Piece piece{view.clip(from.x, from.y, from.z), view.clip(to.x, to.y, to.z), to.colour};
        if (cutAtNearPlane(piece.a, piece.b)) {
            pieces.push_back(piece);
        }
    }

    if (!pieces.empty()) {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        if (view.state.lineWidth > 1.0f) {
            for (const Piece& piece : pieces) {
                if (coloured) {
                    glColor3fv(piece.colour);
                }
                sendQuad(view, piece.a, piece.b);
            }
        } else {
            // The emulation of GL on WebGL interleaves a colour given inside a batch with the
            // vertices, and reads the batch wrongly unless every vertex carries one.
            glBegin(GL_LINES);
            for (const Piece& piece : pieces) {
                if (coloured) {
                    glColor3fv(piece.colour);
                }
                sendClipVertex(piece.a, 0.0f, 0.0f);
                if (coloured) {
                    glColor3fv(piece.colour);
                }
                sendClipVertex(piece.b, 0.0f, 0.0f);
            }
            glEnd();
        }
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }
    if (coloured) {
        glColor3fv(current);
    }
    vertices.clear();
}
#endif
