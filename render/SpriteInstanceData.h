#pragma once
// The per-instance colour record of a sprite batch: base colour, then overlay colour.
//
//   SpriteInstanceData d = SpriteInstanceData::FromParams(colorsParam);   // eight floats
//   records.push_back(d.record());
//
// It travels as the instanced draw's 32-byte record; the character sprite shader reads the
// base colour as a_InstanceData0 and the overlay colour as a_InstanceData1.

#include <array>

#include "engine/render/InstancedDrawQueue.h"

struct SpriteInstanceData {
  engine::Vector4 BaseColor;
  engine::Vector4 OverlayColor;

  static constexpr int Size() { return 32; }
  static SpriteInstanceData FromParams(const std::array<float, 8>& colorsParam) {
    return {{colorsParam[0], colorsParam[1], colorsParam[2], colorsParam[3]},
            {colorsParam[4], colorsParam[5], colorsParam[6], colorsParam[7]}};
  }
  engine::InstanceRecord record() const { return {BaseColor, OverlayColor}; }
};
static_assert(sizeof(SpriteInstanceData) == SpriteInstanceData::Size());
