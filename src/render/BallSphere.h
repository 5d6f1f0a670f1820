#pragma once

// The sphere that every ball and trail point is drawn as.
constexpr float ballSphereRadius = 0.05f; // scene units
constexpr int ballSphereSlices = 10;      // around the sphere's axis
constexpr int ballSphereStacks = 10;      // along the sphere's axis
