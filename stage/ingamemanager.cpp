/*
 * Builds, steps and shuts down the session of one stage. init makes the registry, input,
 * progression, skill system, HUD, waves and ground in an order where later parts receive earlier
 * ones, then takes revives and drops from the server's start answer. Each frame process handles
 * the ground, then the actors, then the HUD and the bomb flash. The adapters made in the
 * constructor are the parts' way back into the session, so the destructor removes the parts first.
 * release undoes what init put in shared places, such as the skill services, and process does
 * nothing after it.
 */
#include "stage/ingamemanager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/tables/datamanager.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "actors/skill.h"
#include "stage/SessionAdapters.h"
#include "stage/SessionPet.h"
#include "stage/SessionPickups.h"
#include "stage/SessionPlayer.h"
#include "net/messages/ChallengeMessages.h"
#include "net/messages/StageMessages.h"
#include "render/SequenceAnimation.h"
#include "skills/EffectPool.h"
#include "stage/StageSkillSystem.h"
#include "stage/WaveScript.h"

namespace {

// A table number by position, 0 (logged) when the row's array is too short.
float challengeValue(const SOTable::StageInfo& row, size_t k) {
  if (k < row.challenge.size()) return row.challenge[k];
  engine::log::warning("stage: stage row ", row.id, " has ", row.challenge.size(),
                       " challenge values; value ", k, " is taken as 0");
  return 0.0f;
}

}  // namespace

// Gives four spawn directions, each blocked one replaced by the nearest open one before it, going
// round. A left limit alone gives {3, 1, 2, 3}, and a top limit alone gives {0, 1, 2, 2}.
std::array<int32_t, 4> spawnSides(bool leftLimit, bool rightLimit, bool topLimit, bool bottomLimit) {
  std::array<int32_t, 4> sides{0, 1, 2, 3};
  // Left and right limits remove their own sides, top and bottom the opposite ones.
  if (leftLimit) sides[0] = -1;
  if (rightLimit) sides[1] = -1;
  if (bottomLimit) sides[2] = -1;
  if (topLimit) sides[3] = -1;
  // With all four sides blocked there is nothing to copy, and the loop below would never end.
  if (std::all_of(sides.begin(), sides.end(), [](int32_t s) { return s == -1; })) return sides;
  // In place, so a value copied into one slot can be copied on in the same walk.
  while (std::any_of(sides.begin(), sides.end(), [](int32_t s) { return s == -1; })) {
    // One walk is not always enough. With left and top limits, {-1, 1, 2, -1} becomes {-1, 1, 2,
    // 2} in the first walk and {2, 1, 2, 2} in the second.
    for (int k = 0; k < 4; ++k) {
      if (sides[k] == -1) sides[k] = sides[(k + 3) % 4];
    }
  }
  return sides;
}

// Each amount is the maximum divided by a random number within 0.8 of the divisor, rounded down. A
// maximum of 1000 with divisor 10 gives 92 to 108. The divisor has to be above 0.8 to keep the
// division valid.
std::vector<int32_t> goldAmounts(int32_t maxGold, float divisor, int count, engine::IRandom& random) {
  // A negative count is raised to 0 first, since converting it to size_t would ask for a huge
  // vector.
  std::vector<int32_t> amounts(static_cast<size_t>(std::max(count, 0)), 0);
  // Returns the zeros without drawing random numbers, so the shared random sequence does not move
  // on.
  if (maxGold <= 0) return amounts;
  for (int32_t& a : amounts) {
    const float r = random.Range(divisor - 0.8f, divisor + 0.8f);
    a = static_cast<int32_t>(std::floor(static_cast<float>(maxGold) / r));
  }
  return amounts;
}

// The progression's view of the HUD, which the session makes after the progression.
class ingamemanager::HudLink final : public IStageHud {
 public:
  explicit HudLink(ingamemanager& s) : s_(s) {}
  // Calls that come before the HUD exists are dropped, as can happen during setLevel(1) in init.
  // The first Display call then shows the progression's values.
  void setLevelupCount(int count) override {
    if (s_.ingameUI) s_.ingameUI->setLevelupCount(count);
  }
  void OnSkillSelect(IngamePlayerInfo& info) override {
    if (s_.ingameUI) s_.ingameUI->OnSkillSelect(info);
  }

 private:
  ingamemanager& s_;
};

ingamemanager::ingamemanager(StageWorld world, StageParts parts, StageStart start)
    : world_(world),
      parts_(parts.withStandIns()),
      start_(std::move(start)),
      actors_(std::make_unique<SessionActors>(*this)),
      hudLink_(std::make_unique<HudLink>(*this)),
      actorStage_(std::make_unique<SessionActorStage>(*this)),
      playerStage_(std::make_unique<SessionPlayerStage>(*this)),
      pickups_(std::make_unique<SessionPickups>(*this)),
      petStage_(std::make_unique<SessionPet>(*this)) {
  classes = *parts_.actorClasses;
  // A negative time means that no death has been noted for that slot.
  monsterDeathTimes.fill(-1.0f);
}

ingamemanager::~ingamemanager() {
  // Runs while all parts still exist, because the shutdown calls into several of them. It does
  // nothing if the owner has released the session already.
  release();
  // The parts go before the adapters they were given.
  waveGenerator.reset();
  ingameUI.reset();
  playerInfo.reset();
  unitmanager.reset();
  skillSystem_.reset();  // after the projectiles that read it
  world.reset();
}

IActorStage& ingamemanager::actorStage() { return *actorStage_; }
// Null until init has made the skill system.
SkillStage* ingamemanager::skillStage() { return skillSystem_ ? &skillSystem_->stage() : nullptr; }
IPlayerStage& ingamemanager::playerStage() { return *playerStage_; }
SessionPickups& ingamemanager::pickups() { return *pickups_; }
IPetStage& ingamemanager::petStage() { return *petStage_; }

void ingamemanager::init() {
  datamanager& data = world_.data;
  engine::Engine& eng = world_.engine;

  bombTime = -1.0f;

  unitmanager = std::make_unique<UnitManager>();
  // The skill slots of every actor read their rows here; the stage's end empties it.
  skill::ResetServices();
  // Set after the reset, which would clear it. release compares this same address to see whether
  // the services still belong to this session.
  skill::services().table = &data.skills;
  inputcontrol = parts_.makeInput();
  inputcontrol->init();

  playerInfo = std::make_unique<IngamePlayerInfo>(
      ProgressionTables{data.battleexpTable, data.skills, data.items}, eng.random, world_.playerState,
      *actors_, *hudLink_);
  playerInfo->setLevel(1);

  // The slots run their scripts through the stage's skill system; effects come from the
  // scene's pool, made here when the program has none.
  if (!EffectPool::of(eng.scene)) {
    engine::GameObject* holder = eng.scene.CreateObject("EffectPool");
    holder->AddComponent<EffectPool>();
    // Kept only for a pool made here, so release destroys that one and leaves a pool the program
    // brought along.
    poolObject_ = holder;
  }
  skillSystem_ = std::make_unique<StageSkillSystem>(StageSkills::Parts{
      .units = unitmanager.get(),
      .data = &data,
      .progression = playerInfo.get(),
      .bulletSpeed = [this] { return start_.dna().bulletSpeed; },
      .bulletSize = [this] { return start_.dna().bulletSize; },
      .playSound = [this](const std::string& name, engine::Vector3 at,
                          float pitch) { world_.shell.playOneShot(name, at, false, pitch); },
      .scene = &eng.scene,
      .actors = actorStage_.get(),
      .random = &eng.random,  // seeded by --seed, so a run's shots replay
  });
  skillSystem_->install();

  ingameUI = parts_.makeHud();
  ingameUI->Display(*playerInfo);

  const SOTable::StageInfo* row = data.stages.GetStageInfo(start_.stageLevel);
  fogSize = -1.0f;
  if (!row) {
    engine::log::error("stage: no stage row ", start_.stageLevel,
                       "; the stage runs without waves and ground");
  } else {
    waveFile_ = row->WaveName;
    // From difficulty 3 on, the stage runs its disaster wave script in place of the normal one and
    // also gets fog and a slower player.
    if (start_.difficulty >= 3) {
      fogSize = challengeValue(*row, 4);
      playerSpeedDownRate = challengeValue(*row, 5);
      waveFile_ = row->disaster;
    }
  }

  if (row && !eng.resources.exists(WaveScript::kFolder + waveFile_)) {
    engine::log::error("stage: no wave file \"", WaveScript::kFolder, waveFile_, "\" for stage ",
                       start_.stageLevel, "; the stage runs without waves");
  }
  // Made even when the row or the file is missing, because the code below and the mode's frame
  // loop use the generator without a test.
  waveGenerator = parts_.makeWaves(*this, waveFile_);

  for (int k = 0; k < 3; ++k) {
    // Table ids run from 1 to 3 and the array from 0 to 2, so row 1 fills boltExp[0].
    const SOTable::ExpInfo* gem = data.exppointTable.GetExpInfo(k + 1);
    if (!gem) engine::log::warning("stage: no exppoint row ", k + 1, "; that gem gives no experience");
    boltExp[static_cast<size_t>(k)] = gem ? gem->Exp : 0;
  }

  meshmodels = std::make_unique<meshmodel>(eng.resources);
  meshmodels->LoadAndCache("meshes/barricade", 1.0f);
  meshmodels->LoadAndCache("meshes/itembox", 2.0f);

  // Difficulties add up: 1 uses challenge value 0, 2 adds values 1 to 3, and 3 or more adds 4 and
  // 5 as read above. Rates not reached keep their initial values.
  if (row && start_.difficulty >= 1) enemySpeedUpRate = challengeValue(*row, 0);
  if (row && start_.difficulty >= 2) {
    itemdroprateDown = challengeValue(*row, 1);
    enemyHpUpRate = challengeValue(*row, 2);
    enemyAttackUpRate = challengeValue(*row, 3);
  }

  if (row) loadGround(row->FileName);

  const map* g = world.get();
  // Comes after the ground is loaded, because the ground's limits decide the open sides. Without
  // ground no side is blocked and the result is {0, 1, 2, 3}.
  waveGenerator->waveDirection() =
      g ? spawnSides(g->isLeftlimit, g->isRightlimit, g->isToplimit, g->isBottomlimit)
        : spawnSides(false, false, false, false);

  if (start_.difficulty != 0)
    ChallengeInformationInit();
  else
    gameInfomationInit();
}

void ingamemanager::loadGround(const std::string& fileName) {
  world = std::make_unique<map>(world_.engine, fileName, &world_.camera.limits());
  mainLight = world->mainLight();
}

void ingamemanager::warpGround(const std::string& fileName) {
  // The old ground is released before the new one loads. The assignment in loadGround builds the
  // new map first and destroys the old object afterwards, so without this call both would be
  // active for a moment.
  if (world) world->release();
  loadGround(fileName);
}

void ingamemanager::gameInfomationInit() {
  // A step of 0 or more marks a new user's stage, which returns before the server's answer is
  // looked at. Ordinary stages carry a negative step.
  if (start_.playerStep >= 0) {
    engine::log::info("stage: new-user step ", start_.playerStep, ": no revives, box gold or drops");
    return;
  }
  const S_PlayStage* packet = start_.stagePacket.get();
  if (!packet) {
    engine::log::error("stage: no stage-start answer kept; no revives, box gold or drops");
    return;
  }
  // OnDead reads this count: at 0 or below a death fails the stage without an offer.
  RemainRevival = packet->remainRevival;
  RemainAd = packet->remainAd;
  RevivalCoinCost = packet->costRevivalCoin;
  RevivalGemCost = packet->costGem;

  int32_t maxGold = packet->skillboxMaxGold;
  if (maxGold < 0) {
    engine::log::warning("stage: skill-box gold maximum ", maxGold, " is below 0; taken as 0");
    maxGold = 0;
  }
  engine::IRandom& random = world_.engine.random;
  skillGetGold = goldAmounts(maxGold, 10.0f, kSkillGoldCount, random);
  // The large divisor makes these amounts small: a maximum of 9000 gives 4 or 5 coins, and a
  // maximum of 1000 gives 0.
  playerInfo->boxFormGold = goldAmounts(maxGold, 1800.0f, kBoxGoldCount, random);

  playerInfo->dropGoldRate = packet->dropGoldRate;
  playerInfo->dropEquipMax = packet->dropEquipMax;
  playerInfo->dropEquipRate = packet->dropEquipRate;
  playerInfo->dropScrollMax = packet->dropScrollMax;
  playerInfo->dropScrollRate = packet->dropScrollRate;
}

void ingamemanager::ChallengeInformationInit() {
  // Left without a value, which differs from a list of zero amounts.
  skillGetGold.reset();  // skill boxes give no gold, and nothing drops
  const S_PlayChallenge* packet = start_.challengePacket.get();
  if (!packet) {
    engine::log::error("stage: no challenge-start answer kept; no revives");
    return;
  }
  RemainRevival = packet->remainRevival;
  RemainAd = packet->remainAd;
  RevivalCoinCost = packet->costRevivalCoin;
  RevivalGemCost = packet->costGem;
}

void ingamemanager::process(float delta) {
  if (released_) return;
  if (world) {
    world->ProcessScroll(world_.camera.worldCorners());
    world->Render();
  }
  if (unitmanager) {
    // One copy of the corners serves the registry and the sprites, so both work with the same view
    // in this frame.
    const ViewCorners c = world_.camera.worldCorners();
    unitmanager->viewCorners = c;
    SequenceAnimation::setView(c);  // sprites outside the view never reach the batches
    unitmanager->ProcessActor(delta);
  }
  // Comes after the actors' step, so the HUD shows what that step changed.
  if (ingameUI && playerInfo) ingameUI->Display(*playerInfo);

  if (bombTime >= 0.0f) {
    // The flash lasts one second and is capped at 1, so the curve's last value is still applied
    // before the time returns to -1. From 0.99, a step of 0.016 gives 1.0 and not 1.006. A paused
    // frame adds 0 and keeps the cover as it is.
    bombTime = std::min(bombTime + delta, 1.0f);
    const float a = std::clamp(world_.data.bombCurveData.curve.Evaluate(bombTime), 0.0f, 1.0f);
    if (ingameUI) ingameUI->setCoverColor(engine::Color(1.0f, 1.0f, 1.0f, a));
    if (bombTime >= 1.0f) bombTime = -1.0f;
  }
}

void ingamemanager::release() {
  if (released_) return;
  // Set first, so a part that calls back into release during the shutdown returns at once.
  released_ = true;
  // Another session may have become the current one by now, and its pointer must stay.
  if (current_ == this) current_ = nullptr;
  // The actors go first, while the skill system, HUD and ground they may use are still there.
  if (unitmanager) unitmanager->release();
  if (skillSystem_) skillSystem_->uninstall();
  // Resets the services only while they still point at this world's table, so another table set
  // since then is left alone.
  if (skill::services().table == &world_.data.skills) skill::ResetServices();
  if (engine::GameObject* pool = poolObject_.get()) pool->scene().Destroy(pool);
  poolObject_ = {};
  if (ingameUI) ingameUI->release();
  if (inputcontrol) inputcontrol->release();
  if (world) world->release();
  mainLight = {};
}

void ingamemanager::SetTestLevel() {
  SpawnItemsWithdDelay(1.0f);
  SpawnMostersWithDelay(2.5f);
}

void ingamemanager::SpawnItemsWithdDelay(float) {
  engine::log::warning("stage: the gallery's pickups need the pickup classes; none placed");
}

// Fills each gallery slot that is empty and replaces a dead monster after the delay. It has to be
// called repeatedly, since one call just checks the times.
void ingamemanager::SpawnMostersWithDelay(float delay) {
  if (!unitmanager) return;
  const float now = static_cast<float>(world_.engine.clock.time());
  for (size_t k = 0; k < monsterID.size(); ++k) {
    const Actor* m = monsters[k].get();
    if (m && m->isAction("dead")) {
      // With a delay of 2.5, a monster first seen dead at 10.0 is left in place at 12.4 and
      // replaced from 12.5 on.
      if (monsterDeathTimes[k] < 0.0f) {
        monsterDeathTimes[k] = now;  // the first look only notes the time
        continue;
      }
      if (now - monsterDeathTimes[k] < delay) continue;
    } else if (m) {
      // A living monster keeps its slot. An empty handle skips both branches and is filled without
      // waiting.
      continue;
    }
    const SOTable::CharacterInfo* row = world_.data.characters.GetCharacterInfo(monsterID[k]);
    if (!row) {
      engine::log::warning("stage: the gallery has no character row ", monsterID[k]);
      continue;
    }
    std::unique_ptr<Actor> monster = classes.create(row->Pattern);
    if (!monster) continue;
    monster->attach(actorStage());
    const int column = static_cast<int>(k % 3), line = static_cast<int>(k / 3);
    // Three columns 5 apart, in rows 10 apart going backwards: slot 0 stands at x -5, z -10 and
    // slot 4 at x 0, z -20.
    monster->position = engine::Vector3(column * 5.0f - 5.0f, 0.0f, line * -10.0f - 10.0f);
    // A monster that fails its set-up was never registered, and its slot is tried again on the
    // next call.
    if (!monster->init(monster->position, monsterID[k], "idle", Direction::L)) continue;
    monster->team = Team::TEAM_B;
    monster->playerType = PlayerType::CPU;
    monsters[k] = unitmanager->insertActor(std::move(monster)).handle();
    // Clears the noted time, so the next death in this slot waits the full delay again.
    monsterDeathTimes[k] = -1.0f;
  }
}

// The volumes are passed on in decibels as given. The labels are made even without a mixer, so a
// master of -6 gives "M -6.0 dB" either way.
std::array<std::string, 3> ingamemanager::SetMixer(engine::AudioMixer* mixer, float master, float bgm,
                                                   float fx) {
  if (mixer) {
    mixer->setGroupVolumeDb(engine::MixerGroup::Master, master);
    mixer->setGroupVolumeDb(engine::MixerGroup::Music, bgm);
    mixer->setGroupVolumeDb(engine::MixerGroup::Effects, fx);
  }
  auto label = [](const char* prefix, float v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%.1f dB", prefix, static_cast<double>(v));
    return std::string(buf);
  };
  return {label("M ", master), label("BG ", bgm), label("FX ", fx)};
}
