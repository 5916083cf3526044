#pragma once
// The second rocket: the rocket's flight with its own look and sound; its contact pushes and
// its blast does not, and its blast effect stays a second.

#include "skills/missile.h"

class missile1 : public missile {
 public:
  static constexpr std::array<std::string_view, 3> hitFilenames = {"ActiveDefenseB_hit1", "ActiveDefenseB_hit2",
                                                                   "ActiveDefenseB_hit3"};
  missile1() : missile({"rocketB", hitFilenames, &kBetaBlast, 1.0f, true}) {}
};
