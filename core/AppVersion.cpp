/*
 * Hands out the version named at build time, else "0.0.0".
 */
#include "core/AppVersion.h"

#ifndef GAME_APP_VERSION
#define GAME_APP_VERSION "0.0.0"
#endif

const char* ApplicationVersion() { return GAME_APP_VERSION; }
