#pragma once

#include "render/Matrix4.h"

#include <vector>

// GL's model-view matrix stack kept on the CPU: the current matrix and the copies pushed below
// it.
class MatrixStack {
  public:
    // The current matrix.
    Matrix4 top = Matrix4::identity();

    // Saves a copy of the current matrix.
    void push() { saved.push_back(top); }
    // Makes the last saved copy current again; with none saved, the current matrix stays, as a
    // pop of GL's last matrix changes nothing.
    void pop() {
        if (!saved.empty()) {
            top = saved.back();
            saved.pop_back();
        }
    }

  private:
    std::vector<Matrix4> saved;
};
