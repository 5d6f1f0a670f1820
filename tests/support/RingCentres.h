#pragma once

// Where each projectile's ring stands, by index, written down independently of the program.
constexpr int ringCount = 14;
constexpr double ringCentres[ringCount][3] = {
    {5, 0, 0},  {5, -2, 0},  {5, 2, 0},  {-5, -2, 0}, {-5, 2, 0},   {-5, 0, 0},  {5, 1, 2},
    {5, 1, -4}, {5, -1, -2}, {5, -1, 4}, {-5, -1, 2}, {-5, -1, -4}, {-5, 1, -2}, {-5, 1, 4},
};
