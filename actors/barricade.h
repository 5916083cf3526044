#pragma once
// A wall cell of a boss arena. The arena sets `mask` (edge bits: 1 left, 2 right, 4 previous
// row, 8 next row) and the merged run lengths; a cell whose bits were all merged away has
// mask 0 and is never touched by projectiles.
//
// Hits only flash it (the mesh drawing shows none of it); it falls only with the boss, through
// the registry's `AllBarricadeDead`, leaving 1 to 5 experience gems within 1 of itself (once:
// a second death does nothing). It has no row and no renderer: every frame it draws the
// stage's mesh model "barricade" into the dynamic mesh batch (not in paused frames, which skip
// the class's frame).
//
//   wall->attach(stage);
//   wall->init(0, {x, 0.01f, z});     // mesh, sound "barrigatedrop"; the creator inserts it

#include <cstdint>

#include "actors/Actor.h"

struct MeshData;

class barricade : public Actor {
 public:
  static constexpr float kRadius = 0.8429674f;
  static constexpr int32_t kGemBolt = 1;

  barricade() : Actor(Kind::Barricade) {
    weight = kUnmovableWeight;
    hp = maxhp = 1.0f;
    radius = kRadius;
    team = Team::TEAM_B;
  }
  int32_t mask = 0;
  int32_t width = 0;
  int32_t height = 0;
  const MeshData* mesh = nullptr;

  using Actor::init;
  void init(int32_t characterId, engine::Vector3 pos);
  void Ondead(bool hasEffect) override;
  void OnDamage(float damage, std::optional<std::string_view> effect, engine::Color color, int32_t skillId,
                bool IgnoreAction) override;
  float GetMaxHp() const override { return 1.0f; }

 protected:
  void ActorProcess(float delta) override;
};
