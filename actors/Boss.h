#pragma once
// The enemy that closes a stage. It appears with its music, the crosshair, the boss gauge and
// its appear effect (whose camera node, when the template has one, drives the camera rig's
// "root" until the appear clip ends), ignores hits while appearing, then takes at most one hit
// every 0.25 s, walks at the hero, fires its skills in turn, and bumps into whatever it
// touches: the hero takes contact damage (the hero's own attack value, deliberately) and the
// boss stands 0.35 s. Under its row's hit-point ratio it turns into its next phase. Its death
// brings the stage music back, knocks the barricades down and drops skill boxes; the arena
// opens when the death clip of a boss without a next phase ends.
//
//   boss->attach(stage);
//   boss->init(arenaCentre, bossRowId, "appear", Direction::L);

#include <memory>

#include "actors/BaseMonster.h"

class IAppearEffect;

class Boss : public BaseMonster {
 public:
  static constexpr float kContactPause = 0.35f;

  Boss();
  ~Boss() override;

  float appearTime = 0.0f;

  using BaseMonster::init;
  bool init(engine::Vector3 pos, int32_t characterID, std::string_view action, Direction facing) override;
  void Ondead(bool hasEffect) override;
  void OnDamage(float damage, std::optional<std::string_view> effect, engine::Color color, int32_t skillId,
                bool IgnoreAction) override;

  // Whether the appear effect still drives the camera.
  bool drivesCamera() const { return appear_ != nullptr; }

 protected:
  void ActorProcess(float delta) override;
  void processAction(float delta) override;

 private:
  bool appearFrame(float delta);
  void contact();
  void endAppear();

  std::unique_ptr<IAppearEffect> appear_;
};
