#pragma once
// The stage session's objects as the progression and the actors see them: actor 0 and 1 of
// the unit registry (`SessionActors`), and the running stage (`SessionActorStage`: rows,
// limits of the ground, the difficulty's rates, the player's options, renderers, the
// registry). Both read the session at each call, so a part the session replaces (the ground
// after a warp) is seen at once, and a part it has not made yet answers neutrally.

#include "actors/ActorStage.h"
#include "stage/SessionMonsters.h"
#include "stage/StageLinks.h"

class ingamemanager;

class SessionActors final : public IStageActors {
 public:
  explicit SessionActors(ingamemanager& session) : session_(session) {}
  bool hasActor(int actor) const override;
  float hp(int actor) const override;
  float maxhp(int actor) const override;
  void setHp(int actor, float hp) override;
  void EquipmentSkill(int actor, int32_t skillId, int32_t level) override;
  void ReleaseAllSkill(int actor) override;

 private:
  Actor* at(int actor) const;
  ingamemanager& session_;
};

class SessionActorStage final : public IActorStage {
 public:
  explicit SessionActorStage(ingamemanager& session) : session_(session), monsters_(session) {}
  const SOTable::CharacterInfo* characterRow(int32_t id) const override;
  const engine::AnimationCurve* knockbackCurve() const override;
  WorldLimits limits() const override;
  float enemySpeedUpRate() const override;
  float playerSpeedDownRate() const override;
  float moveSpeed() const override;
  std::optional<OptionValues> optionValue(int32_t id) const override;
  float passiveValue(int32_t id) const override;
  std::unique_ptr<ActorRenderer> makeRenderer(const SOTable::CharacterInfo& row, std::string_view action,
                                              Direction direction) override;
  float random01() override;
  float dnaCritical() const override;
  float playerAttack() const override;
  engine::Vector3 cameraPosition() const override;
  void playEffect(std::string_view name, engine::Vector3 at, float life) override;
  void showDamageNumber(engine::Vector3 at, EDamageFxType kind, std::string_view text,
                        engine::Color labelColor) override;
  void CalculateDamage(int32_t skillId, float damage) override;
  void lockArena() override;
  std::unique_ptr<Actor> createActor(std::string_view className) override;
  Actor& insertActor(std::unique_ptr<Actor> actor) override;
  Actor* player() override;
  PlayerOptionClocks* playerClocks() override;
  int32_t killCount() const override;
  // Made by the stage's skill side, owned by the player.
  void createField(const FieldRequest& request) override;
  IMonsterStage* monsters() override { return &monsters_; }
  // The pack's tween curve; nullptr (overlays run linear) when it has no keys.
  const engine::AnimationCurve* tweenCurve() const override;

 private:
  ingamemanager& session_;
  SessionMonsterStage monsters_;
};
