#include "skills/buringswordfirearena.h"
