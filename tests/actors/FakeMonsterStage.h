/*
 * Joins the actor fake and the monster interface in one object, so that an actor attached to it
 * reaches the monster calls through monsters(). Contact is computed from the positions and radii
 * of the listed actors, while other answers come straight from fields. Rewards, sounds, gauge
 * changes and camera moves are recorded and have no further effect. Appear effects write their
 * samples into the stage, so the record outlives the effect.
 */
#pragma once
// A stage for the monster classes: the actor fake plus the monster seam as plain fields
// (view corners, the contact answers, rewards, pickups, gauge, sounds, the appear effect and
// the camera), and renderers whose clip end a test sets.

#include <string>
#include <vector>

#include "actors/MonsterStage.h"
#include "core/tables/DataAssets.h"
#include "tests/actors/FakeActorStage.h"

namespace actortest {

// A recording renderer whose clip end is the test's to set.
class EndingRenderer : public RecordingRenderer {
 public:
  bool ended = false;
  // Hides the member of the same name that the base renderer has. isSkeletal reads this one, so
  // setting the flag through a RecordingRenderer pointer such as lastRenderer does not change the
  // answer; use lastEnding.
  bool skeletal = false;
  bool clipEnded() const override { return ended; }
  bool isSkeletal() const override { return skeletal; }
};

class FakeAppear : public IAppearEffect {
 public:
  // Must be set before sample or cameraPoint is called, as both dereference it. placeAppear points
  // it at the stage's list.
  std::vector<float>* sampled = nullptr;
  bool* destroyed = nullptr;
  ~FakeAppear() override {
    if (destroyed) *destroyed = true;
  }
  void sample(float t) override { sampled->push_back(t); }
  // The camera node walks along x with the clip.
  engine::Vector3 cameraPoint() const override {
    // The latest sample time serves as x: after sample(0.5) the point is (0.5, 5, 0). The list is
    // shared, so a second effect starts from the last time of the one before it.
    return {sampled->empty() ? 0.0f : sampled->back(), 5.0f, 0.0f};
  }
};

class FakeMonsterStage : public FakeActorStage, public IMonsterStage {
 public:
  // The corners run clockwise seen from above, starting at negative x and positive z. A test that
  // replaces them should keep them in order around the edge.
  std::array<engine::Vector3, 4> corners = {engine::Vector3(-10, 0, 10), engine::Vector3(10, 0, 10),
                                            engine::Vector3(10, 0, -10), engine::Vector3(-10, 0, -10)};
  // Not owned, and filled by the test. The order matters, because collisioncheck returns the first
  // match.
  std::vector<Actor*> actors;  // what the contact queries walk, the hero first
  // Starts locked. unlockArena clears this flag, but the inherited lockArena only counts in locks
  // and does not set it again.
  bool locked = true;
  size_t waves = 1;
  int32_t bossKills = 0, equipRolls = 0, scrollRolls = 0, shields = 0;
  int32_t gold = 0, gemKind = 0, difficultyLevel = 0;
  std::vector<int32_t> boxGold;
  struct Drop {
    std::string what;  // "bolt" or "box"
    int32_t kind;
    engine::Vector3 at;
    int32_t gold;
  };
  std::vector<Drop> drops;
  std::vector<float> bossHp;
  std::vector<bool> gaugeVisible;
  std::vector<std::string> music, sounds, placed;
  int barricadeFalls = 0;
  bool appearHasCamera = true;
  std::vector<float> appearSamples;
  bool appearDestroyed = false;
  std::vector<engine::Vector3> cameraRoot;
  int cameraRestores = 0;
  TransformAnimationData hit, dead;
  bool endNewClips = false;
  EndingRenderer* lastEnding = nullptr;

  FakeMonsterStage() {
    // All four scale curves fall from 1 at time 0 to 0.5 at 0.2 s. Halfway, at 0.1 s, they give
    // 0.75, so a unit of scale 2 is drawn at 1.5.
    for (auto* c : {&hit.scalex, &hit.scaley, &dead.scalex, &dead.scaley})
      *c = engine::AnimationCurve::Linear(0.0f, 1.0f, 0.2f, 0.5f);
  }

  IMonsterStage* monsters() override { return this; }

  // Replaces the base version, so rendererMissing and skeletalRenderers have no effect on this
  // stage.
  std::unique_ptr<ActorRenderer> makeRenderer(const SOTable::CharacterInfo&, std::string_view action,
                                              Direction direction) override {
    auto r = std::make_unique<EndingRenderer>();
    r->setClipname(action);
    r->setDirection(direction);
    r->clear();
    // Copied once at creation: changing endNewClips later affects new renderers only, and an
    // existing one is changed through its own ended flag.
    r->ended = endNewClips;
    lastEnding = r.get();
    lastRenderer = r.get();
    return r;
  }

  std::array<engine::Vector3, 4> viewCorners() const override { return corners; }
  // Flat distance test that ignores y and widens the reach of the first actor by a quarter. With
  // both radii 0.5 the limit is 0.5 + 0.625 = 1.125, touching included. The second actor must have
  // hp left; the first is not checked.
  bool collisionCheck(const Actor& a, const Actor& o) const override {
    const float dx = a.position.x - o.position.x, dz = a.position.z - o.position.z;
    const float r = o.radius + a.radius * 1.25f;
    return o.hp > 0.0f && dx * dx + dz * dz <= r * r;
  }
  // Differs from collisionCheck in more than the case of its name: the radii are not widened and
  // hp is not looked at, so a dead actor can still be returned. With radii of 0.5 and a distance
  // of 1.1, collisionCheck says yes and this finds nothing.
  Actor* collisioncheck(Actor& a) override {
    for (Actor* o : actors) {
      // The actor itself is in the list and would otherwise match at distance 0.
      if (o == &a || o->isBarricade() || o->radius <= 0.01f) continue;
      const float dx = a.position.x - o->position.x, dz = a.position.z - o->position.z;
      const float r = o->radius + a.radius;
      if (dx * dx + dz * dz <= r * r) return o;
    }
    return nullptr;
  }
  void AllBarricadeDead() override { ++barricadeFalls; }
  bool arenaLocked() const override { return locked; }
  void unlockArena() override { locked = false; }
  size_t wavesLeft() const override { return waves; }
  // Raises the counter inherited from the actor fake, so killCount reports these kills.
  void addKill() override { ++kills; }
  void addBossKill() override { ++bossKills; }
  void rollEquipDrop() override { ++equipRolls; }
  void rollScrollDrop() override { ++scrollRolls; }
  int32_t dropGold() override { return gold; }
  int32_t dropBoltKind() override { return gemKind; }
  std::vector<int32_t> boxFormGold() const override { return boxGold; }
  int32_t difficulty() const override { return difficultyLevel; }
  void generateShield() override { ++shields; }
  void dropBolt(int32_t kind, engine::Vector3 at, int32_t g) override { drops.push_back({"bolt", kind, at, g}); }
  void dropSkillBox(int32_t kind, engine::Vector3 at) override { drops.push_back({"box", kind, at, 0}); }
  void SetBossHp(float rate) override { bossHp.push_back(rate); }
  void SetBossHpVisible(bool v) override { gaugeVisible.push_back(v); }
  void PlayBgm(std::string_view name) override { music.emplace_back(name); }
  void PlayOneShot(std::string_view name, engine::Vector3, float) override { sounds.emplace_back(name); }
  std::string stageBgm() const override { return "bgm_stage"; }
  void placeEffect(std::string_view name, engine::Vector3, float) override { placed.emplace_back(name); }
  std::unique_ptr<IAppearEffect> placeAppear(std::string_view name, engine::Vector3) override {
    placed.emplace_back(name);
    // The name is already recorded at this point, so a test can see the request even when no
    // effect comes back.
    if (!appearHasCamera) return nullptr;
    auto a = std::make_unique<FakeAppear>();
    a->sampled = &appearSamples;
    a->destroyed = &appearDestroyed;
    return a;
  }
  void moveCameraRoot(engine::Vector3 at) override { cameraRoot.push_back(at); }
  void restoreCamera() override { ++cameraRestores; }
  const TransformAnimationData* hitAnimation() const override { return &hit; }
  const TransformAnimationData* deadAnimation() const override { return &dead; }
  const MeshData* GetMesh(std::string_view) override { return nullptr; }
};

}  // namespace actortest
