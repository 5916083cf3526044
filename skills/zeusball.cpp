#include "skills/zeusball.h"
