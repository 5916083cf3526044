#pragma once
// One entry of the hero's in-run skill loadout: a skill id and its level in the run.

#include <cstdint>

struct equipmentskill {
  int32_t id = 0;
  int32_t level = 0;
};
