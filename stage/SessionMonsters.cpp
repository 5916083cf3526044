/*
 * Forwards what the monster classes ask of the stage to the session's parts: the unit registry,
 * the progression, the HUD, the shell and the camera rig. No pointer to a part is kept between
 * calls, so a part may be made or replaced at any time. A query whose optional part is absent
 * answers with false, 0, null or an empty value, and an order without its part does nothing. The
 * engine, shell and stage tables come through stageWorld() without a test, so the world must exist
 * before those calls.
 */
#include "stage/SessionMonsters.h"

#include <string>

#include "actors/Actor.h"
#include "actors/AppearEffect.h"
#include "actors/Player.h"
#include "actors/bolt.h"
#include "actors/skillbox.h"
#include "core/tables/datamanager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "stage/CameraParent.h"
#include "stage/SessionPickups.h"
#include "stage/ingamemanager.h"

using engine::Vector3;

namespace {
engine::GameObject* rigRoot() {
  CameraParent* rig = CameraParent::Instance();
  return rig ? rig->gameObject()->Find("root") : nullptr;
}
}  // namespace

// Without a registry the four corners are equal default vectors, a view of no extent.
std::array<Vector3, 4> SessionMonsterStage::viewCorners() const {
  return session_.unitmanager ? session_.unitmanager->viewCorners : std::array<Vector3, 4>{};
}

bool SessionMonsterStage::collisionCheck(const Actor& actor, const Actor& other) const {
  return session_.unitmanager && session_.unitmanager->collisionCheck(actor, other);
}

Actor* SessionMonsterStage::collisioncheck(Actor& actor) {
  return session_.unitmanager ? session_.unitmanager->collisioncheck(actor) : nullptr;
}

void SessionMonsterStage::AllBarricadeDead() {
  if (session_.unitmanager) session_.unitmanager->AllBarricadeDead();
}

// Reads the same registry flag that unlockArena clears; no registry counts as unlocked.
bool SessionMonsterStage::arenaLocked() const {
  return session_.unitmanager && session_.unitmanager->arena.isLock;
}

void SessionMonsterStage::unlockArena() {
  if (session_.unitmanager) session_.unitmanager->arena.isLock = false;
}

// 0 means either that the queue has run out or that there is no generator; a caller cannot tell
// the two apart.
size_t SessionMonsterStage::wavesLeft() const {
  return session_.waveGenerator ? session_.waveGenerator->wavesLeft() : 0;
}

// The same counter that SessionPlayerStage::kills() reads back for the player.
void SessionMonsterStage::addKill() {
  if (session_.playerInfo) ++session_.playerInfo->kill;
}
void SessionMonsterStage::addBossKill() {
  if (session_.playerInfo) ++session_.playerInfo->killBoss;
}
void SessionMonsterStage::rollEquipDrop() {
  if (session_.playerInfo) session_.playerInfo->isDropEquip();
}
void SessionMonsterStage::rollScrollDrop() {
  if (session_.playerInfo) session_.playerInfo->isDropScoll();
}
int32_t SessionMonsterStage::dropGold() { return session_.playerInfo ? session_.playerInfo->getDropGold() : 0; }
int32_t SessionMonsterStage::dropBoltKind() { return session_.playerInfo ? session_.playerInfo->getBolt() : 0; }

// Returns a copy, so the caller's list outlives a change of the progression.
std::vector<int32_t> SessionMonsterStage::boxFormGold() const {
  if (!session_.playerInfo || !session_.playerInfo->boxFormGold) return {};
  return *session_.playerInfo->boxFormGold;
}

int32_t SessionMonsterStage::difficulty() const { return session_.start().difficulty; }

// init comes first: when it refuses, the unique_ptr frees the pickup and the registry never sees
// it. The gold is set after init, so nothing init writes can replace it, and before the move gives
// the pickup away.
void SessionMonsterStage::dropBolt(int32_t kind, Vector3 at, int32_t gold) {
  if (!session_.unitmanager) return;
  auto pickup = std::make_unique<bolt>(session_.pickups());
  if (!pickup->init(kind, at)) return;
  pickup->gold = gold;
  session_.unitmanager->insertIngameObject(std::move(pickup));
}

void SessionMonsterStage::dropSkillBox(int32_t kind, Vector3 at) {
  if (!session_.unitmanager) return;
  auto box = std::make_unique<skillbox>(session_.pickups());
  box->init(kind, at);
  session_.unitmanager->insertIngameObject(std::move(box));
}

// The player is looked for at index 0 only, after the empty test that makes the index valid. An
// actor of another type there fails the cast and gets no shield.
void SessionMonsterStage::generateShield() {
  UnitManager* units = session_.unitmanager.get();
  if (!units || units->actors().empty()) return;
  if (auto* hero = dynamic_cast<Player*>(&units->actors()[0])) hero->GenerateShield();
}

void SessionMonsterStage::SetBossHp(float rate) {
  if (session_.ingameUI) session_.ingameUI->SetBossHp(rate);
}
void SessionMonsterStage::SetBossHpVisible(bool visible) {
  if (session_.ingameUI) session_.ingameUI->SetBossHpVisible(visible);
}

void SessionMonsterStage::PlayBgm(std::string_view name) { session_.stageWorld().shell.playBgm(std::string(name)); }

void SessionMonsterStage::PlayOneShot(std::string_view name, Vector3 at, float pitch) {
  session_.stageWorld().shell.playOneShot(std::string(name), at, false, pitch);
}

// The row is found by the level the session was started with; without one, each call logs an
// error.
std::string SessionMonsterStage::stageBgm() const {
  const SOTable::StageInfo* row = session_.stageWorld().data.stages.GetStageInfo(session_.start().stageLevel);
  if (!row) {
    engine::log::error("stage: no stage row ", session_.start().stageLevel, "; no music after the boss");
    return {};
  }
  return row->bgm;
}

// The name is relative to "fx/": "arrowIndicator" loads "fx/arrowIndicator". The instance is
// handed to the scene's Destroy together with its life, so no one here has to track it.
void SessionMonsterStage::placeEffect(std::string_view name, Vector3 at, float life) {
  engine::Engine& eng = session_.stageWorld().engine;
  const std::string path = "fx/" + std::string(name);
  std::shared_ptr<const engine::Template> tmpl = eng.resources.load<engine::Template>(path);
  if (!tmpl) {
    engine::log::warning("stage: effect template \"", path, "\" is missing; nothing is shown");
    return;
  }
  if (engine::GameObject* go = tmpl->Instantiate(eng.scene)) {
    go->transform()->setPosition(at);
    eng.scene.Destroy(go, life);
  }
}

std::unique_ptr<IAppearEffect> SessionMonsterStage::placeAppear(std::string_view name, Vector3 at) {
  engine::Engine& eng = session_.stageWorld().engine;
  return placeAppearEffect(eng.scene, eng.resources, name, at);
}

void SessionMonsterStage::moveCameraRoot(Vector3 at) {
  if (engine::GameObject* root = rigRoot()) root->transform()->setPosition(at);
}

// Undoes moveCameraRoot, which sets a world position and so leaves a local offset on the root.
// With the root directly under an unturned, unscaled rig at x = 2, a move to x = 5 leaves a local
// x of 3; zeroing it brings the root back to 2.
void SessionMonsterStage::restoreCamera() {
  CameraParent* rig = CameraParent::Instance();
  if (!rig) return;
  rig->gameObject()->SetParent(nullptr);
  if (engine::GameObject* root = rigRoot()) root->transform()->localPosition = Vector3::zero();
}

// Points into the stage world's data, so it is never null but must not be freed or kept beyond
// that data.
const TransformAnimationData* SessionMonsterStage::hitAnimation() const {
  return &session_.stageWorld().data.hitAnimation;
}
const TransformAnimationData* SessionMonsterStage::deadAnimation() const {
  return &session_.stageWorld().data.deadAnimation;
}

const MeshData* SessionMonsterStage::GetMesh(std::string_view name) {
  return session_.meshmodels ? session_.meshmodels->GetMesh(name) : nullptr;
}
