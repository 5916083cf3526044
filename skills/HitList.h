#pragma once
// The foes a shot has hit or is touching. Shots are made and ended every few frames, so the
// list's memory is recycled like the shot's own: a steady stage allocates nothing for it.
//
//   HitList hitActors;                      // a member of the shot
//   if (!shotrules::inList(hitActors, foe)) hitActors.push_back(foe.handle());

#include <vector>

#include "actors/UnitHandle.h"
#include "engine/core/BlockRecycler.h"

class Actor;

using HitList = std::vector<UnitHandle<Actor>, engine::RecyclingAllocator<UnitHandle<Actor>>>;
