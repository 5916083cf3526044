#pragma once
// The shop's small conversions, apart from the screens so each is tested alone.
//
//   getPidFromStage("pkg_stagepack_3")   // 3: the first number after the "stagepack" part
//   FixedText(0.3f * 100, 0)             // "30" (C#'s "F0"), FixedText(12.5, 4) "12.5000"
//   PlainNumber(1350.0f)                 // "1350": the shortest text that reads back the same
//   SaleGradient(0.3f)                   // the sale badge's colour ramp at a discount of 30 %
//   ColorHex(color)                      // "FFC800FF": red, green, blue, alpha
//   ItemGradeName(3)                     // "Epic"; "" outside the grades
//   PartIconName(ItemInfo::eParts::Weapon)   // "icon_weapon"

#include <cstdint>
#include <string>

#include "core/tables/item.h"
#include "engine/core/Color.h"

int32_t getPidFromStage(const std::string& pid);
std::string FixedText(double value, int decimals);
std::string PlainNumber(float value);
engine::Color SaleGradient(float t);
std::string ColorHex(engine::Color color);
const char* ItemGradeName(int32_t grade);
std::string PartIconName(SOTable::ItemInfo::eParts part);
