#pragma once
// Small rules several projectile classes share beyond the base's: the push from the owner
// measured in three dimensions and flattened after, membership in a hit list by live handle,
// and an effect instance of a class's own (not pooled).
//
//   if (inList(enemyLst, foe)) return;
//   shotrules::push(*this, foe);
//   engine::GameObject* fx = shotrules::instance(*stage(), "fx/Hydra_hit");   // nullptr: logged once

#include <string>
#include <string_view>
#include <vector>

#include "actors/UnitHandle.h"
#include "skills/HitList.h"

class Actor;
class projectile;
class SkillStage;
namespace engine {
class GameObject;
}

namespace shotrules {

// knockbackDir = the unit vector from the owner to the foe (zero when 1e-5 or shorter) with y
// then 0; knockbackTime 1; knockbackRange the projectile's knockback. Nothing without an owner.
void push(const projectile& p, Actor& foe);

// Whether the list holds that actor (a handle whose actor has gone matches nothing).
bool inList(const HitList& list, const Actor& a);

// A new instance of the template at that path in the stage's scene; nullptr when there is no
// scene, or no such template (logged once per path).
engine::GameObject* instance(SkillStage& stage, std::string_view path);

}  // namespace shotrules
