/*
 * Looks layers up in both directions through one fixed table, and builds bit masks by way of the
 * name lookup.
 */
#include "engine/core/Layers.h"

namespace engine::Layers {
namespace {

constexpr std::string_view kNames[Count] = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "PlayerOverDraw", "UIOver",
};

}  // namespace

std::string_view LayerToName(int layer) {
  if (layer < 0 || layer >= Count) return "";
  return kNames[layer];
}

int NameToLayer(std::string_view name) {
  if (name.empty()) return -1;
  for (int i = 0; i < Count; ++i)
    if (kNames[i] == name) return i;
  return -1;
}

uint32_t GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (std::string_view n : names) {
    int l = NameToLayer(n);
    // Unknown names are dropped from the mask; they come back as -1, and shifting by that is
    // undefined.
    if (l >= 0) mask |= 1u << l;
  }
  return mask;
}

}  // namespace engine::Layers
