#pragma once
// The flaming sword's fire arena: the Prometheus arena with its own flames.

#include "skills/prometheusfirearena.h"

class buringswordfirearena : public prometheusfirearena {
 protected:
  const char* effectName() const override { return "FlamingSword_firearea"; }
};
