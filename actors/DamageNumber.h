#pragma once
// What a floating damage number shows: which child of the layout ("00" to "03"), its text
// and its label colour.
//
//   std::string text = DamageFormat(12345);                 // "12K"
//   engine::Color c = damageLabelColor(damage, playerAttack); // white, orange or red

#include <cstdint>
#include <string>

#include "engine/core/Color.h"

// The child shown: "00" normal, "01" and "02" the two criticals, "03" a death mark.
enum class EDamageFxType : int32_t { Normal = 0, Critical1 = 1, Critical2 = 2, Death = 3 };

// Below 10000 the number; below a million the thousands and "K"; otherwise the millions and "M".
std::string DamageFormat(int64_t num);
// The whole damage a number shows, held inside the range of an int64 (a float beyond it
// would make the conversion undefined).
int64_t wholeDamage(float damage);
// White below 1.5 x the player's attack, orange below 7 x, red from there.
engine::Color damageLabelColor(float damage, float playerAttack);
