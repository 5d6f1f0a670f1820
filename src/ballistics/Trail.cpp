#include "ballistics/Trail.h"

void Trail::append(float x, float y, float z) {
    if (count % blockPoints == 0) {
        blocks.emplace_back();
        blocks.back().reserve(blockPoints);
    }
    blocks.back().emplace_back(x, y, z);
    const TrailPoint& point = blocks.back().back();
    if (count % runLength == 0) {
        runs.emplace_back(point);
    } else {
        runs.back().include(point);
    }
    ++count;
}

void Trail::clear() {
    blocks.clear();
    count = 0;
    runs.clear();
    stamp = newStamp();
}

std::uint64_t Trail::newStamp() {
    // Only the one thread that runs the program makes trails and empties them.
    static std::uint64_t last = 0;
    return ++last;
}
