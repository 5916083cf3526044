#pragma once
// What the monster classes (monsters, elites, bosses, the chicken, barricades and item boxes)
// ask of the running stage beyond `IActorStage`: the registry's contact queries and arena,
// the in-stage progression's kill rewards, pickups, the boss gauge, music and sounds, the
// appear effect and the camera it may drive, mesh models and the wave queue. The session
// hands the real one through `IActorStage::monsters()`; tests pass a fake of plain fields.
// Without one (nullptr) a monster still chases and fights, and its rewards, sounds and
// gauge are skipped.
//
//   if (IMonsterStage* ms = stage()->monsters()) ms->dropBolt(kCoinBolt, position, gold);

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector3.h"

class Actor;
struct MeshData;
struct TransformAnimationData;

// The live instance of a boss's appear effect template that holds the camera node: sampled
// on its animator's first clip by the boss, destroyed with this object.
class IAppearEffect {
 public:
  virtual ~IAppearEffect() = default;
  // Poses the template at `time` seconds of its clip.
  virtual void sample(float time) = 0;
  // The world position of the template's camera node after the last sample.
  virtual engine::Vector3 cameraPoint() const = 0;
};

class IMonsterStage {
 public:
  virtual ~IMonsterStage() = default;

  // ---- the registry ----
  // The ground quadrilateral the camera shows: top-left, top-right, bottom-right, bottom-left.
  virtual std::array<engine::Vector3, 4> viewCorners() const = 0;
  // Whether `other` is alive and within its radius plus 1.25 times the actor's.
  virtual bool collisionCheck(const Actor& actor, const Actor& other) const = 0;
  // The first other actor (not a barricade) touching it; keeps it in a locked arena.
  virtual Actor* collisioncheck(Actor& actor) = 0;
  // Every barricade dies (dropping its gems) and leaves the registry at once.
  virtual void AllBarricadeDead() = 0;
  virtual bool arenaLocked() const = 0;
  virtual void unlockArena() = 0;
  // Waves still queued in the wave generator.
  virtual size_t wavesLeft() const = 0;

  // ---- the in-stage progression ----
  virtual void addKill() = 0;
  virtual void addBossKill() = 0;
  // Rolls (and counts) one equipment and one scroll drop for the result.
  virtual void rollEquipDrop() = 0;
  virtual void rollScrollDrop() = 0;
  // Coins a kill drops, 0 or below for none.
  virtual int32_t dropGold() = 0;
  // An experience-gem kind, 0 or below for none.
  virtual int32_t dropBoltKind() = 0;
  // The coin box amounts; empty when the stage has none.
  virtual std::vector<int32_t> boxFormGold() const = 0;
  // The stage's difficulty: 0 is Easy.
  virtual int32_t difficulty() const = 0;
  // The hero's kill-count shield options.
  virtual void generateShield() = 0;

  // ---- pickups ----
  // A pickup of `kind` at the point; coins carry `gold`.
  virtual void dropBolt(int32_t kind, engine::Vector3 at, int32_t gold) = 0;
  virtual void dropSkillBox(int32_t kind, engine::Vector3 at) = 0;

  // ---- HUD, sound, effects, camera ----
  virtual void SetBossHp(float rate) = 0;
  virtual void SetBossHpVisible(bool visible) = 0;
  // A missing clip is logged by name and plays nothing.
  virtual void PlayBgm(std::string_view name) = 0;
  virtual void PlayOneShot(std::string_view name, engine::Vector3 at, float pitch) = 0;
  // The music of the stage being played.
  virtual std::string stageBgm() const = 0;
  // "fx/" + name placed at the point and destroyed after `life` seconds.
  virtual void placeEffect(std::string_view name, engine::Vector3 at, float life) = 0;
  // "fx/" + name placed at the point. With the node "root/CameraParent" the instance is
  // returned for the boss to sample; without it the template plays by itself and is
  // destroyed after 3.2 seconds (nullptr); a missing template is logged by name (nullptr).
  virtual std::unique_ptr<IAppearEffect> placeAppear(std::string_view name, engine::Vector3 at) = 0;
  // The camera rig's "root" moved to a world point, and back to rest.
  virtual void moveCameraRoot(engine::Vector3 at) = 0;
  virtual void restoreCamera() = 0;

  // ---- curves ----
  // The hit and death shrinks ("Tables/hit", "Tables/dead"); nullptr: no shrink.
  virtual const TransformAnimationData* hitAnimation() const = 0;
  virtual const TransformAnimationData* deadAnimation() const = 0;

  // ---- mesh models ----
  // The stage's mesh model by name; nullptr when it did not load.
  virtual const MeshData* GetMesh(std::string_view name) = 0;
};
