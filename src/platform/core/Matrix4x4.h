#pragma once

#include <array>
#include <iosfwd>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/core/Vector4.h"

namespace rc {

// A 4 x 4 matrix acting on column vectors (M * p), stored column-major (m[column * 4 + row]), the layout
// OpenGL takes as it is. Transforms follow the engine's axes (x right, y up, z forward, left-handed).
// Projections map camera space, where the camera looks along +z, to clip space with the visible depth range
// in normalised device z from -1 (near plane) to 1 (far plane) and x, y from -1 to 1 across the view.
struct Matrix4x4 {
    std::array<float, 16> m{};

    static constexpr Matrix4x4 Zero() { return {}; }
    static constexpr Matrix4x4 Identity() {
        Matrix4x4 r;
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
        return r;
    }
    static Matrix4x4 Translate(Vector3 t);
    static Matrix4x4 Rotate(Quaternion q);  // q should be unit length
    static Matrix4x4 Scale(Vector3 s);
    // Scales, then rotates, then translates: the local-to-parent matrix of a transform.
    static Matrix4x4 TRS(Vector3 t, Quaternion q, Vector3 s);
    // Vertical field of view in degrees; aspect is width / height.
    static Matrix4x4 Perspective(float fieldOfView, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

    constexpr float operator()(int row, int column) const { return m[column * 4 + row]; }
    constexpr float& operator()(int row, int column) { return m[column * 4 + row]; }
    Vector4 GetColumn(int column) const;
    Vector4 GetRow(int row) const;

    float determinant() const;
    // The zero matrix, with a warning, when the matrix is singular.
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;

    // A point through the full matrix, divided by the resulting w (projections); w = 0 leaves x, y, z
    // undivided.
    Vector3 MultiplyPoint(Vector3 p) const;
    // A point through an affine matrix (the bottom row is taken as 0 0 0 1); faster than MultiplyPoint.
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    // A direction: rotation and scale, no translation.
    Vector3 MultiplyVector(Vector3 v) const;

    constexpr bool operator==(const Matrix4x4&) const = default;  // exact
};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& a, Vector4 v);

// Prints the four rows, "[r0c0 r0c1 r0c2 r0c3; r1c0 ...]".
std::ostream& operator<<(std::ostream& out, const Matrix4x4& m);

}  // namespace rc
