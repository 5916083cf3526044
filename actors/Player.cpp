/*
 * Runs the player's frame and answers its hits, kills, death and revival. `ActorProcess` advances
 * the timers around `processAction`, which either plays out the death or fires skills, repairs,
 * reads the joystick and walks. The carried effects, camera, arrow and bar are placed after it, so
 * they use the frame's new position. Maximum hit points and attack are worked out from the
 * character, worn items, passives and options when asked for. Both `stage()` and `links_` may be
 * null; steps that need them are then skipped or use neutral values. An effect ticket of 0 means
 * none is held.
 */
#include "actors/Player.h"

#include <algorithm>
#include <cmath>

#include "core/gameSetting.h"
#include "core/tables/characters.h"
#include "core/tables/item.h"
#include "core/tables/skills.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "stage/EquipmentOptions.h"

using engine::Vector3;

namespace {

constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
// How long a player without a skeleton waits in its death; a skeleton's "dead" clip ends it.
constexpr float kDeathSeconds = 1.0f;

// Yaw in degrees, measured from +z towards +x: (0, 1) gives 0 and (1, 0) gives 90. The factor
// turns radians into degrees.
float yawOf(float x, float z) { return 90.0f - std::atan2(z, x) * 57.29578f; }

}  // namespace

bool Player::init(Point pos, int32_t characterID, std::string_view action, Direction facing) {
  if (!Actor::init(pos, characterID, action, facing)) return false;
  playerType = PlayerType::PLAYER;
  // The refresh runs before the hit points are filled below, so passives and options it changes
  // already count in the maximum.
  EquipMentRefresh(true);
  setAction(action);
  if (_Anim) _Anim->setEventListener([this](std::string_view name) { HandleAnimationStateEvent(name); });
  viewdirection = Vector3(1.0f, 0.0f, 0.0f);
  setDirection(engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
  if (links_) {
    indicator = engine::Handle<engine::GameObject>(links_->makeIndicator());
    const float sight = links_->fogSize();
    // A negative fog size means no ring at all. Otherwise the DNA share widens it: a size of 10
    // with 0.2 makes a ring of 12.
    if (sight >= 0.0f) {
      fog = engine::Handle<engine::GameObject>(links_->makeFogRing(sight + sight * links_->dna().eyesightPercent));
    }
  }
  hp = maxhp = GetMaxHp();
  prevHp = hp;
  return true;
}

void Player::warn(const std::string& text) const {
  if (stage()) {
    stage()->warnOnce(text);
  } else {
    engine::log::warning(text);
  }
}

std::optional<OptionValues> Player::option(int32_t id) const {
  return stage() ? stage()->optionValue(id) : std::nullopt;
}

float Player::passive(int32_t id) const { return stage() ? stage()->passiveValue(id) : 0.0f; }

std::optional<float> Player::partValue(EParts part) const {
  if (!links_) return std::nullopt;
  const std::optional<PlayerItem> item = links_->wornItem(part);
  if (!item) return std::nullopt;
  const SOTable::ItemInfo* row = links_->itemRow(item->id);
  // Built only for a warning: every hit reads the attack.
  const auto name = [&] { return "player: worn item " + std::to_string(item->id); };
  if (!row) {
    warn(name() + " has no row; its stats are left out");
    return std::nullopt;
  }
  // Tested while still signed, before the grade becomes an array index; the array lengths are
  // tested separately because a valid grade may still lie past the end of a short row.
  if (item->grade < 0 || item->grade > kHighestItemGrade) {
    warn(name() + ": grade " + std::to_string(item->grade) + " is not a grade; its stats are left out");
    return std::nullopt;
  }
  const auto g = static_cast<size_t>(item->grade);
  if (g >= row->values.size() || g >= row->values2.size()) {
    warn(name() + ": values or values2 have no grade " + std::to_string(item->grade) + "; its stats are left out");
    return std::nullopt;
  }
  // Level 1 gives the grade's base alone, and each further level adds one step. With a base of
  // 100, a step of 10 and level 5 this is 140; a `statsUp` of 0.1 then makes it 154.
  float v = static_cast<float>(row->values2[g]) +
            static_cast<float>(item->level - 1) * static_cast<float>(row->values[g]);
  v += v * links_->dna().statsUp;
  return v;
}

float Player::GetMaxHp() const {
  const float rowHp = info() ? static_cast<float>(info()->Hp) : 0.0f;
  const StageBonus bonus = links_ ? links_->stageBonus().value_or(StageBonus{}) : StageBonus{};
  for (size_t i = 0; i < hpParts.size(); ++i) {
    if (std::optional<float> v = partValue(hpParts[i])) hps[i] = *v;
  }
  const float base = rowHp + bonus.hp + hps[0] + hps[1] + hps[2];
  // The passive scales only the character's own row, while the option scales everything, the
  // passive's gain included. With a row of 100, 50 from items, a passive of 0.2 and an option of
  // 0.1: base 150, b = 20 + 17, result 187.
  float b = passive(PassiveSkill::MaxHealth) * rowHp;
  if (auto v = option(ItemOption::MaxHealth)) b += (base + b) * (*v)[0];
  return base + b;
}

float Player::getAttk() const {
  const StageBonus bonus = links_ ? links_->stageBonus().value_or(StageBonus{}) : StageBonus{};
  for (size_t i = 0; i < attackParts.size(); ++i) {
    if (std::optional<float> v = partValue(attackParts[i])) attacks[i] = *v;
  }
  const float total = bonus.atk + attack + attacks[0] + attacks[1] + attacks[2];
  float f = 0.0f;
  for (const Buff& b : buffList) {
    // Only the low byte is compared, so attack buffs that differ in their higher bits still add up
    // here.
    if ((b.type & 0xFF) == BuffType::AttackUp) f += b.values[0];
  }
  float g = 0.0f;
  // Exactly half health still counts as healthy. The test of `maxhp` comes first to keep the
  // division away from zero.
  if (auto v = option(ItemOption::HealthyAttack); v && maxhp > 0.0f && hp / maxhp >= 0.5f) g = (*v)[0];
  const float h = passive(PassiveSkill::Attack);
  // Buffs, the health option and the kill bonus multiply in turn, but the passive takes its share
  // of the bare `attack` only. With total 100, attack 40, f 0.5, g 0.2, h 0.25 and a kill bonus of
  // 0.1: 150, 180, 190, then 209.
  const float x = total + total * f;
  const float y = x + x * g;
  const float z = y + attack * h;
  return z + addAttackRate * z;
}

void Player::EquipMentRefresh(bool reset) {
  if (!links_) {
    buffList.clear();
    return;
  }
  showWeapon();
  links_->refreshEquipment(reset, *this);
}

// Reads `links_` without a check, so it may be called only once that is set, as `EquipMentRefresh`
// ensures.
void Player::showWeapon() {
  const std::optional<PlayerItem> worn = links_->wornItem(EParts::Weapon);
  const SOTable::ItemInfo* row = worn ? links_->itemRow(worn->id) : nullptr;
  if (!row || !_Anim || !_Anim->isSkeletal()) return;  // a missing row is reported with the stats
  const SpriteInfo* sprite = links_->weaponSprite(row->FileName);
  if (!sprite) {
    warn("player: weapon " + std::to_string(row->id) + " names no picture \"" + row->FileName +
         "\" of the weapon sheet; the hand stays as it is");
    return;
  }
  if (!_Anim->setSlotSprite(kWeaponSlot, *sprite, kWeaponMaterial)) {
    warn("player: the skeleton cannot show weapon " + row->FileName + " in its slot \"weapon\"");
  }
}

void Player::EquipmentSkill(int32_t skillID, int32_t level) {
  Actor::EquipmentSkill(skillID, level);
  // The weapon's options bind its skills afresh after every gain.
  if (!links_) return;
  std::vector<int32_t> ids;
  // An id can appear twice here: while a fired skill plays out its script, its old slot and the
  // fresh one are both in the list.
  for (const std::unique_ptr<skill>& s : skills) ids.push_back(s->id);
  links_->applyWeaponSkills(*this, ids);
}

int32_t Player::skillLevel(int32_t skillId) const {
  for (const std::unique_ptr<skill>& s : skills) {
    if (s->id == skillId) return s->level;
  }
  return 0;
}

void Player::setWeaponSkill(int32_t skillId, int32_t level, const std::string& script) {
  for (const std::unique_ptr<skill>& s : skills) {
    // There is no early exit, so a slot still playing out its script is updated along with the
    // fresh one of the same id.
    if (s->id != skillId) continue;
    s->isWeponSkill = true;
    s->level = level;
    if (!script.empty()) s->scriptFilename = script;
  }
}

void Player::createField(OptionField field, float value0, float value1) {
  if (!stage()) return;
  switch (field) {
    case OptionField::Radiation:
      stage()->createField({"RadiationFields", position, value0, value1, -1.0f, 17, 0.0f});
      break;
    case OptionField::SlowZone:
      stage()->createField({"Slowzone", position, value0, value1, -1.0f, 18, 0.0f});
      break;
    case OptionField::FlameShoes:
      stage()->createField({"ShoesOfHephaestus_trail_line", position, 0.0f, 0.0f, -1.0f, 0, 0.0f});
      break;
  }
}

void Player::GenerateShield() {
  if (!links_) return;
  const int32_t kills = links_->kills();
  const auto every = [&](int32_t id, float a) {
    // The bounds keep the cast defined and the divisor at 1 or more; written as a negation, the
    // test also turns away NaN. The fraction is dropped, so an interval of 10.7 fires at 10, 20
    // and 30 kills.
    if (!(a >= 1.0f && a < 2147483648.0f)) {
      warn("item option " + std::to_string(id) + ": a kill interval of " + std::to_string(a) +
           " is not a whole number of kills; the option never fires");
      return false;
    }
    return kills % static_cast<int32_t>(a) == 0;
  };
  if (auto v = option(ItemOption::KillAttack); v && every(ItemOption::KillAttack, (*v)[0])) {
    addAttackRate += (*v)[1];
    if (addAttackRate >= (*v)[2]) addAttackRate = (*v)[2];
  }
  if (auto v = option(ItemOption::KillShield); v && every(ItemOption::KillShield, (*v)[0])) {
    // A shield still up keeps its effect, and its charges are set back to the option's count
    // rather than added to.
    if (ShieldObj == 0) ShieldObj = links_->takeEffect("Shield", pelvis());
    shieldCount = static_cast<int32_t>((*v)[1]);
  }
}

void Player::OnDamage(float damage, std::optional<std::string_view> effect, engine::Color color, int32_t skillId,
                      bool /*IgnoreAction*/) {
  if (links_) {
    if (std::optional<StageBonus> bonus = links_->stageBonus()) {
      // Defence is a flat cut taken before all other reductions, and it leaves at least 1: a hit
      // of 20 against 30 becomes 1.
      damage -= bonus->def;
      if (damage <= 0.0f) damage = 1.0f;
    }
  }
  // Leaving before the shield test means that no charge is spent while invincible.
  if (InvincibilitTime > 0.0f) return;
  // One charge swallows a whole hit, whatever its size. This comes before the hit gate, so hits
  // arriving within the gate use up charges too. Losing the last charge returns the effect and may
  // start a spell of invincibility.
  if (shieldCount > 0) {
    --shieldCount;
    if (shieldCount == 0) {
      if (links_ && ShieldObj != 0) links_->returnEffect("Shield", ShieldObj);
      ShieldObj = 0;
      if (auto v = option(ItemOption::ShieldBreakGuard)) InvincibilitTime = (*v)[0];
    }
    return;
  }
  if ((ShieldObj != 0 || invincibilityObj != 0) && links_) {
    if (hitShield == 0) hitShield = links_->takeEffect("Shield_flick", pelvis());
    hitShieldTime = 1.0f;
  }
  // The invincibility is for later hits, since this one carries on below. `InvincibilitTerm` is
  // the option's own cool-down and stops each hit from renewing it.
  if (auto v = option(ItemOption::HitGuard); v && InvincibilitTerm <= 0.0f) {
    InvincibilitTime = (*v)[0];
    InvincibilitTerm = (*v)[1];
  }
  if (auto v = option(ItemOption::HitArmor); v && clocks.optionsTerm[0] <= 0.0f) {
    clocks.optionsTerm[0] = (*v)[2];
    Actor::insertBuff(BuffType::DamgeDown, -1.0f, (*v)[0], (*v)[1]);
  }
  RemoveBrave();
  // Within the gate a hit does no damage, though the options above have already had their chance
  // to react to it.
  if (damageTime > 0.0f) return;
  if (auto v = option(ItemOption::HurtWave); v && stage()) {
    stage()->createField({"CircularWaves", position, (*v)[0], (*v)[1], 1.0f, 1, (*v)[2]});
  }
  // The reductions multiply instead of adding: 100 with a passive of 0.2 becomes 80, and a buff of
  // 0.1 then makes it 72.
  damage -= damage * passive(PassiveSkill::DamageTaken);
  FindBuff(BuffType::DamgeDown, [&](Buff& b) { damage -= damage * b.values[5]; });
  damageTime = kHitGate;
  const float immortal = links_ ? links_->dna().immortal : 0.0f;
  // The last stand works once per player, because the count is never set back here. A hit equal to
  // the remaining hit points counts as deadly. `immortal` is above 0 only when `links_` is set, so
  // the call below needs no check of its own.
  if (invincibilityCoount == 0 && damage >= hp && immortal > 0.0f) {
    hp = 1.0f;
    ++invincibilityCoount;
    invincibilityObj = links_->takeEffect("Shield", pelvis());
    InvincibilitTime = immortal;
    return;
  }
  Actor::OnDamage(damage, effect, color, skillId, true);
  if (links_) links_->vibrate();
}

void Player::Ondead(bool /*hasEffect*/) {
  setAction(baseActions[2]);
  if (engine::GameObject* arrow = indicator.get()) arrow->SetActive(false);
  // From here `processAction` sees the death action and hands every frame to `processDying`.
  deathTime = 0.0f;  // the clock of the "dead" clip
}

void Player::Revive() {
  if (links_) links_->playSound("revive");
  const int32_t type = links_ ? links_->revivalType() : 0;
  maxhp = GetMaxHp();
  // Revival kinds 1 and 3 restore half of the fresh maximum; any other kind, and a player without
  // links, gets all of it.
  hp = (type == 1 || type == 3) ? maxhp * 0.5f : maxhp;
  setAction(baseActions[0]);
  InvincibilitTime = 2.0f;
  if (links_) {
    // The bomb is handed over to be run by the stage, so it holds a handle and does nothing if the
    // player has gone by then.
    UnitHandle<Actor> self = handle();
    links_->addOnBomb([self] {
      if (Actor* a = self.get()) static_cast<Player*>(a)->Bomb();
    });
  }
}

void Player::Bomb() {
  if (!links_) return;
  links_->playSound("bombacq");
  // Taken once before the walk, so every target gets the same damage even if a kill along the way
  // changes the attack.
  const float a = getAttk();
  links_->forEachActorBackward([a](Actor& other) {
    if (other.team != Team::TEAM_A) other.OnDamage(a * 10.0f, std::nullopt, kWhite, 0, false);
  });
}

void Player::Release() {
  Actor::Release();
  if (engine::GameObject* ring = fog.get()) ring->scene().Destroy(ring);
  if (engine::GameObject* arrow = indicator.get()) arrow->scene().Destroy(arrow);
  fog = indicator = nullptr;
  if (!links_) return;
  if (ShieldObj != 0) links_->returnEffect("Shield", ShieldObj);
  if (invincibilityObj != 0) links_->returnEffect("Shield", invincibilityObj);
  if (hitShield != 0) links_->returnEffect("Shield_flick", hitShield);
  // Clearing the tickets keeps a second `Release` from returning the same effects again.
  ShieldObj = invincibilityObj = hitShield = 0;
  links_->hideHpBar();
}

void Player::ActorProcess(float delta) {
  processBuffs(delta);
  damageTime -= delta;
  // A skill script's upper-body clip leaves once it has played.
  if (_Anim && _Anim->trackEnded(1)) _Anim->setClipLayer(1, "", false);
  // While the actor is being moved by `_moveTo`, skills, repair, walking and the death countdown
  // all stand still; the timers below keep running.
  if (!_moveTo) processAction(delta);
  placeCarried();
  hitShieldTime -= delta;
  if (hitShield != 0 && hitShieldTime <= 0.0f) {
    if (links_) links_->returnEffect("Shield_flick", hitShield);
    hitShield = 0;
  }
  // This one may run below zero, since it is only tested for being above it; the cool-downs after
  // it stop at 0.
  InvincibilitTime -= delta;
  InvincibilitTerm = std::max(0.0f, InvincibilitTerm - delta);
  for (float& t : clocks.optionsTerm) t = std::max(0.0f, t - delta);
  clocks.optionGenerationTerm = std::max(0.0f, clocks.optionGenerationTerm - delta);
  easeCamera(delta);
  const float yaw = yawOf(viewdirection.x, viewdirection.z);
  placeIndicator(yaw);
  setDirection(engine::Quaternion::Euler(0.0f, yaw, 0.0f));
  placeHpBar();
}

void Player::placeHpBar() {
  if (!links_) return;
  const float max = GetMaxHp();
  const float hpFill = max > 0.0f ? hp / max : 0.0f;
  float coolFill = 0.0f;
  // Slot 0 keeps its place when its skill fires, because the fresh slot replaces it there, so the
  // bar follows the same skill's next cycle.
  if (!skills.empty()) {
    const float cast = skills[0]->castTime();
    coolFill = cast > 0.0f ? skills[0]->currentCastTime / cast : 0.0f;
  }
  // 51 units from the camera on its line of sight to the player.
  const Vector3 camera = links_->mainCameraPosition();
  const Vector3 toPlayer = position - camera;
  const float d = toPlayer.magnitude();
  const Vector3 u = d > 0.00001f ? toPlayer * (1.0f / d) : Vector3::zero();
  links_->showHpBar(hpFill, coolFill, position - u * (d - 51.0f));
}

void Player::placeIndicator(float yaw) {
  engine::GameObject* arrow = indicator.get();
  if (!arrow) return;
  // Nearer when pointing down the screen, farther up it.
  const float d = 0.9f + 0.45f * std::clamp((viewdirection.z + 1.0f) * 0.5f, 0.0f, 1.0f);
  arrow->transform()->setPosition(position + viewdirection * d);
  arrow->transform()->setLocalEulerAngles({90.0f, yaw, 0.0f});
}

void Player::placeCarried() {
  if (engine::GameObject* ring = fog.get()) ring->transform()->setPosition(position);
  if (!links_) return;
  if (ShieldObj != 0) links_->moveEffect(ShieldObj, pelvis());
  if (invincibilityObj != 0) links_->moveEffect(invincibilityObj, pelvis());
  if (hitShield != 0) links_->moveEffect(hitShield, pelvis());
}

void Player::easeCamera(float delta) {
  scrollTime = std::min(scrollTime + delta, kCameraEaseSeconds);
  const float s = scrollTime / kCameraEaseSeconds;
  // Eases out over the ten seconds since the last step: t is 0.19 after one second and 0.75 after
  // five. It is applied each frame to the distance still left, and at 1 the target is set exactly
  // on the player.
  const float t = std::clamp(s * (2.0f - s), 0.0f, 1.0f);
  if (!links_) return;
  const Vector3 c = links_->cameraTarget();
  links_->setCameraTarget(t >= 1.0f ? position : c + (position - c) * t);
}

void Player::processAction(float delta) {
  if (auto v = option(ItemOption::HealWave); v && hp > prevHp && stage()) {
    stage()->createField({"CircularWaves", position, (*v)[0], (*v)[1], 1.0f, 1, 0.0f});
  }
  // Stored before this frame's repair and walking heals, so those show up as a rise, and set off
  // the wave, on the next frame.
  prevHp = hp;
  if (isAction(baseActions[2])) {
    processDying(delta);
    return;
  }
  processSkills(delta);
  processRepair(delta);
  processJoystick();
  processMovement(delta);
  placeFootstep();
}

void Player::HandleAnimationStateEvent(std::string_view name) {
  if (name == "footstep") OnFootStep();
}

void Player::placeFootstep() {
  if (!isFoot) return;
  isFoot = false;
  if (links_) links_->footstep(position, yawOf(viewdirection.x, viewdirection.z));
}

void Player::processSkills(float delta) {
  const auto weaponRate = option(ItemOption::WeaponCastRate);
  const auto allRate = option(ItemOption::CastRate);
  // Going backwards from a fixed count lets a slot be erased without skipping a neighbour, and
  // slots pushed to the end are not visited until the next frame.
  for (size_t n = skills.size(), i = n; i-- > 0;) {
    skill& s = *skills[i];
    s.castTimeRate = passive(PassiveSkill::CastTime);
    if (s.isWeponSkill && weaponRate) s.castrate = 1.0f - (*weaponRate)[0];
    // Set after the weapon's rate and in its place, so with both options present this one decides:
    // 0.2 gives a rate of 0.8.
    if (allRate) s.castrate = 1.0f - (*allRate)[0];
    s.castTimeRate -= clocks.coolTimeOptionValue;
    s.process(*this, delta, true);
    if (s.currentCastTime < s.castTime()) continue;
    if (!s.isEnd) {
      // A fresh slot takes the next cycle; this one plays the rest of its script from the end.
      s.isEnd = true;
      // `s` stays valid through the swap below, as only the owning pointers move and not the skill
      // itself.
      auto fresh = std::make_unique<skill>(s.id, s.level);
      fresh->isWeponSkill = s.isWeponSkill;
      fresh->scriptFilename = s.scriptFilename;
      fresh->processCount = s.processCount;
      fresh->coolDown = s.coolDown;
      std::unique_ptr<skill> old = std::move(skills[i]);
      skills[i] = std::move(fresh);
      skills.push_back(std::move(old));
      AttackChecker = true;
    } else if (s.isEnough()) {
      s.release();
      skills.erase(skills.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void Player::processRepair(float delta) {
  const float value = passive(PassiveSkill::Repair);
  if (value <= 0.0f || !links_) return;
  const std::optional<float> every = links_->passiveCooltime(PassiveSkill::Repair);
  if (!every) return;
  repairTime += delta;
  if (repairTime < *every) return;
  // Time past the interval is dropped, so one call heals at most once, even after a long frame.
  repairTime = 0.0f;
  float heal = value * maxhp;
  if (auto v = option(ItemOption::RepairBonus)) heal += heal * (*v)[0];
  hp = std::min(hp + heal, maxhp);
}

void Player::processJoystick() {
  if (!links_) return;
  const engine::Vector2 axis = links_->joystick();
  if (axis.x * axis.x + axis.y * axis.y < 1e-10f) {
    moving = 0.0f;
    return;
  }
  const Vector3 ground(axis.x, 0.0f, axis.y);
  const float length = ground.magnitude();
  // Scaled to length 1, so a slight tilt of the stick walks as fast as a full one. At rest the
  // function has already returned, and the last facing is kept.
  viewdirection = length > 0.00001f ? ground * (1.0f / length) : Vector3::zero();
  const float yaw = yawOf(axis.x, axis.y);
  setDirection(engine::Quaternion::Euler(0.0f, yaw, 0.0f));
  movingDir = turnAboutY(Vector3(0.0f, 0.0f, 1.0f), yaw);
  // Only the walk is scaled in depth; `viewdirection` keeps the stick's true angle for the facing
  // and the arrow.
  movingDir.z *= gameSetting::zunit * 100.0f;
  moving = 1.0f;
}

void Player::playWind(std::string_view clip) {
  if (wind_ == clip) return;
  wind_ = clip;
  if (_Anim) _Anim->setClipLayer(2, clip, true);
}

void Player::playBody(std::string_view clip) {
  if (!isAction(clip) || (_Anim && _Anim->clipEnded())) setAction(clip);
}

void Player::processMovement(float delta) {
  if (moving == 0.0f) {
    playWind("wind-mild");
    playBody(baseActions[0]);
    return;
  }
  playWind("wind-strong");
  playBody(baseActions[1]);
  position = position + movingDir * (delta * speed * moving);
  // Each walking frame restarts the ease in `easeCamera`; meanwhile the camera closes a share of 2
  // * delta below, which is 10% of the gap for a frame of 0.05 s.
  scrollTime = 0.0f;
  if (links_) {
    const Vector3 c = links_->cameraTarget();
    links_->setCameraTarget(c + (position - c) * std::clamp(2.0f * delta, 0.0f, 1.0f));
  }
  // These clocks advance only on frames with movement, so the option intervals count time spent
  // walking, and standing still pauses them without clearing them.
  for (float& t : optionMovingValues) t += delta;
  if (auto v = option(ItemOption::MovingHeal); v && optionMovingValues[0] > (*v)[0]) {
    optionMovingValues[0] = 0.0f;
    hp = std::min(hp + maxhp * (*v)[1], maxhp);
  }
  if (auto v = option(ItemOption::MovingRadiation); v && optionMovingValues[1] > (*v)[0] && stage()) {
    stage()->createField({"RadiationFields", position, (*v)[0], (*v)[1], 1.0f, 1, 0.0f});
    optionMovingValues[1] = 0.0f;
  }
}

void Player::processDying(float delta) {
  deathTime += delta;
  const bool ended = _Anim && _Anim->isSkeletal() ? _Anim->clipEnded() : deathTime >= kDeathSeconds;
  if (!ended) return;
  const auto strong = option(ItemOption::ReviveStrong);
  const auto plain = option(ItemOption::Revive);
  // One revive is allowed to begin with, and the strong option wins when both are present.
  if ((strong || plain) && resurrection < 1) {
    ++resurrection;
    maxhp = GetMaxHp();
    if (strong) {
      hp = maxhp * (*strong)[0];
      Actor::insertBuff(BuffType::AttackUp, -1.0f, -1.0f, (*strong)[1]);
      Actor::insertBuff(BuffType::SpeedUp, -1.0f, -1.0f, (*strong)[2]);
    } else {
      hp = maxhp * (*plain)[0];
    }
    setAction(baseActions[0]);
    deathTime = -1.0f;
    if (auto v = option(ItemOption::ReviveBuff)) {
      Actor::insertBuff(BuffType::AttackUp, -1.0f, -1.0f, (*v)[1]);
      Actor::insertBuff(BuffType::SpeedUp, -1.0f, -1.0f, (*v)[2]);
    }
    if (auto v = option(ItemOption::ExtraRevives); v && links_) {
      // Extra revives are granted once: the option's count is used up here.
      const float extra = (*v)[0];
      // Lowering the count below 1 is what grants the extras: it stands at 1 now, so 2 extras make
      // it -1 and two more deaths pass the test above. The range keeps the cast defined.
      if (extra >= 0.0f && extra < 1e6f) resurrection -= static_cast<int32_t>(extra);
      links_->setOptionValue0(ItemOption::ExtraRevives, 0.0f);
    }
    return;
  }
  if (links_) {
    // Handed over before `OnDead` runs, so the grant is already in place when the offer opens. The
    // handle guards against a player released in the meantime.
    UnitHandle<Actor> self = handle();
    links_->setOnRevive([self] {
      if (Actor* a = self.get()) static_cast<Player*>(a)->Revive();
    });
  }
  if (OnDead) {
    // This point is reached on every frame while the player stays dead, so the callback is emptied
    // before the call to run it once. Calling the local copy also lets it assign a new `OnDead`
    // without destroying itself.
    std::function<void()> dead = std::move(OnDead);
    OnDead = nullptr;
    dead();
  }
}
