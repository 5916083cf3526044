/*
 * Fills two hooks of the bullet sweep; the blast reuses the frame's bonus.
 */
#include "skills/shotgun.h"

#include "actors/skill.h"

std::string_view shotgun::hitEffect() { return skill::commonFx[0]; }

void shotgun::afterHit(Frame& frame) { Explosion(frame.start, frame.m); }
