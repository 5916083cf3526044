#include "skills/burningsword.h"
