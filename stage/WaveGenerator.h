#pragma once
// Plays a stage's wave script against the stage clock: fires its events when they fall due,
// spawns monsters in bands just beyond the view, drops item boxes every 20 seconds, starts
// boss fights inside a ring of barricades, and reports the end of the script once.
//
//   WaveGenerator waves(WaveScript::Load(resources, row.WaveName, random),
//                       {.units = units, .classes = classes, .random = random,
//                        .camera = rig, .ground = ground, .session = session});
//   waves.OnWarning = [&] { showWarning(); };
//   waves.OnBoss = [&] { showBossBanner(); };
//   waves.OnStageClear = [&] { clear(); };
//   each frame:  waves.process(delta);        // delta 0 while paused
//   HUD and result: waves.ElapsedTime
//
// `ElapsedTime` stands still while paused (delta 0), during a boss fight and during a scripted
// walk. The lock, the walls flag and the arena bounds are the registry's `arena`, the one copy
// the contact step, the projectiles and a dying boss read and write: a boss clears
// `arena.isLock` when its fight ends. Every draw goes through `random`, so a seeded run
// replays. Monsters are made by their row's `Pattern` through `classes`; a missing row or an
// unknown class ends that spawn step, and a boss line that makes no boss ends its fight at
// once (lock cleared, walls removed, logged).

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/core/Random.h"
#include "stage/ArenaBounds.h"
#include "stage/OnceLog.h"
#include "stage/WaveLinks.h"
#include "stage/WaveScript.h"
#include "stage/map.h"

class ActorClasses;
class UnitManager;
struct WorldLimits;

struct WaveLinks {
  UnitManager& units;
  ActorClasses& classes;
  engine::IRandom& random;
  IWaveCamera& camera;
  IWaveGround& ground;
  IWaveSession& session;
};

class WaveGenerator {
 public:
  static constexpr float kItemBoxInterval = 20.0f;
  // A spawn step stops once the registry holds more actors than this (so it can reach 802).
  static constexpr std::size_t kActorCap = 801;
  // The width of a spawn band beyond each edge of the view.
  static constexpr float kBand = 5.0f;
  static constexpr const char* kBombSound = "bombacq";
  static constexpr const char* kAlertEffect = "ExclamationMark";
  static constexpr float kAlertLife = 1.0f;

  // Takes the script's first line as the current one. A script without lines still sets up
  // the four spawn sides, so the end is reported in the first frame.
  WaveGenerator(WaveScript script, const WaveLinks& links);
  ~WaveGenerator();
  WaveGenerator(const WaveGenerator&) = delete;
  WaveGenerator& operator=(const WaveGenerator&) = delete;

  // One frame.
  void process(float delta);
  // One spawn step of the current line.
  void generateWave(bool ignoreCap);
  // One item-box drop.
  void generateItemBox();
  // The boss fight of the current line: clears the field, rings the view, brings the boss.
  void generateBoss();
  // Whether a spawn side slot holds -1 (none).
  bool hasNoneDirect() const;
  // True unless the ground point lies beyond an enabled ground limit.
  bool visibleBarricade(float x, float z) const;

  // A point drawn in the band of `side` (0 left, 1 right, 2 top, anything else bottom) just
  // beyond the view's corners; x is drawn first, then z.
  static engine::Vector3 bandPoint(int32_t side, const ViewCorners& view, engine::IRandom& random);

  ArenaBounds& arena();
  const ArenaBounds& arena() const;

  std::function<void()> OnWarning;
  std::function<void()> OnBoss;
  std::function<void()> OnStageClear;

  float ElapsedTime = 0.0f;
  std::array<int32_t, 4> waveDirection = {0, 1, 2, 3};
  std::optional<Wave> currentWave;
  std::deque<Wave> waves;
  float waveTime = 0.0f;
  float itemboxTime = 0.0f;
  bool isEnd = false;
  std::vector<MapAnimationPlayer> mapAnimationPlayers;

 private:
  bool due(const Wave& w, float delta) const { return w.startTime <= ElapsedTime + delta; }
  void fireEvent(float delta);
  void nextLine();
  void reportEnd();
  void moveTo(const Wave& w);
  void warp(const Wave& w);
  void playGroundAnimation(const Wave& w);
  void showAlert();
  int32_t drawSide();
  WorldLimits limits() const;

  WaveLinks links_;
  OnceLog once_;  // a bad id repeats every step: said once per generator
  engine::Lifetime life_;
};
