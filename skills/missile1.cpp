#include "skills/missile1.h"
