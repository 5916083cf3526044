#pragma once
// The automatic shotgun's shell: a shotgun shell whose direction is normalised at set-up
// (the zero vector when it is too short to have one).

#include "skills/shotgun.h"

class autoshotgun : public shotgun {
 public:
  autoshotgun() { filename = "AutoShotgun_bullet"; }

 protected:
  engine::Vector3 setUpDirection(engine::Vector3 dir) const override;
};
