/*
 * Builds and combines 4x4 float matrices stored column by column, so element (row, col) sits at
 * m[col * 4 + row]. Vectors are columns on the right, which puts translation in the last column
 * and makes a * b apply b first. The builders that fill in only some elements rely on a
 * default-constructed matrix being the identity; Perspective and the product start from zero()
 * instead. Points, directions and Vector4 values each have their own way through a matrix,
 * differing in how they treat translation and w.
 */
#include "engine/core/Matrix4x4.h"

namespace engine {

Matrix4x4 Matrix4x4::zero() {
  Matrix4x4 r;
  for (float& v : r.m) v = 0.0f;
  return r;
}

Matrix4x4 Matrix4x4::Translate(Vector3 t) {
  Matrix4x4 r;
  r(0, 3) = t.x;
  r(1, 3) = t.y;
  r(2, 3) = t.z;
  return r;
}

// Expects a unit quaternion; any other length brings scale or skew into the result. For 90 degrees
// about z, z and w are both about 0.7071, so zz and wz are 1: the first column becomes (0, 1, 0)
// and x turns into y.
Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
  float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
  float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
  float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
  float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
  Matrix4x4 r;
  r(0, 0) = 1.0f - (yy + zz);
  r(0, 1) = xy - wz;
  r(0, 2) = xz + wy;
  r(1, 0) = xy + wz;
  r(1, 1) = 1.0f - (xx + zz);
  r(1, 2) = yz - wx;
  r(2, 0) = xz - wy;
  r(2, 1) = yz + wx;
  r(2, 2) = 1.0f - (xx + yy);
  return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
  Matrix4x4 r;
  r(0, 0) = s.x;
  r(1, 1) = s.y;
  r(2, 2) = s.z;
  return r;
}

// Same result as Translate * Rotate * Scale without the two products: scaling on the right
// multiplies whole columns of the rotation. A point is therefore scaled first, then rotated, then
// moved.
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
  Matrix4x4 r = Rotate(q);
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

// The camera looks down -z, and depth runs from -1 at zNear to 1 at zFar after the divide by w.
// With near 1 and far 3 the depth terms are -2 and -3: z = -1 gives -1 / 1 = -1, and z = -3 gives
// 3 / 3 = 1. The field of view is the vertical one; aspect narrows or widens x only.
Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
  Matrix4x4 r = zero();
  float f = 1.0f / Mathf::Tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
  r(0, 0) = aspect != 0.0f ? f / aspect : f;
  r(1, 1) = f;
  float range = zNear - zFar;
  // Negative, to keep the sign the range has when zNear is below zFar.
  if (range == 0.0f) range = -1e-6f;
  r(2, 2) = (zFar + zNear) / range;
  r(2, 3) = 2.0f * zFar * zNear / range;
  // Copies -z into w, which is what makes distant things smaller once divided.
  r(3, 2) = -1.0f;
  return r;
}

// Maps the box to -1..1 on each axis, again looking down -z. With left 0 and right 800, x is
// scaled by 2 / 800 and shifted by -1, so 0 lands on -1 and 800 on 1. Equal bounds get a tiny
// extent to avoid dividing by zero.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  Matrix4x4 r;
  float w = right - left, h = top - bottom, d = zFar - zNear;
  if (w == 0.0f) w = 1e-6f;
  if (h == 0.0f) h = 1e-6f;
  if (d == 0.0f) d = 1e-6f;
  r(0, 0) = 2.0f / w;
  r(1, 1) = 2.0f / h;
  r(2, 2) = -2.0f / d;
  r(0, 3) = -(right + left) / w;
  r(1, 3) = -(top + bottom) / h;
  r(2, 3) = -(zFar + zNear) / d;
  return r;
}

void Matrix4x4::SetColumn(int c, Vector4 v) {
  m[c * 4] = v.x;
  m[c * 4 + 1] = v.y;
  m[c * 4 + 2] = v.z;
  m[c * 4 + 3] = v.w;
}

void Matrix4x4::SetRow(int r, Vector4 v) {
  // Neighbours in a row lie four floats apart.
  m[r] = v.x;
  m[4 + r] = v.y;
  m[8 + r] = v.z;
  m[12 + r] = v.w;
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) r(row, col) = (*this)(col, row);
  return r;
}

float Matrix4x4::determinant() const {
  const float* a = m;
  // The s terms are 2x2 determinants from the first two columns, the c terms from the last two.
  // Each s is paired with the c of the two rows it leaves out, with alternating signs.
  float s0 = a[0] * a[5] - a[4] * a[1], s1 = a[0] * a[6] - a[4] * a[2];
  float s2 = a[0] * a[7] - a[4] * a[3], s3 = a[1] * a[6] - a[5] * a[2];
  float s4 = a[1] * a[7] - a[5] * a[3], s5 = a[2] * a[7] - a[6] * a[3];
  float c5 = a[10] * a[15] - a[14] * a[11], c4 = a[9] * a[15] - a[13] * a[11];
  float c3 = a[9] * a[14] - a[13] * a[10], c2 = a[8] * a[15] - a[12] * a[11];
  float c1 = a[8] * a[14] - a[12] * a[10], c0 = a[8] * a[13] - a[12] * a[9];
  return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

Matrix4x4 Matrix4x4::inverse() const {
  const float* a = m;
  float s0 = a[0] * a[5] - a[4] * a[1], s1 = a[0] * a[6] - a[4] * a[2];
  float s2 = a[0] * a[7] - a[4] * a[3], s3 = a[1] * a[6] - a[5] * a[2];
  float s4 = a[1] * a[7] - a[5] * a[3], s5 = a[2] * a[7] - a[6] * a[3];
  float c5 = a[10] * a[15] - a[14] * a[11], c4 = a[9] * a[15] - a[13] * a[11];
  float c3 = a[9] * a[14] - a[13] * a[10], c2 = a[8] * a[15] - a[12] * a[11];
  float c1 = a[8] * a[14] - a[12] * a[10], c0 = a[8] * a[13] - a[12] * a[9];
  // Same expansion as determinant(), repeated here because the cofactors below reuse the s and c
  // terms.
  float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
  // A singular matrix has no inverse; zero is what callers can test for.
  if (det == 0.0f) return zero();
  // Only an exact zero was turned away, so a nearly singular matrix still gets here and yields
  // very large values.
  float inv = 1.0f / det;
  Matrix4x4 r;
  float* b = r.m;
  b[0] = (a[5] * c5 - a[6] * c4 + a[7] * c3) * inv;
  b[1] = (-a[1] * c5 + a[2] * c4 - a[3] * c3) * inv;
  b[2] = (a[13] * s5 - a[14] * s4 + a[15] * s3) * inv;
  b[3] = (-a[9] * s5 + a[10] * s4 - a[11] * s3) * inv;
  b[4] = (-a[4] * c5 + a[6] * c2 - a[7] * c1) * inv;
  b[5] = (a[0] * c5 - a[2] * c2 + a[3] * c1) * inv;
  b[6] = (-a[12] * s5 + a[14] * s2 - a[15] * s1) * inv;
  b[7] = (a[8] * s5 - a[10] * s2 + a[11] * s1) * inv;
  b[8] = (a[4] * c4 - a[5] * c2 + a[7] * c0) * inv;
  b[9] = (-a[0] * c4 + a[1] * c2 - a[3] * c0) * inv;
  b[10] = (a[12] * s4 - a[13] * s2 + a[15] * s0) * inv;
  b[11] = (-a[8] * s4 + a[9] * s2 - a[11] * s0) * inv;
  b[12] = (-a[4] * c3 + a[5] * c1 - a[6] * c0) * inv;
  b[13] = (a[0] * c3 - a[1] * c1 + a[2] * c0) * inv;
  b[14] = (-a[12] * s3 + a[13] * s1 - a[14] * s0) * inv;
  b[15] = (a[8] * s3 - a[9] * s1 + a[10] * s0) * inv;
  return r;
}

// Exact comparison with no tolerance, so a matrix times its own inverse may fail this through
// rounding.
bool Matrix4x4::isIdentity() const { return *this == identity(); }

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  const Matrix4x4& a = *this;
  float x = a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3);
  float y = a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3);
  float z = a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3);
  float w = a(3, 0) * p.x + a(3, 1) * p.y + a(3, 2) * p.z + a(3, 3);
  // A point with w = 0 has no finite position, so it comes back undivided.
  if (w == 0.0f) return {x, y, z};
  return {x / w, y / w, z / w};
}

// Ignores the bottom row, which is right for move, rotate and scale matrices; a projection needs
// MultiplyPoint for its divide.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  const Matrix4x4& a = *this;
  return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
          a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
          a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

// Leaves out the last column, so directions turn and scale but do not move.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  const Matrix4x4& a = *this;
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  // A separate result keeps a = a * b correct, since both inputs are references read throughout.
  Matrix4x4 r = Matrix4x4::zero();
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row) {
      float s = 0.0f;
      for (int k = 0; k < 4; ++k) s += a(row, k) * b(k, col);
      r(row, col) = s;
    }
  return r;
}

Vector4 operator*(const Matrix4x4& a, Vector4 v) {
  Vector4 r;
  for (int row = 0; row < 4; ++row)
    r[row] = a(row, 0) * v.x + a(row, 1) * v.y + a(row, 2) * v.z + a(row, 3) * v.w;
  return r;
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
  for (int i = 0; i < 16; ++i)
    if (a.m[i] != b.m[i]) return false;
  return true;
}

}  // namespace engine
