#pragma once

// A point in clip coordinates: what the vertex pipeline makes of a vertex before the divide by w.
struct ClipPoint {
    float x, y, z, w;
};
