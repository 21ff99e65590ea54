/*
 * Builds transform and projection matrices, combines and inverts them, and applies them to points
 * and directions. Most of the code addresses elements as (row, column), so the column-major
 * storage shows only in GetColumn and GetRow. Products act on column vectors, which means that in
 * a * b the right-hand matrix takes effect first. determinant() and inverse() share one set of 2 x
 * 2 minors.
 */
#include "platform/core/Matrix4x4.h"

#include <cmath>
#include <ostream>

#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/PortableMath.h"

namespace rc {

// The offset sits in the last column, where it is multiplied by a vector's w: points with w = 1
// move, directions with w = 0 do not.
Matrix4x4 Matrix4x4::Translate(Vector3 t) {
    Matrix4x4 r = Identity();
    r(0, 3) = t.x;
    r(1, 3) = t.y;
    r(2, 3) = t.z;
    return r;
}

// Nothing is normalised here, so a q that is not of unit length brings scale or skew into the
// result. A quarter turn about y, with y and w both about 0.7071, gives r(0, 2) = 1 and r(2, 2) =
// 0: forward (+z) turns to right (+x).
Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix4x4 r = Identity();
    r(0, 0) = 1 - 2 * (y * y + z * z);
    r(0, 1) = 2 * (x * y - z * w);
    r(0, 2) = 2 * (x * z + y * w);
    r(1, 0) = 2 * (x * y + z * w);
    r(1, 1) = 1 - 2 * (x * x + z * z);
    r(1, 2) = 2 * (y * z - x * w);
    r(2, 0) = 2 * (x * z - y * w);
    r(2, 1) = 2 * (y * z + x * w);
    r(2, 2) = 1 - 2 * (x * x + y * y);
    return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
    Matrix4x4 r = Identity();
    r(0, 0) = s.x;
    r(1, 1) = s.y;
    r(2, 2) = s.z;
    return r;
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    Matrix4x4 r = Rotate(q);
    // Scaling the columns of the rotation equals Rotate(q) * Scale(s) without a full product;
    // scaling the rows would apply the scale after the rotation instead. The bottom row stays 0 0
    // 0 1.
    for (int row = 0; row < 3; ++row) {
        r(row, 0) *= s.x;
        r(row, 1) *= s.y;
        r(row, 2) *= s.z;
    }
    r(0, 3) = t.x;
    r(1, 3) = t.y;
    r(2, 3) = t.z;
    return r;
}

// The planes must differ and aspect must not be 0, since both end up in divisors. With zNear = 1
// and zFar = 3 the depth row is 2 and -3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3 / 3 = 1.
Matrix4x4 Matrix4x4::Perspective(float fieldOfView, float aspect, float zNear, float zFar) {
    const float f = 1.0f / PortableMath::Tan(fieldOfView * Mathf::kDeg2Rad / 2);
    // Starts from zeros, not Identity: a 1 left in r(3, 3) would make w = z + 1 and spoil the
    // divide.
    Matrix4x4 r;
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    r(2, 2) = (zFar + zNear) / (zFar - zNear);
    r(2, 3) = -2 * zFar * zNear / (zFar - zNear);
    r(3, 2) = 1;  // w = camera-space z: depth grows along the view
    return r;
}

// Maps each range linearly onto -1 to 1 and leaves w at 1. With left = 0 and right = 800, x is
// scaled by 0.0025 and shifted by -1, so 800 lands on 1. The two bounds of an axis must differ.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 r = Identity();
    r(0, 0) = 2 / (right - left);
    r(1, 1) = 2 / (top - bottom);
    r(2, 2) = 2 / (zFar - zNear);
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
}

Vector4 Matrix4x4::GetColumn(int column) const {
    return {m[column * 4], m[column * 4 + 1], m[column * 4 + 2], m[column * 4 + 3]};
}

Vector4 Matrix4x4::GetRow(int row) const {
    // A row's elements lie four apart in storage, while a column's are adjacent. The index is not
    // checked and must be 0 to 3.
    return {m[row], m[4 + row], m[8 + row], m[12 + row]};
}

namespace {

// The cofactor expansion shared by determinant() and inverse(): 2 x 2 minors of the top and bottom row
// pairs, combined.
struct Minors {
    // s comes from rows 0 and 1, c from rows 2 and 3. Both are indexed by column pair in the order
    // 01, 02, 03, 12, 13, 23, so s[i] and c[5 - i] together cover all four columns, which is how
    // Determinant() pairs them.
    float s[6], c[6];
    explicit Minors(const Matrix4x4& a) {
        s[0] = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
        s[1] = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
        s[2] = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3);
        s[3] = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
        s[4] = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3);
        s[5] = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);
        c[5] = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3);
        c[4] = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
        c[3] = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2);
        c[2] = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
        c[1] = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2);
        c[0] = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);
    }
    float Determinant() const {
        return s[0] * c[5] - s[1] * c[4] + s[2] * c[3] + s[3] * c[2] - s[4] * c[1] + s[5] * c[0];
    }
};

}  // namespace

float Matrix4x4::determinant() const {
    return Minors(*this).Determinant();
}

Matrix4x4 Matrix4x4::inverse() const {
    const Matrix4x4& a = *this;
    const Minors k(a);
    const float det = k.Determinant();
    // Compares with exactly 0 because a small determinant can be legitimate: a uniform scale of
    // 0.001 has one of about 1e-9. The isfinite test also turns away NaN and overflow.
    if (det == 0 || !std::isfinite(det)) {
        Log::Warning("Matrix4x4: cannot invert a singular matrix");
        return Zero();
    }
    const float d = 1 / det;
    const float* s = k.s;
    const float* c = k.c;
    Matrix4x4 r;
    // Each element is a cofactor, already transposed, times 1 / det. The first two columns combine
    // the top rows with c, the last two the bottom rows with s. For Scale(2, 4, 8), c[5] = 8 and
    // det = 64, so r(0, 0) = 4 * 8 / 64 = 0.5.
    r(0, 0) = (a(1, 1) * c[5] - a(1, 2) * c[4] + a(1, 3) * c[3]) * d;
    r(0, 1) = (-a(0, 1) * c[5] + a(0, 2) * c[4] - a(0, 3) * c[3]) * d;
    r(0, 2) = (a(3, 1) * s[5] - a(3, 2) * s[4] + a(3, 3) * s[3]) * d;
    r(0, 3) = (-a(2, 1) * s[5] + a(2, 2) * s[4] - a(2, 3) * s[3]) * d;
    r(1, 0) = (-a(1, 0) * c[5] + a(1, 2) * c[2] - a(1, 3) * c[1]) * d;
    r(1, 1) = (a(0, 0) * c[5] - a(0, 2) * c[2] + a(0, 3) * c[1]) * d;
    r(1, 2) = (-a(3, 0) * s[5] + a(3, 2) * s[2] - a(3, 3) * s[1]) * d;
    r(1, 3) = (a(2, 0) * s[5] - a(2, 2) * s[2] + a(2, 3) * s[1]) * d;
    r(2, 0) = (a(1, 0) * c[4] - a(1, 1) * c[2] + a(1, 3) * c[0]) * d;
    r(2, 1) = (-a(0, 0) * c[4] + a(0, 1) * c[2] - a(0, 3) * c[0]) * d;
    r(2, 2) = (a(3, 0) * s[4] - a(3, 1) * s[2] + a(3, 3) * s[0]) * d;
    r(2, 3) = (-a(2, 0) * s[4] + a(2, 1) * s[2] - a(2, 3) * s[0]) * d;
    r(3, 0) = (-a(1, 0) * c[3] + a(1, 1) * c[1] - a(1, 2) * c[0]) * d;
    r(3, 1) = (a(0, 0) * c[3] - a(0, 1) * c[1] + a(0, 2) * c[0]) * d;
    r(3, 2) = (-a(3, 0) * s[3] + a(3, 1) * s[1] - a(3, 2) * s[0]) * d;
    r(3, 3) = (a(2, 0) * s[3] - a(2, 1) * s[1] + a(2, 2) * s[0]) * d;
    return r;
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) r(row, column) = (*this)(column, row);
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    const Matrix4x4& a = *this;
    Vector3 r{a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
              a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
              a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
    const float w = a(3, 0) * p.x + a(3, 1) * p.y + a(3, 2) * p.z + a(3, 3);
    // An affine matrix gives w = 1, so the divide changes nothing there.
    return w != 0 ? r / w : r;
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    const Matrix4x4& a = *this;
    return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
            a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
            a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

// Leaves out the last column, as if w were 0. The result is not normalised: a scale of 2 doubles
// its length.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    const Matrix4x4& a = *this;
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            // Sums go into a separate r, so assigning the product back to a or b is fine.
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a(row, k) * b(k, column);
            r(row, column) = sum;
        }
    return r;
}

// Keeps the resulting w and does not divide by it, unlike MultiplyPoint.
Vector4 operator*(const Matrix4x4& a, Vector4 v) {
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
            a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
            a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
}

std::ostream& operator<<(std::ostream& out, const Matrix4x4& m) {
    out << '[';
    for (int row = 0; row < 4; ++row) {
        if (row) out << "; ";
        for (int column = 0; column < 4; ++column) out << (column ? " " : "") << m(row, column);
    }
    return out << ']';
}

}  // namespace rc
