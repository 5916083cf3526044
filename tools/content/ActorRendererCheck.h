#pragma once
// The content check of what actors and pickups are drawn from: a skeleton ("Character/" + file)
// for every row of resource type spine, with the clips, skins, slots, bones and events its
// class plays or listens for; a sprite-frame clip file ("spriteanimations/" + file) for every
// other row and for each pickup, that reads, whose sheets load and whose every sprite resolves
// on them, with the clips its class plays under R and L. A Boss row must be a skeleton: a
// sprite-drawn boss cannot face left.
//
//   for (ContentProblem& p : CheckActorRenderers(data.characters, resources)) ...

#include <vector>

#include "core/tables/ContentProblem.h"
#include "core/tables/characters.h"

namespace engine {
class Resources;
}

// The pickups' clip files, each drawn with "idle" facing R.
inline constexpr const char* kPickupClipFiles[] = {"bolt-1", "bolt-2", "bolt-3", "bomb-1", "meat",
                                                   "magnet", "coin-1", "coin-2", "coin-3", "itembox"};

std::vector<ContentProblem> CheckActorRenderers(SOTable::characters& rows, engine::Resources& resources);
