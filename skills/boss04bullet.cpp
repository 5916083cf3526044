#include "skills/boss04bullet.h"
