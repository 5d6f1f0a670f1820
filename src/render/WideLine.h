#pragma once

#include "render/ClipPoint.h"

// Lines as GL cuts and fills them, for a GL whose own lines are one pixel wide: a segment cut by
// the planes of the view volume as GL's clipper cuts it, and a line of width w as the
// parallelogram GL fills for it, w pixels across along the minor axis (vertically for a line closer to the
// horizontal, horizontally otherwise) and ended where the diamond-exit rule ends a one-pixel
// line.

// Cuts the segment from a to b at the six planes of the view volume, moving the ends that lie
// beyond them, as GL cuts lines before it fills them (a line cut at the window's edge ends
// there); false when nothing of it is left, or when a coordinate is NaN or infinite.
bool clipToViewVolume(ClipPoint& a, ClipPoint& b);

// The four corners, in normalised device coordinates (x, y, depth), of the parallelogram that
// GL fills for a line of width pixels from a to b, both within the view volume, in a viewport of
// the size given in pixels; two triangles, of corners 0 1 2 and 0 2 3, cover it. False when the
// line covers nothing.
bool wideLineCorners(const ClipPoint& a, const ClipPoint& b, float width, int viewportWidth,
                     int viewportHeight, float corners[4][3]);
