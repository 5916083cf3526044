/*
 * Answers an actor's questions from public fields that a test fills in beforehand, and writes the
 * actor's requests into lists and counters that the test reads afterwards. Lookups go by id
 * through maps, and a missing id gives null, an empty optional or 0 depending on the method. An
 * actor built by createActor belongs to the caller until insertActor hands it to the stage, which
 * then owns it. The player is not owned: hero is a handle, and both player and playerClocks depend
 * on it. Damage, fields and effects are only recorded here and change no actor.
 */
#pragma once
// A stage for actors made of plain fields: rows by id, an optional knockback curve, limits,
// rates, the player's options and passives, and renderers that record (kept by pointer so a
// test can read what its actor's renderer saw).

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actors/Actor.h"
#include "actors/ActorStage.h"
#include "core/tables/characters.h"
#include "engine/anim/AnimationCurve.h"
#include "tests/actors/RecordingRenderer.h"

namespace actortest {

class FakeActorStage : public IActorStage {
 public:
  std::map<int32_t, SOTable::CharacterInfo> rows;
  // While this is empty, knockbackCurve answers null rather than a flat curve; tween works the
  // same way for tweenCurve.
  std::optional<engine::AnimationCurve> curve;
  WorldLimits world;
  float enemyRate = 0.0f;
  float playerDownRate = 0.0f;
  float dnaMoveSpeed = 0.0f;
  std::map<int32_t, OptionValues> options;
  std::map<int32_t, float> passives;
  bool rendererMissing = false;
  bool skeletalRenderers = false;  // renderers answer as the skeletal form
  // Not owned: it dangles once the renderer's owner destroys it. A makeRenderer call that fails
  // through rendererMissing leaves the earlier pointer in place.
  RecordingRenderer* lastRenderer = nullptr;
  std::deque<float> randoms;  // scripted draws; 0.5 once they run out
  float critical = 0.0f;
  float attackOfPlayer = 10.0f;
  engine::Vector3 camera{0.0f, 10.0f, -10.0f};

  struct Effect {
    std::string name;
    engine::Vector3 at;
    float life;
  };
  struct Number {
    engine::Vector3 at;
    EDamageFxType kind;
    std::string text;
    engine::Color color;
  };
  std::vector<Effect> effects;
  std::vector<Number> numbers;
  std::vector<std::pair<int32_t, float>> credited;
  int locks = 0;
  std::vector<std::string> knownClasses = {"Boss"};
  std::vector<std::unique_ptr<Actor>> inserted;
  UnitHandle<Actor> hero;  // the player, by handle as the stage keeps it
  PlayerOptionClocks clocks;
  int32_t kills = 0;
  std::optional<engine::AnimationCurve> tween;
  struct Field {
    std::string kind;
    engine::Vector3 at;
    float range, damageMultiply, duration;
    int32_t type;
    float knockback;
  };
  std::vector<Field> fields;

  // A row with the fields the actor reads; the rest stay default.
  SOTable::CharacterInfo& addRow(int32_t id, float speed = 2.0f, float weight = 1.0f) {
    // The index creates the row on first use and finds it afterwards, so a second call with the
    // same id resets the fields below but keeps others a test has changed. The returned reference
    // stays good while further rows are added, because map nodes do not move.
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
    // This points at the stored row, so a test's later edit shows through a pointer already handed
    // out.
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
    // An absent passive reads the same as one stored as 0, whereas optionValue keeps those two
    // cases apart.
    return it == passives.end() ? 0.0f : it->second;
  }
  std::unique_ptr<ActorRenderer> makeRenderer(const SOTable::CharacterInfo&, std::string_view action,
                                              Direction direction) override {
    if (rendererMissing) return nullptr;
    auto r = std::make_unique<RecordingRenderer>();
    r->setClipname(action);
    r->setDirection(direction);
    r->skeletal = skeletalRenderers;
    r->clear();
    lastRenderer = r.get();
    return r;
  }

  // Takes the script from the front: with {0.1, 0.9} three calls give 0.1, 0.9 and 0.5. A test
  // that scripts several draws therefore relies on the order in which the code asks for them.
  float random01() override {
    if (randoms.empty()) return 0.5f;
    const float v = randoms.front();
    randoms.pop_front();
    return v;
  }
  float dnaCritical() const override { return critical; }
  float playerAttack() const override { return attackOfPlayer; }
  engine::Vector3 cameraPosition() const override { return camera; }
  void playEffect(std::string_view name, engine::Vector3 at, float life) override {
    effects.push_back({std::string(name), at, life});
  }
  void showDamageNumber(engine::Vector3 at, EDamageFxType kind, std::string_view text,
                        engine::Color color) override {
    numbers.push_back({at, kind, std::string(text), color});
  }
  void CalculateDamage(int32_t skillId, float damage) override { credited.emplace_back(skillId, damage); }
  void lockArena() override { ++locks; }
  std::unique_ptr<Actor> createActor(std::string_view className) override;
  Actor& insertActor(std::unique_ptr<Actor> actor) override {
    // The actor must not be null, as it is dereferenced below. The reference survives growth of
    // the vector, since only the owning pointers move and the actors stay where they are.
    inserted.push_back(std::move(actor));
    return *inserted.back();
  }
  Actor* player() override { return hero.get(); }
  // The clocks live in the stage, but they are offered only while the hero handle resolves, so a
  // test without a player sees null here too.
  PlayerOptionClocks* playerClocks() override { return hero.get() ? &clocks : nullptr; }
  int32_t killCount() const override { return kills; }
  void createField(const FieldRequest& r) override {
    fields.push_back({std::string(r.kind), r.at, r.range, r.damageMultiply, r.duration, r.type, r.knockback});
  }
  const engine::AnimationCurve* tweenCurve() const override { return tween ? &*tween : nullptr; }
};

}  // namespace actortest

namespace actortest {

// A unit that counts its own frames and can act in them.
struct CountingActor : Actor {
  int frames = 0;
  std::function<void(CountingActor&)> onFrame;

 protected:
  // The frame is counted before the callback runs, so onFrame sees frames == 1 on its first call.
  // The time step is ignored.
  void ActorProcess(float) override {
    ++frames;
    if (onFrame) onFrame(*this);
  }
};

}  // namespace actortest

namespace actortest {

// Defined out here because CountingActor is declared only after the stage class. A name missing
// from knownClasses gives null, which lets a test try an unknown class.
inline std::unique_ptr<Actor> FakeActorStage::createActor(std::string_view className) {
  for (const std::string& known : knownClasses) {
    if (known == className) return std::make_unique<CountingActor>();
  }
  return nullptr;
}

}  // namespace actortest
