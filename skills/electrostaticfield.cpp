#include "skills/electrostaticfield.h"

UnitHandle<electrostaticfield> electrostaticfield::single;
