#pragma once

// A 4x4 float matrix stored by columns as OpenGL stores it, built with the arithmetic of the
// fixed-function pipeline: every operation rounds to float where Mesa's matrix code rounds, so
// a matrix built here from the program's calls holds the bits GL would hold.
class Matrix4 {
  public:
    // Element (row, column) is m[column * 4 + row].
    float m[16];
    // Built from identities, translations and rotations alone, so its last row is 0 0 0 1 and
    // GL multiplies it by the shorter affine product.
    bool affine;

    static Matrix4 identity();
    // GLU's perspective, worked out in double and multiplied into an identity as GL multiplies a
    // matrix of doubles; an empty depth range, a zero field of view or a zero aspect ratio leave
    // the identity, as in GLU.
    static Matrix4 perspective(double fieldOfViewDegrees, double aspect, double nearDistance,
                               double farDistance);
    // a times b.
    static Matrix4 product(const Matrix4& a, const Matrix4& b);

    // This times a translation, as glTranslatef.
    void translate(float x, float y, float z);
    // This times a rotation by degrees about the axis (x, y, z), as glRotatef; no angle, or an
    // axis shorter than 1e-4, leaves the matrix as it is.
    void rotate(float degrees, float x, float y, float z);

    // The point (x, y, z, 1) transformed as GL's vertex pipeline does with this as its
    // model-view-projection: the columns scaled by x, y and z and summed in that order, then
    // the last column added.
    void transformPoint(float x, float y, float z, float out[4]) const;
};
