#pragma once
// The boss arena as the contact step reads it: whether a boss fight holds it, whether it is
// walled, and its bounds on the ground (x from left to right, z from top to bottom). The
// wave generator writes it into the registry when a boss fight locks or frees the arena.

struct ArenaBounds {
  bool isLock = false;
  bool useBarricade = false;
  float barricadeLeft = 0.0f;
  float barricadeRight = 0.0f;
  float barricadeTop = 0.0f;
  float barricadeBottom = 0.0f;
};
