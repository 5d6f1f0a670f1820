#pragma once

#include "render/FrameDrawList.h"

#include <cstddef>
#include <vector>

// When the lasting layer (the grid, the axes, the rings and every trail point but the newest,
// kept drawn from frame to frame) must be drawn anew, only topped up with the trail points added
// since, or kept as it is: it remembers what the layer holds, and needs no GL.
class LayerPolicy {
  public:
    enum class Action { anew, topUp, keep };
    struct Decision {
        Action action;
        // For a top-up, the points of each of the frame's trails that the layer holds already.
        std::vector<std::size_t> from;
    };

    // What to do with the layer for the frame in list, which starts with a clear; layerEmpty
    // when the layer holds nothing yet (made anew). The layer is taken to hold the frame's
    // lasting drawing afterwards.
    Decision decide(const FrameDrawList& list, bool layerEmpty);
    // The layer is gone: the next decision draws it anew.
    void forget();

  private:
    std::vector<unsigned char> held;
    std::vector<std::size_t> heldPoints;
};
