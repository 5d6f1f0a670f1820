#pragma once

#include "ballistics/RunBounds.h"
#include "ballistics/TrailPoint.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

// A projectile's trail: every point in order, and a box around each run of consecutive points,
// so that drawing can pass over a whole run that is out of view in one test.
class Trail {
  public:
    // Points per run; the last run may hold fewer.
    static constexpr std::size_t runLength = 256;
    // Points per block of storage: a trail grows a block at a time, so that it never holds two
    // copies of its points while it grows, and never more than one block of room unused.
    static constexpr std::size_t blockPoints = 4096;

    // The points in order, for range-for and the standard algorithms.
    class Iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TrailPoint;
        using difference_type = std::ptrdiff_t;
        using pointer = const TrailPoint*;
        using reference = const TrailPoint&;

        Iterator(const Trail& trail, std::size_t index) : trail(&trail), index(index) {}
        reference operator*() const { return (*trail)[index]; }
        pointer operator->() const { return &(*trail)[index]; }
        Iterator& operator++() {
            ++index;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++index;
            return before;
        }
        bool operator==(const Iterator& other) const { return index == other.index; }
        bool operator!=(const Iterator& other) const { return index != other.index; }

      private:
        const Trail* trail;
        std::size_t index;
    };

    // Appends a point at the end, and grows the last run's box to hold it.
    void append(float x, float y, float z);
    // Removes every point and every run, and gives back the storage.
    void clear();

    // The number of points.
    std::size_t size() const { return count; }
    // Whether the trail holds no point.
    bool empty() const { return count == 0; }
    // Point i, oldest first.
    const TrailPoint& operator[](std::size_t i) const {
        return blocks[i / blockPoints][i % blockPoints];
    }
    // The newest point; the trail must not be empty.
    const TrailPoint& back() const { return (*this)[count - 1]; }
    // The points, oldest first.
    Iterator begin() const { return Iterator(*this, 0); }
    Iterator end() const { return Iterator(*this, count); }

    // The number of runs: points 0 to runLength - 1 are the first, and so on.
    std::size_t runCount() const { return runs.size(); }
    // The box around the points of run r.
    const RunBounds& runBounds(std::size_t r) const { return runs[r]; }

    // A number no other trail has had, new whenever this one is emptied: while it stays the
    // same, the trail has only grown, so a copy of its first points (a renderer's) still holds.
    std::uint64_t version() const { return stamp; }

  private:
    // Each block is given room for blockPoints points when it is begun, and is never made larger.
    std::vector<std::vector<TrailPoint>> blocks;
    std::size_t count = 0;
    std::vector<RunBounds> runs;
    std::uint64_t stamp = newStamp();

    static std::uint64_t newStamp();
};
