#include "skills/mastersword.h"
