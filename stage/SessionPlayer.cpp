/*
 * Serves the player from the session: worn gear, weapon skills, passives, input, the camera
 * target, effects, the health bar and the walks over actors. What is worn comes from the stage
 * world's player state, but item and skill rows come from the progression's tables and are
 * unavailable until it exists. Pooled effects are handed out as tickets, and takeEffect,
 * moveEffect and returnEffect share one map from ticket to handle. The health bar is loaded by the
 * first showHpBar and kept until hideHpBar.
 */
#include "stage/SessionPlayer.h"

#include "core/tables/datamanager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/platform/Vibration.h"
#include "core/tables/item.h"
#include "engine/ui/Image.h"
#include "net/messages/StageMessages.h"
#include "skills/EffectPool.h"
#include "stage/EquipmentOptions.h"
#include "stage/ingamemanager.h"

std::optional<PlayerItem> SessionPlayerStage::wornItem(EParts part) const {
  const std::optional<WornItem> worn = session_.stageWorld().playerState.wornItem(static_cast<int>(part));
  if (!worn) return std::nullopt;
  return PlayerItem{worn->id, worn->grade, worn->level};
}

const SOTable::ItemInfo* SessionPlayerStage::itemRow(int32_t id) const {
  return session_.playerInfo ? session_.playerInfo->tables().items.GetItemInfo(id) : nullptr;
}

// No packet gives nullopt, which differs from a bonus of zeros. The values are passed by position,
// so their order must follow the fields of StageBonus.
std::optional<StageBonus> SessionPlayerStage::stageBonus() const {
  const S_PlayStage* packet = session_.start().stagePacket.get();
  if (!packet) return std::nullopt;
  return StageBonus{packet->atk, packet->hp, packet->def};
}

PlayerDna SessionPlayerStage::dna() const {
  const DnaStats d = session_.start().dna();
  return PlayerDna{d.statsUp, d.immortal, d.eyesightPercent};
}

const SpriteInfo* SessionPlayerStage::weaponSprite(const std::string& name) const {
  return session_.stageWorld().data.weaponSprites.find(name);
}

void SessionPlayerStage::refreshEquipment(bool reset, IEquipmentPlayer& player) {
  if (session_.playerInfo) EquipMentRefresh(reset, *session_.playerInfo, player);
}

// Binds the listed skills that have a row, a level above 0 on the player and a match with the worn
// weapon; the others are left as they are. The level and script set on the player are the ones
// bindWeaponSkill returns, not the level read before it.
void SessionPlayerStage::applyWeaponSkills(IEquipmentPlayer& player, const std::vector<int32_t>& skillIds) {
  IngamePlayerInfo* info = session_.playerInfo.get();
  const std::optional<WornItem> worn = session_.stageWorld().playerState.wornItem(kWeaponPart);
  if (!info || !worn) return;
  const SOTable::ItemInfo* weapon = info->tables().items.GetItemInfo(worn->id);
  if (!weapon) return;  // the refresh has logged it
  for (int32_t id : skillIds) {
    const SOTable::SkillInfo* row = info->tables().skills.GetSkillInfo(id);
    const int32_t level = player.skillLevel(id);
    if (!row || level <= 0 || !isWeaponSkill(*weapon, *row)) continue;
    const WeaponSkillSetting setting = bindWeaponSkill(*info, *weapon, worn->grade, *row, level);
    player.setWeaponSkill(id, setting.level, setting.script);
  }
}

// The ids and their values are parallel lists, walked to the end of the shorter one. The loop does
// not stop at a match: with ids 5, 9, 5, a call for 5 writes the first value of entries 0 and 2.
void SessionPlayerStage::setOptionValue0(int32_t id, float value) {
  if (!session_.playerInfo) return;
  ItemOptionList& list = session_.playerInfo->options;
  for (size_t i = 0; i < list.itemOptions.size() && i < list.itempOptionvalues.size(); ++i) {
    if (list.itemOptions[i] == id) list.itempOptionvalues[i][0] = value;
  }
}

// Levels count from 1 and the table from 0: with five cooltimes, level 1 reads index 0 and level 5
// reads index 4, while 0 and 6 give nullopt. Here the level comes from the progression, not from
// the player as in applyWeaponSkills.
std::optional<float> SessionPlayerStage::passiveCooltime(int32_t id) const {
  if (!session_.playerInfo) return std::nullopt;
  const int32_t level = session_.playerInfo->getEquipmentSkill(id);
  const SOTable::SkillInfo* row = session_.playerInfo->tables().skills.GetSkillInfo(id);
  if (!row || level < 1 || static_cast<size_t>(level) > row->cooltime.size()) return std::nullopt;
  return row->cooltime[static_cast<size_t>(level - 1)];
}

int32_t SessionPlayerStage::kills() const { return session_.playerInfo ? session_.playerInfo->kill : 0; }

engine::Vector2 SessionPlayerStage::joystick() const {
  return session_.inputcontrol ? session_.inputcontrol->axis() : engine::Vector2();
}

// The caller must accept null, which means that no arrow is shown.
engine::GameObject* SessionPlayerStage::makeIndicator() {
  engine::Engine& eng = session_.stageWorld().engine;
  std::shared_ptr<const engine::Template> arrow = eng.resources.load<engine::Template>("fx/arrowIndicator");
  if (!arrow) {
    engine::log::warning("player: the effect template \"fx/arrowIndicator\" is missing; no facing arrow");
    return nullptr;
  }
  return arrow->Instantiate(eng.scene);
}

float SessionPlayerStage::fogSize() const { return session_.fogSize; }
engine::GameObject* SessionPlayerStage::makeFogRing(float radius) {
  return session_.stageWorld().camera.GenerateCircle(radius);
}

// The target is the session's own cameraPosition, which setCameraTarget writes; mainCameraPosition
// asks the shell instead.
engine::Vector3 SessionPlayerStage::cameraTarget() const { return session_.cameraPosition; }
void SessionPlayerStage::setCameraTarget(engine::Vector3 at) { session_.cameraPosition = at; }

// A ticket is used up even when no effect could be had. It then has no entry in the map, so moving
// or returning it does nothing and the caller needs no test.
EffectTicket SessionPlayerStage::takeEffect(std::string_view name, engine::Vector3 at) {
  const EffectTicket ticket = ++lastTicket_;
  EffectPool* pool = EffectPool::of(session_.stageWorld().engine.scene);
  engine::GameObject* fx = pool ? pool->GetPrefab(name, 0.0f) : nullptr;  // a missing one is logged
  if (fx) {
    fx->transform()->setPosition(at);
    effects_[ticket] = engine::Handle<engine::GameObject>(fx);
  }
  return ticket;
}

// Unlike takeEffect this keeps no ticket, so the step cannot be moved or returned later; it asks
// the pool for 1.0f instead of 0.0f.
void SessionPlayerStage::footstep(engine::Vector3 at, float yaw) {
  EffectPool* pool = EffectPool::of(session_.stageWorld().engine.scene);
  engine::GameObject* fx = pool ? pool->GetPrefab("ravadFootstep", 1.0f) : nullptr;  // a missing one is logged
  if (!fx) return;
  fx->transform()->setPosition(at);
  fx->transform()->setLocalEulerAngles({0.0f, yaw, 0.0f});
}

void SessionPlayerStage::moveEffect(EffectTicket ticket, engine::Vector3 at) {
  auto it = effects_.find(ticket);
  if (it == effects_.end()) return;
  // The handle is asked at each use, and an effect that is already gone is skipped.
  if (engine::GameObject* fx = it->second.get()) fx->transform()->setPosition(at);
}

void SessionPlayerStage::returnEffect(std::string_view name, EffectTicket ticket) {
  auto it = effects_.find(ticket);
  if (it == effects_.end()) return;
  engine::GameObject* fx = it->second.get();
  // The object is read before the erase, which invalidates the iterator. The entry goes even if
  // the object or the pool is gone, so a second return of the ticket does nothing. The map holds
  // no name, so the caller has to give it again.
  effects_.erase(it);
  EffectPool* pool = EffectPool::of(session_.stageWorld().engine.scene);
  if (fx && pool) pool->Return(name, fx);
}

namespace {
// A layout without this child, or a child without an Image, is left alone.
void fill(engine::GameObject& bar, const char* child, float amount) {
  engine::GameObject* node = bar.Find(child);
  if (auto* image = node ? node->GetComponent<engine::ui::Image>() : nullptr) image->setFillAmount(amount);
}
}  // namespace

void SessionPlayerStage::showHpBar(float hpFill, float coolFill, engine::Vector3 at) {
  // The flag keeps a failed load from being repeated at each call; hideHpBar clears it, so the
  // next show tries once more.
  if (!hpBar_ && !hpBarTried_) {
    hpBarTried_ = true;
    hpBar_ = session_.stageWorld().shell.loadLayout("hpbar", "hud");
  }
  engine::GameObject* bar = hpBar_.get();
  if (!bar) return;
  fill(*bar, "hp", hpFill);
  fill(*bar, "cooltime", coolFill);
  bar->transform()->setPosition(at);
}

// Handle and flag are reset together; with the flag left set, the bar would not be loaded again.
void SessionPlayerStage::hideHpBar() {
  if (hpBar_) session_.stageWorld().shell.destroyAfter(hpBar_, 0.0f);
  hpBar_ = {};
  hpBarTried_ = false;
}

engine::Vector3 SessionPlayerStage::mainCameraPosition() const {
  return session_.stageWorld().shell.mainCameraPosition();
}

// Played at the main camera's own position, so the player's place on the ground does not matter.
void SessionPlayerStage::playSound(std::string_view name) {
  IStageShell& shell = session_.stageWorld().shell;
  shell.playOneShot(std::string(name), shell.mainCameraPosition(), false, 1.0f);
}

// A hit the player takes is felt as one short pulse, through the device's vibration (which
// itself honours the player's switch); a run without the service feels nothing.
void SessionPlayerStage::vibrate() {
  constexpr int64_t kHitPulseMs = 100;
  if (auto* vibration = session_.stageWorld().engine.services.get<engine::Vibration>()) vibration->Vibrate(kHitPulseMs);
}

int32_t SessionPlayerStage::revivalType() const { return session_.RevivalType; }
// Replaces the callback set before; only the last one is kept.
void SessionPlayerStage::setOnRevive(std::function<void()> revive) { session_.OnRevive = std::move(revive); }

// Restarts the bomb clock before the callback is handed on, with or without a registry.
void SessionPlayerStage::addOnBomb(std::function<void()> bomb) {
  session_.bombTime = 0.0f;
  if (session_.unitmanager) session_.unitmanager->addOnBomb(std::move(bomb));
}

void SessionPlayerStage::forEachActorBackward(const std::function<void(Actor&)>& fn) {
  if (session_.unitmanager) session_.unitmanager->forEachActorDown(fn);
}
