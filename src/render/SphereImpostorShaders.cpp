#include "render/SphereImpostorShaders.h"

namespace {

// Desktop GL has what exact arithmetic needs: precise, which keeps every sum and product in the
// order written, and doubles, in which a product of floats and a sum with one more float round
// once, as the fused multiply-add of the driver's viewport and depth interpolation does. OpenGL
// ES has neither, and its pictures are not held to the pixel.
const char* const desktopExactness = R"(
#extension GL_ARB_gpu_shader5 : require
#extension GL_ARB_gpu_shader_fp64 : require
#define PRECISE precise
float fused(float a, float b, float c) {
    precise double sum = double(a) * double(b) + double(c);
    return float(sum);
}
)";

const char* const esExactness = R"(
#define PRECISE
float fused(float a, float b, float c) {
    return a * b + c;
}
)";

} // namespace

std::string sphereImpostorVertexShader(const char* versionLine) {
    return std::string(versionLine) + R"(
precision highp float;
layout(location = 0) in vec4 point;
uniform mat4 base;
uniform mat4 projection;
uniform mat4 linear;
uniform vec3 ownColour;
// The viewport's scale in x and y, in pixels per unit of normalised device coordinates.
uniform vec2 viewportScale;
uniform float radius;
flat out vec4 centre;
flat out vec3 shade;
void main() {
    // The sphere's centre exactly as the mesh's vertex shader places it.
    vec3 offset = point.xyz;
    vec4 eye = base[0] * offset.x + base[1] * offset.y + base[2] * offset.z + base[3];
    vec4 last = projection[0] * eye.x + projection[1] * eye.y + projection[2] * eye.z +
                projection[3] * eye.w;
    centre = last;
    shade = point.w != 0.0 ? vec3(1.0, 0.0, 0.0) : ownColour;
    // How far the sphere reaches from its centre's image: for a point c + v of it, with |v| no
    // more than the radius, x / w - cx / cw = (cw rx.v - cx rw.v) / (cw (cw + rw.v)).
    vec3 rx = vec3(linear[0].x, linear[1].x, linear[2].x);
    vec3 ry = vec3(linear[0].y, linear[1].y, linear[2].y);
    vec3 rw = vec3(linear[0].w, linear[1].w, linear[2].w);
    float w = last.w;
    float nearest = w * (w - radius * length(rw));
    float reachX = radius * length(w * rx - last.x * rw) / nearest;
    float reachY = radius * length(w * ry - last.y * rw) / nearest;
    gl_Position = last;
    // Two pixels more than the sphere's image, for the rounding of its vertices and the
    // sprite's own pixel rule.
    gl_PointSize = 2.0 * max(reachX * abs(viewportScale.x), reachY * abs(viewportScale.y)) + 4.0;
}
)";
}

std::string sphereImpostorFragmentShader(const char* versionLine, bool openGlEs,
                                         int meshVertices) {
    return std::string(versionLine) + (openGlEs ? esExactness : desktopExactness) +
           "const int meshVertices = " + std::to_string(meshVertices) + ";\n" + R"(
precision highp float;
precision highp int;
flat in vec4 centre;
flat in vec3 shade;
uniform mat4 linear;
uniform vec3 mesh[meshVertices];
// The viewport as the rasteriser holds it: scale and translation in x and y, with y counted
// from the top row of pixels; and the depth's scale and translation.
uniform vec4 viewport;
uniform vec2 depthRange;
// The pixel's row from the top, from gl_FragCoord.y: rowFrom.x + rowFrom.y * floor(y).
uniform vec2 rowFrom;
// Whether the front faces come with a negative area, which the rasteriser then swaps the first
// two vertices of; and whether it fills an edge level with the rows on its top side.
uniform bool frontNegative;
uniform bool topLeft;
uniform float radius;
layout(location = 0) out vec4 pixel;

const float pi = 3.14159265358979;
const int slices = 10;
const int stacks = 10;

// A vertex's window position as the driver computes it: the vertex shader's sum, the division
// by w and the viewport's fused multiply-add.
vec3 windowOf(int k) {
    vec3 v = mesh[k];
    PRECISE vec4 clip = linear[0] * v.x + linear[1] * v.y + linear[2] * v.z + centre;
    PRECISE float inverseW = 1.0 / clip.w;
    PRECISE float nx = clip.x * inverseW;
    PRECISE float ny = clip.y * inverseW;
    PRECISE float nz = clip.z * inverseW;
    PRECISE vec3 window = vec3(fused(nx, viewport.x, viewport.z), fused(ny, viewport.y, viewport.w),
                               fused(nz, depthRange.x, depthRange.y));
    return window;
}

// The rasteriser's position: 1/256 of a pixel, from the pixel centres, rounded to even.
ivec2 snapped(vec3 window) {
    PRECISE vec2 fromCentre = (window.xy - 0.5) * 256.0;
    return ivec2(roundEven(fromCentre));
}

// Whether the pixel at the origin lies inside the edge from a to b of a triangle wound so that
// its area is positive; on the edge, as the fill rule decides.
bool inside(ivec2 a, ivec2 b) {
    int dcdx = a.y - b.y;
    int dcdy = a.x - b.x;
    int c = dcdx * a.x - dcdy * a.y;
    bool fillsEdge = dcdx < 0 || (dcdx == 0 && ((dcdy < 0) != topLeft));
    return c + (fillsEdge ? 1 : 0) > 0;
}

// The triangle's depth at the pixel, from the plane that the rasteriser's set-up fits to its
// vertices in the order it takes them.
float depthAt(vec3 v0, vec3 v1, vec3 v2, float x, float y) {
    PRECISE float x0 = v0.x - 0.5;
    PRECISE float y0 = v0.y - 0.5;
    PRECISE float dx01 = v0.x - v1.x;
    PRECISE float dy01 = v0.y - v1.y;
    PRECISE float dx20 = v2.x - v0.x;
    PRECISE float dy20 = v2.y - v0.y;
    PRECISE float e = dx01 * dy20;
    PRECISE float f = dy01 * dx20;
    PRECISE float ooa = 1.0 / (e - f);
    PRECISE float dx20a = dx20 * ooa;
    PRECISE float dy20a = dy20 * ooa;
    PRECISE float dx01a = dx01 * ooa;
    PRECISE float dy01a = dy01 * ooa;
    PRECISE float da01 = v0.z - v1.z;
    PRECISE float da20 = v2.z - v0.z;
    PRECISE float dadx = da01 * dy20a - da20 * dy01a;
    PRECISE float dady = da20 * dx01a - da01 * dx20a;
    PRECISE float a0 = v0.z - (dadx * x0 + dady * y0);
    return fused(dady, y, fused(dadx, x, a0));
}

// Whether the mesh's triangle of vertices a, b, c, as GL takes them, is a front face that covers
// the pixel at (px, py) from the top left; if so, its depth there.
bool covers(int a, int b, int c, ivec2 pixelAt, float px, float py, inout float depth) {
    vec3 w0 = windowOf(a);
    vec3 w1 = windowOf(b);
    vec3 w2 = windowOf(c);
    ivec2 s0 = snapped(w0) - pixelAt;
    ivec2 s1 = snapped(w1) - pixelAt;
    ivec2 s2 = snapped(w2) - pixelAt;
    int area = (s0.x - s1.x) * (s2.y - s0.y) - (s2.x - s0.x) * (s0.y - s1.y);
    if (frontNegative) {
        if (area >= 0) {
            return false;
        }
        ivec2 s = s0;
        s0 = s1;
        s1 = s;
        vec3 w = w0;
        w0 = w1;
        w1 = w;
    } else if (area <= 0) {
        return false;
    }
    if (!inside(s0, s1) || !inside(s1, s2) || !inside(s2, s0)) {
        return false;
    }
    depth = depthAt(w0, w1, w2, px, py);
    return true;
}

int ring(int stack, int slice) {
    return 1 + (stack - 1) * slices + (slice % slices);
}

// Facet (stack, slice) of the mesh: the top and bottom stacks are one triangle each, the others
// two, with their vertices in the order GL takes them from GLUT's strips.
bool facetCovers(int stack, int slice, ivec2 pixelAt, float px, float py, inout float depth) {
    if (stack == 0) {
        return covers(ring(1, slice), 0, ring(1, slice + 1), pixelAt, px, py, depth);
    }
    if (stack == stacks - 1) {
        return covers(meshVertices - 1, ring(stack, slice), ring(stack, slice + 1), pixelAt, px,
                      py, depth);
    }
    return covers(ring(stack + 1, slice), ring(stack, slice), ring(stack + 1, slice + 1), pixelAt,
                  px, py, depth) ||
           covers(ring(stack + 1, slice + 1), ring(stack, slice), ring(stack, slice + 1), pixelAt,
                  px, py, depth);
}

const ivec2 neighbours[9] = ivec2[9](ivec2(0, 0), ivec2(0, -1), ivec2(0, 1), ivec2(-1, 0),
                                     ivec2(1, 0), ivec2(-1, -1), ivec2(-1, 1), ivec2(1, -1),
                                     ivec2(1, 1));

void main() {
    int column = int(gl_FragCoord.x);
    int row = int(rowFrom.x + rowFrom.y * floor(gl_FragCoord.y));
    float px = float(column);
    float py = float(row);

    // The ray through the pixel's centre, in the sphere's own coordinates: where both
    // x - xn w and y - yn w vanish.
    float xn = (px + 0.5 - viewport.z) / viewport.x;
    float yn = (py + 0.5 - viewport.w) / viewport.y;
    vec3 rx = vec3(linear[0].x, linear[1].x, linear[2].x);
    vec3 ry = vec3(linear[0].y, linear[1].y, linear[2].y);
    vec3 rw = vec3(linear[0].w, linear[1].w, linear[2].w);
    vec3 a1 = rx - xn * rw;
    vec3 a2 = ry - yn * rw;
    float b1 = xn * centre.w - centre.x;
    float b2 = yn * centre.w - centre.y;
    vec3 d = cross(a1, a2);
    float dd = dot(d, d);
    vec3 p0 = (b1 * cross(a2, d) + b2 * cross(d, a1)) / dd;
    float along = dot(p0, d) / dd;
    float miss2 = dot(p0, p0) - along * along * dd;
    // Pixels per unit of the sphere's coordinates across the view at its centre.
    float perUnit = abs(viewport.x) * length(rx - (centre.x / centre.w) * rw) / centre.w;
    if ((sqrt(max(miss2, 0.0)) - radius) * perUnit > 0.25) {
        discard;
    }
    float t = -along;
    float disc = along * along - (dot(p0, p0) - radius * radius) / dd;
    if (disc > 0.0) {
        t += (dot(rw, d) > 0.0 ? -1.0 : 1.0) * sqrt(disc);
    }
    vec3 hit = p0 + t * d;
    float polar = acos(clamp(hit.z / length(hit), -1.0, 1.0));
    int stack = clamp(int(polar * float(stacks) / pi), 0, stacks - 1);
    int slice = int(floor(-atan(hit.y, hit.x) * float(slices) / (2.0 * pi)));
    // GLSL leaves the remainder of a negative number undefined.
    slice = slice < 0 ? slice + slices : min(slice, slices - 1);

    ivec2 pixelAt = ivec2(column, row) * 256;
    float depth = 0.0;
    for (int n = 0; n < 9; ++n) {
        int s = stack + neighbours[n].x;
        if (s < 0 || s >= stacks) {
            continue;
        }
        if (facetCovers(s, (slice + neighbours[n].y + slices) % slices, pixelAt, px, py, depth)) {
            gl_FragDepth = depth;
            pixel = vec4(shade, 1.0);
            return;
        }
    }
    // Near a pole, or at the rim where the round sphere and the facets part, the facet may lie
    // further off: every facet is tried.
    for (int n = 0; n < stacks * slices; ++n) {
        if (facetCovers(n / slices, n % slices, pixelAt, px, py, depth)) {
            gl_FragDepth = depth;
            pixel = vec4(shade, 1.0);
            return;
        }
    }
    discard;
}
)";
}
