/*
 * Rounds positions to grids by dividing each coordinate by its step, rounding, and multiplying
 * back.
 */
#include "tools/outline/Snap.h"

#include "core/gameSetting.h"
#include "engine/core/Mathf.h"

namespace outline::snap {

using engine::Mathf::Round;
using engine::Vector3;

namespace {

// The step is half a unit: with unit 2 and v 2.6 the quotient 2.6 rounds to 3, and the result is
// 3.
float half(float v, float unit) { return Round(v * 100.0f / (unit * 100.0f * 0.5f)) * unit / 2.0f; }

}  // namespace

Vector3 Point(Vector3 p) {
  return {Round(p.x * 400.0f) * 0.0025f, half(p.y, gameSetting::yunit), half(p.z, gameSetting::zunit)};
}

Vector3 Parent(Vector3 p) {
  return {Round(p.x * 200.0f) * 0.005f, half(p.y, gameSetting::yunit), half(p.z, gameSetting::zunit)};
}

Vector3 Thumb(Vector3 p) {
  return {Round(p.x * 200.0f) * 0.005f, Round(p.y * 100.0f / 0.556301f) * 0.01112602f * 0.5f,
          Round(p.z * 100.0f / 1.140586f) * 0.02281172f * 0.5f};
}

// Taking off half a step puts x and z on odd multiples of w / 2 and h / 2.
Vector3 Tile(Vector3 p) {
  const float w = gameSetting::tilehalfwidth, h = gameSetting::tilehalfheight;
  return {Round(p.x / w) * w - w / 2.0f, Round(p.y / gameSetting::yunit) * gameSetting::yunit,
          Round(p.z / h) * h - h / 2.0f};
}

}  // namespace outline::snap
