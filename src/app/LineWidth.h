#pragma once

// OpenGL's initial line width in pixels, which every drawing that sets no width of its own
// expects: a drawing that widens its lines puts this back when it is done.
constexpr float defaultLineWidth = 1.0f;
