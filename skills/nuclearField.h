#pragma once
// The generic damage or slowing field that item options make (at the player, where actors die,
// where enemy shots hit, along the flame trail). Made with explicit values, never from a skill
// row. A `Damage` field hurts each foe in it once a second (no hit effect, skill id 0); a
// `SpeedDown` field slows each foe in it to 1 - its factor and restores 1 when it sees a listed
// foe outside; a `PlayerWith` field follows its owner. A negative duration makes it permanent.
// Its visual grows with passive 308, its hit radius does not. With option 69 held, every field
// made gives the player the option's speed buff. A field whose owner has left ends at its next
// frame.
//
//   nuclearField& f = nuclearField::create(stage, "CircularWaves", player, at, 2.0f, 0.5f, 1.0f,
//                                          nuclearField::Damage);
//   f.knockback = 0.5f;   // some creators push

#include <string>
#include <vector>

#include "skills/HitList.h"
#include "skills/projectile.h"

class nuclearField : public projectile {
 public:
  enum Type : int32_t { NoneWith = 0, Damage = 1, SpeedDown = 2, PlayerWith = 16 };

  int32_t type = NoneWith;
  HitList enemyList;
  float enemyRemoveTime = 0.0f;

  // A new field listed in the stage's projectiles and set up.
  static nuclearField& create(SkillStage& stage, const std::string& filename, Actor* owner, engine::Vector3 pos,
                              float range, float damageMultiply, float duration, int32_t type);

  void initCustom(const std::string& filename, Actor* owner, engine::Vector3 pos, float range, float damageMultiply,
                  float duration, int32_t type);
  void process(float delta) override;

 private:
  void onFound(Actor& foe);
};
