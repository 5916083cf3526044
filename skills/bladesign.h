#pragma once
// The blade sign: a road sign with blades (see skills/sign).

#include "skills/sign.h"

class bladesign : public sign {
 public:
  bladesign() : sign(true) {}
};
