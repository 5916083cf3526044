#pragma once
// The ordinary enemy: walks straight at the hero, hits it by touch while it stands inside the
// camera's view of the ground (once per pass of its "attack" clip), fires its skill slots in
// turn, shrinks for 0.2 s when hit and when dying, and pays the kill rewards (kill count,
// shield and heal options, drop rolls, coins before the experience gem).
//
//   std::unique_ptr<Actor> m = classes.create("BaseMonster");
//   m->attach(stage);
//   m->init(2001, "idle", Direction::L);        // the wave spawner's common set-up
//
// The elite, the bosses and the chicken derive from it for its building blocks (the shrinks,
// the skill cycle, the attack-clip wait, the view test and the chase step) and replace its
// frame, hit and death; only this class hits by touch inside the view.

#include "actors/Actor.h"

class IMonsterStage;
struct TransformAnimationData;

class BaseMonster : public Actor {
 public:
  enum class FindTargetStatus : int32_t { SearchNearTarget = 0, MoveToNearNpc = 1, MoveToNearEnemy = 2 };

  // Seconds a death or hit shrink runs on its curves.
  static constexpr float kShrinkTime = 0.2f;
  // The forward-back step on the ground: zunit x 100.
  static constexpr float kZStep = 1.414213f;

  FindTargetStatus targetingstatus = FindTargetStatus::SearchNearTarget;
  engine::Vector3 viewdirection;  // toward the hero, set by every chase step
  engine::Vector3 prevPos;
  float attkTime = 0.0f;  // contact cool-down of the classes that use one

  BaseMonster() = default;

  using Actor::init;
  bool init(engine::Vector3 pos, int32_t characterID, std::string_view action, Direction facing) override;
  virtual void Reset();
  void Ondead(bool hasEffect) override;
  void OnDamage(float damage, std::optional<std::string_view> effect, engine::Color color, int32_t skillId,
                bool IgnoreAction) override;

  // Whether the actor stands inside the camera's ground quadrilateral (corners top-left,
  // top-right, bottom-right, bottom-left): strictly inside every edge.
  static bool inView(const std::array<engine::Vector3, 4>& corners, engine::Vector3 position);

 protected:
  void ActorProcess(float delta) override;
  virtual void processAction(float delta);

  // The building blocks; each returns true when the frame ends in it.
  bool deathShrink(float delta);
  bool hitShrink(float delta);
  void firstFacing();
  bool skillCycle(float delta, bool holdFired);
  bool attackClipWait();
  void chaseSetUp();
  // Normalises the view direction, faces it and steps along it (z by `zStep`) while moving.
  void faceAndChase(float delta, float zStep);
  void faceGround(engine::Vector3 d);

  IMonsterStage* monsterStage() const;
  Actor* hero() const;
  bool clipEnded() const { return _Anim && _Anim->clipEnded(); }
  float rowScale() const;
  // A uniform whole number in [lo, hi] from the stage's draws.
  int32_t randomInt(int32_t lo, int32_t hi);
  const TransformAnimationData* shrinkCurves(bool dead) const;
};
