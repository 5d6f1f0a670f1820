#pragma once

#include "ballistics/RunBounds.h"
#include "ballistics/TrailPoint.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A projectile's trail: every point in order, and a box around each run of consecutive points,
// so that drawing can pass over a whole run that is out of view in one test.
class Trail {
  public:
    // Points per run; the last run may hold fewer.
    static constexpr std::size_t runLength = 256;

    // Appends a point at the end, and grows the last run's box to hold it.
    void append(float x, float y, float z);
    // Removes every point and every run.
    void clear();

    // The number of points.
    std::size_t size() const { return points.size(); }
    // Whether the trail holds no point.
    bool empty() const { return points.empty(); }
    // Point i, oldest first.
    const TrailPoint& operator[](std::size_t i) const { return points[i]; }
    // The newest point; the trail must not be empty.
    const TrailPoint& back() const { return points.back(); }
    // The points, oldest first.
    std::vector<TrailPoint>::const_iterator begin() const { return points.begin(); }
    std::vector<TrailPoint>::const_iterator end() const { return points.end(); }

    // The number of runs: points 0 to runLength - 1 are the first, and so on.
    std::size_t runCount() const { return runs.size(); }
    // The box around the points of run r.
    const RunBounds& runBounds(std::size_t r) const { return runs[r]; }

    // A number no other trail has had, new whenever this one is emptied: while it stays the
    // same, the trail has only grown, so a copy of its first points (a renderer's) still holds.
    std::uint64_t version() const { return stamp; }

  private:
    std::vector<TrailPoint> points;
    std::vector<RunBounds> runs;
    std::uint64_t stamp = newStamp();

    static std::uint64_t newStamp();
};
