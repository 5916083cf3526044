#pragma once
// Small rules several projectile classes share beyond the base's: the push from the owner
// measured in three dimensions and flattened after, membership in a hit list by live handle,
// an effect instance of a class's own (not pooled), and a visual of a class's own taken from the
// scene's shot visual pool as a new instance would be, and given back at release.
//
//   if (inList(enemyLst, foe)) return;
//   shotrules::push(*this, foe);
//   engine::GameObject* fx = shotrules::instance(*stage(), "fx/Hydra_hit");   // nullptr: logged once
//   prefab = shotrules::takeVisual(*stage(), "fx/Motar_cannonball");          // nullptr: logged once
//   shotrules::giveBackVisual(*this);                                          // at release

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

// An instance of the template at that path from the scene's shot visual pool, exactly as a new
// one; nullptr when there is no scene, or no such template (logged once per path).
engine::GameObject* takeVisual(SkillStage& stage, std::string_view path);
// Gives the projectile's visual back to the pool it came from and forgets it (the projectile
// never touches it again); nothing without one.
void giveBackVisual(projectile& p);
// Gives a visual taken with takeVisual back to its pool.
void giveBackVisual(engine::GameObject& visual);

}  // namespace shotrules
