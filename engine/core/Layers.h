#pragma once
// The 32 object layers and masks of them. The names are fixed for the whole game.
//
//   int ui = Layers::NameToLayer("UI");          // -1 when unknown
//   uint32_t mask = Layers::GetMask({"Default", "PlayerOverDraw"});

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace engine::Layers {

inline constexpr int Count = 32;
inline constexpr int Default = 0;
inline constexpr int UI = 5;
inline constexpr int PlayerOverDraw = 8;
inline constexpr int UIOver = 9;

// Name of a layer, or "" for an unnamed one.
std::string_view LayerToName(int layer);
int NameToLayer(std::string_view name);
uint32_t GetMask(std::initializer_list<std::string_view> names);
inline constexpr uint32_t Everything = 0xFFFFFFFFu;

}  // namespace engine::Layers
