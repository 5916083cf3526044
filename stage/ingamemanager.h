#pragma once
// One stage run: the unit registry, input control, in-stage progression, HUD, wave
// generator, ground and mesh models of a stage, the difficulty's values, the revive and drop
// values of the server's stage answer, and the bomb flash. Made by the stage mode in its
// first loading step, released by the mode; never reused.
//
//   ingamemanager session(world, parts, start);
//   session.init();                 // the thirteen set-up steps
//   each frame: session.process(delta);   // ground, units, HUD labels, bomb flash
//   session.release();              // safe to run again
//
// A missing stage row, wave file or map piece is logged by name and its step skipped: the
// stage still runs, on an empty ground or with no waves.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/render/Light.h"
#include "render/ActorRenderer.h"
#include "stage/IngamePlayerInfo.h"
#include "stage/StageParts.h"
#include "stage/UnitManager.h"
#include "stage/map.h"
#include "stage/meshmodel.h"

class datamanager;
class IActorStage;
class SessionActors;
class SkillStage;
class StageSkillSystem;
class SessionPlayerStage;
class SessionPickups;
class SessionPet;
class IPetStage;
class IPlayerStage;
namespace engine {
class AudioMixer;
class Engine;
}

// What a stage reads of the program; everything outlives the session.
struct StageWorld {
  engine::Engine& engine;
  datamanager& data;
  IStageShell& shell;
  IStageCamera& camera;
  IStagePlayerState& playerState;
};

// Spawn sides of a ground's limits, refilled from their neighbours (all four -1 stay so).
std::array<int32_t, 4> spawnSides(bool leftLimit, bool rightLimit, bool topLimit, bool bottomLimit);
// `count` amounts of floor(maxGold / r), r uniform in [divisor - 0.8, divisor + 0.8]; all 0
// for a maximum of 0 or less.
std::vector<int32_t> goldAmounts(int32_t maxGold, float divisor, int count, engine::IRandom& random);

class ingamemanager {
 public:
  static constexpr int kSkillGoldCount = 10;
  static constexpr int kBoxGoldCount = 1800;

  ingamemanager(StageWorld world, StageParts parts, StageStart start);
  ~ingamemanager();
  ingamemanager(const ingamemanager&) = delete;
  ingamemanager& operator=(const ingamemanager&) = delete;

  void init();
  void gameInfomationInit();
  void ChallengeInformationInit();
  void process(float delta);
  void release();
  bool released() const { return released_; }

  // The running stage's session: set by the stage mode when it makes one, nullptr once that
  // session is released (never a released stage).
  static ingamemanager* Instance() { return current_; }
  static void setInstance(ingamemanager* session) { current_ = session; }

  // The developer gallery, which the stage flow never starts: the sixteen monsters of
  // `monsterID` in rows of three, each made again `delay` seconds after it died (the first
  // look at a dead one only notes the time). The pickup slots need the pickup classes and are
  // logged as skipped.
  static constexpr std::array<int32_t, 16> monsterID = {2000, 2001, 2002, 2003, 2004, 2005, 2006, 2007,
                                                        2008, 2009, 2010, 2505, 2506, 3000, 3001, 3002};
  void SetTestLevel();
  void SpawnMostersWithDelay(float delay);
  void SpawnItemsWithdDelay(float delay);
  std::array<UnitHandle<Actor>, 16> monsters;
  std::array<float, 16> monsterDeathTimes;

  // The volume window's sliders into the mixer; nothing calls it in the stage flow.
  // Returns the three label texts it writes ("M ", "BG ", "FX " and the value as "0.0 dB").
  std::array<std::string, 3> SetMixer(engine::AudioMixer* mixer, float master, float bgm, float fx);

  // The parts, made by init.
  std::unique_ptr<UnitManager> unitmanager;
  std::unique_ptr<IStageInput> inputcontrol;
  std::unique_ptr<IStageScreen> ingameUI;
  std::unique_ptr<IngamePlayerInfo> playerInfo;
  std::unique_ptr<IStageWaves> waveGenerator;
  std::unique_ptr<map> world;
  std::unique_ptr<meshmodel> meshmodels;
  engine::Handle<engine::Light> mainLight;

  std::array<int32_t, 3> boltExp{};
  // Renderers by character file name, shared by actors of the same look.
  std::map<std::string, std::unique_ptr<ActorRenderer>> animations;
  float fogSize = -1.0f;
  float enemySpeedUpRate = 0.0f;
  float enemyAttackUpRate = 0.0f;
  float enemyHpUpRate = 0.0f;
  float itemdroprateDown = 0.0f;
  float playerSpeedDownRate = 0.0f;
  std::optional<std::vector<int32_t>> skillGetGold;
  int32_t RemainRevival = 0;
  int32_t RemainAd = 0;
  int32_t RevivalCoinCost = 0;
  int32_t RevivalGemCost = 0;
  bool bIsUseAd = false;
  bool bCanRevival = false;
  int32_t RevivalType = 0;  // ERevivalType
  std::function<void()> OnRevive;
  std::function<void()> DoRevival;
  float bombTime = -1.0f;
  // Kept by the player as it moves; the camera rig follows it.
  engine::Vector3 cameraPosition;

  // The wave file init chose (empty before init or without a stage row).
  const std::string& waveFile() const { return waveFile_; }
  const StageStart& start() const { return start_; }
  const StageParts& parts() const { return parts_; }
  StageWorld& stageWorld() { return world_; }
  // What actors read of the stage.
  IActorStage& actorStage();
  // What skills read of the stage; nullptr before init and after release.
  SkillStage* skillStage();
  // What the player reads of the stage.
  IPlayerStage& playerStage();
  // What pickups read of the stage; their creators hand it to them.
  SessionPickups& pickups();
  // What the pet reads of the stage.
  IPetStage& petStage();
  // The classes a row's Pattern names.
  ActorClasses classes;
  // Releases the ground and loads "map/" + name in its place (a warp of the waves).
  void warpGround(const std::string& fileName);

 private:
  void loadGround(const std::string& fileName);

  StageWorld world_;
  StageParts parts_;
  StageStart start_;
  class HudLink;
  std::unique_ptr<SessionActors> actors_;
  std::unique_ptr<HudLink> hudLink_;
  std::unique_ptr<IActorStage> actorStage_;
  // The skill slots' scripts, projectiles and stat rules for this stage, and the effect pool's
  // object when the stage had to make one.
  std::unique_ptr<StageSkillSystem> skillSystem_;
  engine::Handle<engine::GameObject> poolObject_;
  std::unique_ptr<SessionPlayerStage> playerStage_;
  std::unique_ptr<SessionPickups> pickups_;
  std::unique_ptr<SessionPet> petStage_;
  std::string waveFile_;
  bool released_ = false;
  static inline ingamemanager* current_ = nullptr;
};
