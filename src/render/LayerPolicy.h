#pragma once

#include "render/FrameDrawList.h"

#include <cstddef>
#include <vector>

// When the lasting layer (the grid, the axes, the rings and every trail point but the newest,
// kept drawn from frame to frame) must be drawn anew, only topped up with the trail points added
// since, kept as it is, or passed by: it remembers what the layer holds, and needs no GL.
class LayerPolicy {
  public:
    // bypass: the frame is drawn straight into the window and the layer left as it is, for a
    // frame whose lasting drawing changed from the last frame's, which changed from the one
    // before: while the view moves, a layer drawn for one frame would serve no other, and its
    // copy into the window would only add to the frame.
    enum class Action { anew, topUp, keep, bypass };
    struct Decision {
        Action action;
        // For a top-up, the points of each of the frame's trails that the layer holds already.
        std::vector<std::size_t> from;
    };

    // What to do with the layer for the frame in list, which starts with a clear; layerEmpty
    // when the layer holds nothing yet (made anew). Unless the frame passes the layer by, the
    // layer is taken to hold the frame's lasting drawing afterwards.
    Decision decide(const FrameDrawList& list, bool layerEmpty);
    // The layer is gone: the next decision draws it anew.
    void forget();

  private:
    std::vector<unsigned char> held;
    std::vector<std::size_t> heldPoints;
    // The last frame's lasting drawing, whether the layer holds it or not, and whether it
    // differed from the frame's before.
    std::vector<unsigned char> last;
    bool lastChanged = false;
};
