#pragma once

#include "app/RopeScene.h"
#include "physics/RopeSimulation.h"

#include <vector>

// A one-mass rope that records the length of every step instead of stepping, and stands in for
// the scene's rope for as long as it lives.
class RecordingRope final : public RopeSimulation {
  public:
    std::vector<float> steps;

    RecordingRope() : RopeSimulation(1, 1.0f, 0, 0, 0, SimVector(), 0, 0, 0, 0, 0) {
        sceneRope = rope;
        rope = this;
    }
    ~RecordingRope() {
        rope = sceneRope;
        dispose();
    }
    RecordingRope(const RecordingRope&) = delete;
    RecordingRope& operator=(const RecordingRope&) = delete;

    void step(float dt) override { steps.push_back(dt); }

  private:
    RopeSimulation* sceneRope;
};
