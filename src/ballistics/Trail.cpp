#include "ballistics/Trail.h"

void Trail::append(float x, float y, float z) {
    points.emplace_back(x, y, z);
    const TrailPoint& point = points.back();
    if ((points.size() - 1) % runLength == 0) {
        runs.emplace_back(point);
    } else {
        runs.back().include(point);
    }
}

void Trail::clear() {
    points.clear();
    runs.clear();
    stamp = newStamp();
}

std::uint64_t Trail::newStamp() {
    // Only the one thread that runs the program makes trails and empties them.
    static std::uint64_t last = 0;
    return ++last;
}
