#include "render/CircleTable.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr float pi = 3.14159265358979323846f; // rounded to float before any use, as GLUT does

} // namespace

CircleTable::CircleTable(int samples, bool halfCircle) {
    const std::size_t size = static_cast<std::size_t>(std::abs(samples));
    // Every step is rounded to float as GLUT rounds it, so the shapes' vertices come out
    // bit for bit the same as GLUT's own.
    const float angle = static_cast<float>(halfCircle ? 1 : 2) * pi /
                        static_cast<float>(samples == 0 ? 1 : samples);
    sine.assign(size + 1, 0.0f);
    cosine.assign(size + 1, 0.0f);
    cosine[0] = 1.0f;
    for (std::size_t i = 1; i < size; ++i) {
        const double step = static_cast<double>(angle * static_cast<float>(i));
        sine[i] = static_cast<float>(std::sin(step));
        cosine[i] = static_cast<float>(std::cos(step));
    }
    if (halfCircle) {
        sine[size] = 0.0f;
        cosine[size] = -1.0f;
    } else {
        sine[size] = sine[0];
        cosine[size] = cosine[0];
    }
}
