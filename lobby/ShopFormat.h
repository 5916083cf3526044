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
//   OptionNumbers(row, 2)                // the "<0>", "<1>", "<2>" of the row's option line 2

#include <array>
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
// Halves to the even neighbour.
int32_t RoundHalfEven(double value);

// The three numbers of option line i: each value x 100 rounded (halves to even); a value of
// 1 or more shows its integer part instead (the first one x 5 for item 6, x 360 for item 1
// from line 10 on); option 35 shows the ratio of its sixth and third second values. A value
// missing from a short array counts as 0, and `missing` is set.
struct OptionNumbersResult {
  std::array<int32_t, 3> numbers{};
  bool missing = false;
};
OptionNumbersResult OptionNumbers(const SOTable::ItemInfo& row, size_t i);
