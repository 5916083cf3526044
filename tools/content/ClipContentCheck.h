#pragma once
// The content check of the packaged UI clips under "ui/Animations/": each reads, each event
// names a handler of the clip player and an item of its list, and every path below the
// owner, sound and effect layout a clip names resolves. Paths are resolved in the layout the
// clip declares it is written against ("layout"); scene-wide paths depend on what else is
// loaded when the clip plays and are left to the player.
//
//   std::vector<ContentProblem> problems = CheckUiClips(resources);

#include <vector>

#include "core/tables/ContentProblem.h"

namespace engine {
class Resources;
}

std::vector<ContentProblem> CheckUiClips(engine::Resources& resources);
