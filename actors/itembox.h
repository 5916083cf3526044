#pragma once
// A box the waves place on the ground: any hit, the hero stepping within 1 of its centre, or
// a boss wave's field clear opens it, leaving one random pickup (a bomb, meat, a magnet, or
// on Easy also coins). It has no row and no renderer: every frame it tints the stage's mesh
// model "itembox" yellow and draws it into the dynamic mesh batch (not in paused frames).
//
//   auto box = std::make_unique<itembox>();
//   box->attach(stage);
//   box->init(at, 0);
//   units.insertActor(std::move(box));

#include <cstdint>

#include "actors/Actor.h"

struct MeshData;

class itembox : public Actor {
 public:
  itembox() {
    hp = maxhp = 1.0f;
    team = Team::TEAM_B;
  }
  const MeshData* mesh = nullptr;

  using Actor::init;
  void init(engine::Vector3 pos, int32_t characterId);
  // Opens the box once: a second death (a hit in the frame a touch opened it, a field clear)
  // finds the release flag set and gives nothing more.
  void Ondead(bool hasEffect) override;
  void OnDamage(float damage, std::optional<std::string_view> effect, engine::Color color, int32_t skillId,
                bool IgnoreAction) override;
  float GetMaxHp() const override { return 1.0f; }

 protected:
  void ActorProcess(float delta) override;
};
