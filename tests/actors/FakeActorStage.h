#pragma once
// A stage for actors made of plain fields: rows by id, an optional knockback curve, limits,
// rates, the player's options and passives, and renderers that record (kept by pointer so a
// test can read what its actor's renderer saw).

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "actors/Actor.h"
#include "actors/ActorStage.h"
#include "core/tables/characters.h"
#include "engine/anim/AnimationCurve.h"
#include "tests/actors/RecordingRenderer.h"

namespace actortest {

class FakeActorStage : public IActorStage {
 public:
  std::map<int32_t, SOTable::CharacterInfo> rows;
  std::optional<engine::AnimationCurve> curve;
  WorldLimits world;
  float enemyRate = 0.0f;
  float playerDownRate = 0.0f;
  float dnaMoveSpeed = 0.0f;
  std::map<int32_t, OptionValues> options;
  std::map<int32_t, float> passives;
  bool rendererMissing = false;
  RecordingRenderer* lastRenderer = nullptr;

  // A row with the fields the actor reads; the rest stay default.
  SOTable::CharacterInfo& addRow(int32_t id, float speed = 2.0f, float weight = 1.0f) {
    SOTable::CharacterInfo& r = rows[id];
    r.id = id;
    r.FileName = "unit_" + std::to_string(id);
    r.Hp = 100;
    r.Speed = speed;
    r.Radius = 0.5f;
    r.Scale = 1.0f;
    r.Weight = weight;
    r.force = 7;
    r.basecolor = {0.5f, 0.25f, 0.125f};
    return r;
  }

  const SOTable::CharacterInfo* characterRow(int32_t id) const override {
    auto it = rows.find(id);
    return it == rows.end() ? nullptr : &it->second;
  }
  const engine::AnimationCurve* knockbackCurve() const override { return curve ? &*curve : nullptr; }
  WorldLimits limits() const override { return world; }
  float enemySpeedUpRate() const override { return enemyRate; }
  float playerSpeedDownRate() const override { return playerDownRate; }
  float moveSpeed() const override { return dnaMoveSpeed; }
  std::optional<OptionValues> optionValue(int32_t id) const override {
    auto it = options.find(id);
    if (it == options.end()) return std::nullopt;
    return it->second;
  }
  float passiveValue(int32_t id) const override {
    auto it = passives.find(id);
    return it == passives.end() ? 0.0f : it->second;
  }
  std::unique_ptr<ActorRenderer> makeRenderer(const SOTable::CharacterInfo&, std::string_view action,
                                              Direction direction) override {
    if (rendererMissing) return nullptr;
    auto r = std::make_unique<RecordingRenderer>();
    r->setClipname(action);
    r->setDirection(direction);
    r->clear();
    lastRenderer = r.get();
    return r;
  }
};

}  // namespace actortest

namespace actortest {

// A unit that counts its own frames and can act in them.
struct CountingActor : Actor {
  int frames = 0;
  std::function<void(CountingActor&)> onFrame;

 protected:
  void ActorProcess(float) override {
    ++frames;
    if (onFrame) onFrame(*this);
  }
};

}  // namespace actortest
