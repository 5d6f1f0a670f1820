/*
 * Builds the GLSL for drawing a meshed sphere, or four at once, as one point sprite whose
 * fragments look up the mesh facet under each pixel and write that facet's depth. placedSphere
 * gives both vertex shaders a sphere's clip centre, image extent and reach; centre and reach go
 * flat to the fragment shader. There facetSearch supplies the shared functions, which work through
 * GLSL globals: centre and reach must be set, and setPixel run, before meetsRound, whose hit and
 * closest feed missesMesh, entryDepth and facetTriangle. Each vertex shader pairs with its
 * fragment shader by the names and types of the flat outputs.
 */
#include "render/SphereImpostorShaders.h"

#include "render/Shaders.h"

namespace {

// The driver's viewport and its depth interpolation fuse a multiply and an add, rounding once;
// GLSL 3.30 has no fma, and precise only keeps every sum and product in the order written,
// unfused. So the product's rounding error is found exactly (Dekker's split, for a second factor
// of at most 12 significant bits: a viewport's half size or a pixel's column or row), and added
// with the sum's own (Knuth's two-sum), so that the result rounds once but where it lies within
// a hair of a tie.
const char* const fusedMultiplyAdd = R"(
float fused(float a, float b, float c) {
    precise float split = a * 4097.0;
    precise float high = split - (split - a);
    precise float low = a - high;
    precise float product = a * b;
    precise float productError = (high * b - product) + low * b;
    precise float sum = product + c;
    precise float addedC = sum - product;
    precise float sumError = (product - (sum - addedC)) + (c - addedC);
    precise float result = sum + (sumError + productError);
    return result;
}
)";

} // namespace

namespace {

// The vertex shaders' inputs and the placing of one sphere: its centre in clip coordinates,
// exactly as the mesh's vertex shader places it, how far its image reaches from its centre's in
// normalised device coordinates, and how far from its centre a facet may cover a pixel centre.
const char* const placedSphere = R"(
uniform mat4 base;
uniform mat4 projection;
uniform mat4 linear;
// The viewport's scale in x and y, in pixels per unit of normalised device coordinates.
uniform vec2 viewportScale;
uniform float radius;

vec4 placedSphere(vec3 offset, out vec2 extent, out float reach) {
    vec4 eye = base[0] * offset.x + base[1] * offset.y + base[2] * offset.z + base[3];
    vec4 last = projection[0] * eye.x + projection[1] * eye.y + projection[2] * eye.z +
                projection[3] * eye.w;
    // How far the sphere reaches from its centre's image: for a point c + v of it, with |v| no
    // more than the radius, x / w - cx / cw = (cw rx.v - cx rw.v) / (cw (cw + rw.v)).
    vec3 rx = vec3(linear[0].x, linear[1].x, linear[2].x);
    vec3 ry = vec3(linear[0].y, linear[1].y, linear[2].y);
    vec3 rw = vec3(linear[0].w, linear[1].w, linear[2].w);
    float w = last.w;
    float nearest = w * (w - radius * length(rw));
    extent = vec2(radius * length(w * rx - last.x * rw) / nearest,
                  radius * length(w * ry - last.y * rw) / nearest);
    // How far from the centre a facet, its corners rounded to 1/256 of a pixel, may cover a pixel
    // centre: the radius and a fiftieth of a pixel, in pixels per unit of the sphere's own
    // coordinates across the view at its centre.
    float perUnit = abs(viewportScale.x) * length(rx - (last.x / w) * rw) / w;
    reach = radius + 0.02 / perUnit;
    return last;
}
)";

} // namespace

// One vertex per sphere, with its centre as the only attribute and the rest from uniforms. The
// extent in placedSphere divides by w (w - radius |rw|), the smallest the divisor can get over the
// sphere, so it errs on the large side: with w 10, radius 1, rx and rw of unit length at right
// angles and the centre on the axis, it is 10 / 90 = 0.111 where the true outline reaches 0.1005.
// It needs w greater than radius |rw|, the whole sphere in front of the eye's plane; nearer, the
// divisor reaches zero or turns negative.
std::string sphereImpostorVertexShader() {
    // sphereCentre stays undivided because the fragment shader adds each meshClip vertex to it
    // before dividing by w, as the mesh's own vertices are summed. Sprites are square, so the
    // larger side sets the size: extents of 0.02 and 0.03 under scales of 400 and 300 give 8 and 9
    // pixels, hence 2 * 9 + 2 = 20. The abs lets a viewport scale be negative, for an image turned
    // over. The size counts only while GL_PROGRAM_POINT_SIZE is enabled, and GL clamps it to its
    // point size range, which would cut off the rim of a larger sphere.
    return std::string(shaderVersionLine(false)) + placedSphere + R"(
layout(location = 0) in vec3 point;
flat out vec4 sphereCentre;
flat out float sphereReach;
void main() {
    vec2 extent;
    sphereCentre = placedSphere(point, extent, sphereReach);
    gl_Position = sphereCentre;
    // A pixel more on each side than the sphere's image, for the rounding of its vertices and
    // the sprite's own.
    gl_PointSize = 2.0 * max(extent.x * abs(viewportScale.x), extent.y * abs(viewportScale.y)) +
                   2.0;
}
)";
}

// Takes four centres as four attributes of a single vertex, so that one sprite covers four spheres
// and a pixel where they overlap is shaded once rather than four times. No count goes with them:
// all four are placed and boxed, so a shorter group has to be filled up. Repeating a centre does
// that without changing the picture, since the box stays the same and the fragment shader takes a
// later sphere only where its depth is less. Spheres close together suit it best, as the sprite
// covers the whole square over them and its pixels each cost four ray tests.
std::string sphereGroupVertexShader() {
    // low and high start at opposite far ends so that the first sphere sets them, and the four
    // calls of boxed must come before gl_Position and gl_PointSize read them. In one direction,
    // images at -0.1 and 0.3 that reach 0.05 give low -0.15 and high 0.35: the centre is 0.1 and
    // the size, at a scale of 400, is 0.5 * 400 + 2 = 202 pixels. The single sprite's factor of 2
    // is absent because the box already spans both sides. gl_Position has w 1 since its x, y and z
    // are divided already.
    return std::string(shaderVersionLine(false)) + placedSphere + R"(
layout(location = 0) in vec3 point0;
layout(location = 1) in vec3 point1;
layout(location = 2) in vec3 point2;
layout(location = 3) in vec3 point3;
flat out vec4 sphereCentres[4];
flat out vec4 sphereReaches;
// The box over the images so far, in normalised device coordinates.
vec2 low = vec2(1e30);
vec2 high = vec2(-1e30);
vec4 boxed(vec3 point, out float reach) {
    vec2 extent;
    vec4 centre = placedSphere(point, extent, reach);
    vec2 at = centre.xy / centre.w;
    low = min(low, at - extent);
    high = max(high, at + extent);
    return centre;
}
void main() {
    float reach0;
    float reach1;
    float reach2;
    float reach3;
    vec4 first = boxed(point0, reach0);
    sphereCentres[0] = first;
    sphereCentres[1] = boxed(point1, reach1);
    sphereCentres[2] = boxed(point2, reach2);
    sphereCentres[3] = boxed(point3, reach3);
    sphereReaches = vec4(reach0, reach1, reach2, reach3);
    // The square over the four images, a pixel more on each side, as a single sprite has. A
    // point is drawn where its centre lies in view; the spheres lie wholly in view, so their
    // box's centre does, at the first sphere's depth, which the fragments replace.
    gl_Position = vec4(0.5 * (low + high), first.z / first.w, 1.0);
    vec2 size = (high - low) * abs(viewportScale);
    gl_PointSize = max(size.x, size.y) + 2.0;
}
)";
}

namespace {

// The fragment shader's declarations and functions: the view, the mesh and the viewport as the
// rasteriser holds them, the pixel's ray, and the search for the facet that covers the pixel.
std::string facetSearch(int meshVertices) {
    // Extensions are named before anything else: precise comes with GPU shader 5; the depth
    // already drawn at the pixel, where the driver reads it to the fragment shader, lets a
    // fragment that would lose the depth test end before its facet search.
    return std::string(shaderVersionLine(false)) + "#extension GL_ARB_gpu_shader5 : require\n" +
           "#extension GL_ARM_shader_framebuffer_fetch_depth_stencil : enable\n" +
           fusedMultiplyAdd + "const int meshVertices = " + std::to_string(meshVertices) + ";\n" +
           R"(
uniform vec3 runColour;
// The sphere looked at: its centre in clip coordinates, and how far from it, in its own
// coordinates, a facet may cover a pixel centre: the facets lie within the round sphere, and
// their corners, rounded to the rasteriser's grid, stray from it by 1/512 of a pixel.
vec4 centre;
float reach;
uniform mat4 linear;
// Each vertex of the mesh through the view's linear part, as the vertex shader's sum has it
// before the sphere's centre is added.
uniform vec4 meshClip[meshVertices];
// The viewport as the rasteriser holds it: scale and translation in x and y, with y counted
// from the top row of pixels. Its depth range is 0 to 1.
uniform vec4 viewport;
// 1 over the viewport's scale in x and in y.
uniform vec2 inverseScale;
// The pixel's row from the top, from gl_FragCoord.y: rowFrom.x + rowFrom.y * floor(y).
uniform vec2 rowFrom;
uniform float radius;
layout(location = 0) out vec4 pixel;

const float pi = 3.14159265358979;
const int slices = 10;
const int stacks = 10;
// The mesh's vertices, as multiples of the radius: each ring's distance from the axis and
// height, from the top pole to the bottom one, and each slice's direction about the axis.
uniform vec2 ringShape[stacks + 1];
uniform vec2 sliceDirection[slices];
// How far a vertex may lie from where its ring and slice put it, and a distance from the centre
// within which every ray meets the mesh, both in the sphere's own units.
uniform float meshStray;
uniform float innerRadius;

// A vertex as the rasteriser has it: its window position as the driver computes it (the
// division by w, then the viewport's fused multiply-add), and that position in 1/256 of a pixel
// from the pixel centres, rounded to even, taken from the pixel drawn.
struct Corner {
    vec3 window;
    ivec2 at;
};

Corner corner(int k, ivec2 pixelAt) {
    precise vec4 clip = meshClip[k] + centre;
    precise float inverseW = 1.0 / clip.w;
    precise float nx = clip.x * inverseW;
    precise float ny = clip.y * inverseW;
    precise float nz = clip.z * inverseW;
    // Half of nz is exact, so the depth's multiply-add rounds once unfused too.
    precise vec3 window = vec3(fused(nx, viewport.x, viewport.z), fused(ny, viewport.y, viewport.w),
                               nz * 0.5 + 0.5);
    precise vec2 fromCentre = (window.xy - 0.5) * 256.0;
    return Corner(window, ivec2(roundEven(fromCentre)) - pixelAt);
}

// Whether the pixel lies inside the edge from a to b of a triangle wound so that its area is
// positive; on the edge, as the fill rule decides: the rasteriser's for a window, and for the
// layer that GL turns over to match it (its bottom-edge rule), under which exactly one of two
// triangles that share an edge covers a pixel centre on it.
bool inside(ivec2 a, ivec2 b) {
    int dcdx = a.y - b.y;
    int dcdy = a.x - b.x;
    int c = dcdx * a.x - dcdy * a.y;
    bool fillsEdge = dcdx < 0 || (dcdx == 0 && dcdy < 0);
    return c + (fillsEdge ? 1 : 0) > 0;
}

// The triangle's depth at the pixel, from the plane that the rasteriser's set-up fits to its
// vertices in the order it takes them.
float depthAt(vec3 v0, vec3 v1, vec3 v2, float x, float y) {
    precise float x0 = v0.x - 0.5;
    precise float y0 = v0.y - 0.5;
    precise float dx01 = v0.x - v1.x;
    precise float dy01 = v0.y - v1.y;
    precise float dx20 = v2.x - v0.x;
    precise float dy20 = v2.y - v0.y;
    precise float e = dx01 * dy20;
    precise float f = dy01 * dx20;
    precise float ooa = 1.0 / (e - f);
    precise float dx20a = dx20 * ooa;
    precise float dy20a = dy20 * ooa;
    precise float dx01a = dx01 * ooa;
    precise float dy01a = dy01 * ooa;
    precise float da01 = v0.z - v1.z;
    precise float da20 = v2.z - v0.z;
    precise float dadx = da01 * dy20a - da20 * dy01a;
    precise float dady = da20 * dx01a - da01 * dx20a;
    precise float a0 = v0.z - (dadx * x0 + dady * y0);
    return fused(dady, y, fused(dadx, x, a0));
}

// Whether the mesh's triangle of vertices a, b, c, as GL takes them, is a front face that covers
// the pixel. The front faces, wound counter-clockwise, come to the rasteriser with a positive
// area and their vertices in order; of the front faces, exactly one covers a pixel that the
// sphere's image covers.
bool frontCovers(Corner a, Corner b, Corner c) {
    int area = (a.at.x - b.at.x) * (c.at.y - a.at.y) - (c.at.x - a.at.x) * (a.at.y - b.at.y);
    return area > 0 && inside(a.at, b.at) && inside(b.at, c.at) && inside(c.at, a.at);
}

// The mesh's vertex on ring number ring and slice: ring 0 is the top pole, ring stacks the bottom
// one, and each ring between holds a vertex per slice.
int vertexAt(int ring, int slice) {
    if (ring == 0) {
        return 0;
    }
    return ring == stacks ? meshVertices - 1 : 1 + (ring - 1) * slices + (slice % slices);
}

// Facets are tried from the one the ray meets on the round sphere outwards: first towards the
// edges it lies nearest, then the far sides, then two slices off, which the narrow facets at the
// poles need.
const int tried = 11;
const int stackSteps[tried] = int[tried](0, 0, 1, 1, 0, -1, 1, -1, -1, 0, 0);
const int sliceSteps[tried] = int[tried](0, 1, 0, 1, -1, 0, -1, 1, -1, 2, -2);

// The pixel drawn, and the ray through its centre in the spheres' own coordinates: where both
// x - xn w and y - yn w vanish, for x, y and w a point's clip coordinates less its sphere's
// centre's.
int column;
int row;
float px;
float py;
float xn;
float yn;
vec3 rx;
vec3 ry;
vec3 rw;
vec3 d;
float dd;
float inverseDd;
vec3 fromB1;
vec3 fromB2;

void setPixel() {
    column = int(gl_FragCoord.x);
    row = int(rowFrom.x + rowFrom.y * floor(gl_FragCoord.y));
    px = float(column);
    py = float(row);
    xn = (px + 0.5 - viewport.z) * inverseScale.x;
    yn = (py + 0.5 - viewport.w) * inverseScale.y;
    rx = vec3(linear[0].x, linear[1].x, linear[2].x);
    ry = vec3(linear[0].y, linear[1].y, linear[2].y);
    rw = vec3(linear[0].w, linear[1].w, linear[2].w);
    vec3 a1 = rx - xn * rw;
    vec3 a2 = ry - yn * rw;
    d = cross(a1, a2);
    dd = dot(d, d);
    inverseDd = 1.0 / dd;
    fromB1 = cross(a2, d);
    fromB2 = cross(d, a1);
}

// Where the pixel's ray meets the round sphere about centre, in the sphere's coordinates, or
// comes nearest to it, where the facets are looked for from, and the point of the ray nearest the
// centre; false where it passes too far off for any facet to cover the pixel.
bool meetsRound(out vec3 hit, out vec3 closest) {
    float b1 = xn * centre.w - centre.x;
    float b2 = yn * centre.w - centre.y;
    vec3 p0 = (b1 * fromB1 + b2 * fromB2) * inverseDd;
    float along = dot(p0, d) * inverseDd;
    float miss2 = dot(p0, p0) - along * along * dd;
    closest = p0 - along * d;
    if (miss2 > reach * reach) {
        hit = vec3(0.0);
        return false;
    }
    float toward = dot(rw, d) > 0.0 ? -1.0 : 1.0;
    float t = -along;
    float disc = along * along - (dot(p0, p0) - radius * radius) * inverseDd;
    if (disc > 0.0) {
        t += toward * sqrt(disc);
    }
    hit = p0 + t * d;
    return true;
}

// The window depth where the pixel's ray enters the sphere about centre of radius reach, whose
// point nearest the centre is closest. The facets lie within that sphere, so along the ray none
// lies nearer; a facet's depth is then no less than this less depthSlack, which holds the
// rounding of its plane and of the depth buffer.
float entryDepth(vec3 closest) {
    float along = sqrt(max(reach * reach - dot(closest, closest), 0.0) * inverseDd);
    float toward = dot(rw, d) > 0.0 ? -1.0 : 1.0;
    vec3 entry = closest + toward * along * d;
    vec3 rz = vec3(linear[0].z, linear[1].z, linear[2].z);
    return 0.5 * (centre.z + dot(rz, entry)) / (centre.w + dot(rw, entry)) + 0.5;
}
const float depthSlack = 1e-6;

// The depth drawn at the pixel so far, where the driver reads it to the shader, else the far
// end of the range: a fragment whose facets all lie behind it loses the depth test.
float drawnDepth() {
#ifdef GL_ARM_shader_framebuffer_fetch_depth_stencil
    return gl_LastFragDepthARM;
#else
    return 1.0;
#endif
}

// Whether the ray, whose point nearest the centre is closest, surely misses the mesh, so that no
// facet covers the pixel: the ray lies in the plane at right angles to closest through it, and
// misses every facet where each vertex lies nearer the centre across that plane, with a
// fiftieth of a pixel to spare for the rounding of the corners. Rays through the round sphere's
// rim, which the facets' corners cut off, end here rather than after trying every facet near
// the rim. The vertices lie on rings of a radius and a height each, and at slices of a direction
// each: the farthest across is on the slice farthest that way, on the ring farthest then.
bool missesMesh(vec3 closest) {
    float across = length(closest);
    if (across < innerRadius) {
        return false;
    }
    vec3 towards = closest / across;
    float sideways = -1.0;
    for (int k = 0; k < slices; ++k) {
        sideways = max(sideways, dot(sliceDirection[k], towards.xy));
    }
    float farthest = -1.0;
    for (int k = 0; k <= stacks; ++k) {
        farthest = max(farthest, ringShape[k].x * sideways + ringShape[k].y * towards.z);
    }
    return across > farthest * radius + (reach - radius) + meshStray;
}

// The triangle of the sphere about centre that covers the pixel, if a front face does, found from
// the facet about the round sphere's hit outwards; its vertices' window positions in v0, v1 and
// v2, in the order GL takes them. Facet (stack, slice) is two triangles, with their vertices in
// the order GL takes them from GLUT's strips: the first has the lower ring's vertex of the slice,
// the second the upper ring's of the next slice; the top stack has only the first, the bottom
// stack only the second. A triangle is tried at a time, the one the hit lies nearer first:
// llvmpipe runs every branch that any fragment of a block takes, so that each try costs its
// three corners and no more.
bool facetTriangle(vec3 hit, out vec3 v0, out vec3 v1, out vec3 v2) {
    float down = acos(clamp(hit.z / length(hit), -1.0, 1.0)) * float(stacks) / pi;
    float around = -atan(hit.y, hit.x) * float(slices) / (2.0 * pi);
    int stack = clamp(int(down), 0, stacks - 1);
    int slice = int(floor(around));
    // GLSL leaves the remainder of a negative number undefined.
    slice = slice < 0 ? slice + slices : min(slice, slices - 1);
    int up = fract(down) < 0.5 ? -1 : 1;
    int side = fract(around) < 0.5 ? -1 : 1;
    int nearerPart = fract(around) > fract(down) ? 1 : 0;
    ivec2 pixelAt = ivec2(column, row) * 256;
    v0 = vec3(0.0);
    v1 = vec3(0.0);
    v2 = vec3(0.0);
    for (int n = 0; n < 2 * tried; ++n) {
        int s = stack + stackSteps[n / 2] * up;
        int part = (n % 2) ^ nearerPart;
        if (s < 0 || s >= stacks || (s == 0 && part == 1) || (s == stacks - 1 && part == 0)) {
            continue;
        }
        int sl = (slice + sliceSteps[n / 2] * side + slices) % slices;
        Corner a = corner(part == 0 ? vertexAt(s + 1, sl) : vertexAt(s + 1, sl + 1), pixelAt);
        Corner b = corner(vertexAt(s, sl), pixelAt);
        Corner c = corner(part == 0 ? vertexAt(s + 1, sl + 1) : vertexAt(s, sl + 1), pixelAt);
        if (frontCovers(a, b, c)) {
            v0 = a.window;
            v1 = b.window;
            v2 = c.window;
            return true;
        }
    }
    return false;
}
)";
}

} // namespace

// meshVertices becomes a GLSL constant that sizes meshClip and gives vertexAt the bottom pole's
// index. With slices and stacks fixed at 10 it has to be 92: vertexAt puts the top pole at 0, nine
// rings of ten at 1 to 90 and the bottom pole at meshVertices - 1 = 91. meshClip must be filled in
// that order, and ringShape and sliceDirection must describe the same vertices, or missesMesh
// could drop pixels that a facet covers. The viewport's half sizes must fit the 12 bits that fused
// allows, as they do for windows up to 4096 pixels a side.
std::string sphereImpostorFragmentShader(int meshVertices) {
    // The ray tests come before facetTriangle because each of its up to 22 tries places three
    // corners. A hit 60 degrees from the pole and at -45 degrees about the axis gives down 3.33
    // and around 1.25: stack 3, slice 1, first part 0 with vertices 32, 22 and 33, then part 1
    // with 33, 22 and 23, then slice 0, the nearer side. Corners are integers counted from the
    // pixel, which keeps the products in inside small: x 100.75 seen from column 100 is (100.75 -
    // 0.5) * 256 - 25600 = 64, a quarter pixel right of centre.
    return facetSearch(meshVertices) + R"(
flat in vec4 sphereCentre;
flat in float sphereReach;

void main() {
    centre = sphereCentre;
    reach = sphereReach;
    setPixel();
    vec3 hit;
    vec3 closest;
    if (!meetsRound(hit, closest) || missesMesh(closest)) {
        discard;
    }
    if (entryDepth(closest) > drawnDepth() + depthSlack) {
        discard;
    }
    vec3 v0;
    vec3 v1;
    vec3 v2;
    if (!facetTriangle(hit, v0, v1, v2)) {
        discard;
    }
    float depth = depthAt(v0, v1, v2, px, py);
    gl_FragDepth = depth;
    pixel = vec4(runColour, 1.0);
}
)";
}

// Works out the outcome of four depth-tested draws in one fragment. A first pass only finds where
// the ray enters each sphere's reach, and the second spends the costly facet search in that order.
// Say the entries are 0.52, 4.0, 0.50 and 0.51 with 1.0 drawn: the third sphere is searched first,
// and if its facet lies at 0.505 the loop ends, as 0.51 is behind it. 4.0 marks a sphere missed or
// already searched; drawn depths end at 1.0, so it exceeds the loop's limit and such a sphere is
// never picked.
std::string sphereGroupFragmentShader(int meshVertices) {
    // centre and reach are globals that the search functions read, so the second loop sets both
    // again for the sphere chosen; the pixel's ray does not depend on the sphere, and setPixel
    // runs once. Only one flag of chosen may stay true: with two equal entries, mix would
    // otherwise retire both spheres and the dot product would add their reaches. The second
    // meetsRound needs no test, since an entry below 4.0 was written only where the first
    // succeeded. gl_FragDepth is set wherever the fragment is kept, because a shader that writes
    // it on some paths leaves it undefined on the others.
    return facetSearch(meshVertices) + R"(
flat in vec4 sphereCentres[4];
flat in vec4 sphereReaches;

// The pixel is the nearest of the four spheres' facets that cover it, as four draws in a row
// would leave it. The spheres are looked at from the one the ray enters first, and the search
// ends where no sphere left could come nearer than the facet found or the depth already drawn.
void main() {
    setPixel();
    vec4 entries = vec4(4.0);
    for (int k = 0; k < 4; ++k) {
        centre = sphereCentres[k];
        reach = sphereReaches[k];
        vec3 hit;
        vec3 closest;
        if (meetsRound(hit, closest)) {
            entries[k] = entryDepth(closest);
        }
    }
    float drawn = drawnDepth();
    float best = 2.0;
    bool covered = false;
    for (int tries = 0; tries < 4; ++tries) {
        // The sphere the ray enters first of those not yet looked at, chosen without indexing
        // by it: llvmpipe would fetch each fragment's own element.
        float first = min(min(entries.x, entries.y), min(entries.z, entries.w));
        if (first > min(drawn, best) + depthSlack) {
            break;
        }
        bvec4 chosen = equal(entries, vec4(first));
        chosen.y = chosen.y && !chosen.x;
        chosen.z = chosen.z && !chosen.x && !chosen.y;
        chosen.w = chosen.w && !chosen.x && !chosen.y && !chosen.z;
        entries = mix(entries, vec4(4.0), chosen);
        centre = chosen.x ? sphereCentres[0]
                          : (chosen.y ? sphereCentres[1]
                                      : (chosen.z ? sphereCentres[2] : sphereCentres[3]));
        reach = dot(sphereReaches, vec4(chosen));
        vec3 hit;
        vec3 closest;
        meetsRound(hit, closest);
        vec3 v0;
        vec3 v1;
        vec3 v2;
        if (!missesMesh(closest) && facetTriangle(hit, v0, v1, v2)) {
            float depth = depthAt(v0, v1, v2, px, py);
            // The four share one colour, so that at a tie either shows the same.
            if (depth < best) {
                best = depth;
                covered = true;
            }
        }
    }
    if (!covered) {
        discard;
    }
    gl_FragDepth = best;
    pixel = vec4(runColour, 1.0);
}
)";
}
