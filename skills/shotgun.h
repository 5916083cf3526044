#pragma once
// The shotgun shell: the revolver's sweep with the common hit effect and, after each hit's
// knockback, the option blast centred on where the frame's move began (not on the foe).

#include "skills/revolverbullet.h"

class shotgun : public revolverbullet {
 public:
  shotgun() { filename = "shotgun_bullet"; }

 protected:
  std::string_view hitEffect() override;
  void afterHit(Frame& frame) override;
};
