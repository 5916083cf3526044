#include "skills/bladesign.h"
