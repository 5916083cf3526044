/*
 * Runs one actor of a stage: set-up from its character row, the per-frame update, damage and
 * death, and the options a death fires. Every init overload ends in the same row set-up, which
 * needs attach to have been called first. Each frame, process moves the actor, refreshes its
 * speed, clamps it to the world and then draws it. A hit goes from OnDamage through raiseDamage
 * and setHp to Ondead, and the "dead" action is the mark that keeps the death from running twice.
 * The stage pointer may be null, so most steps test it and do less without it.
 */
#include "actors/Actor.h"

#include <algorithm>
#include <cmath>

#include "actors/ActorStage.h"
#include "core/tables/characters.h"
#include "core/tables/skills.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"

using engine::Quaternion;
using engine::Vector3;

// The order matters, since the code picks these by index: 1 for a scripted move, 2 for death, 3
// for a hit.
const std::array<std::string_view, 4> Actor::baseActions = {"idle", "run", "dead", "hit"};

namespace {
constexpr float kKnockbackClockRate = 2.0f;  // a knockback lasts half a second
}  // namespace

// atan2 measures from +x toward +z, so subtracting from 90 makes +z the zero. The result lies
// between -90 and 270: (-1, 0) gives 90 - 180 = -90, which facingSide wraps to 270.
float facingYaw(float x, float z) { return 90.0f - std::atan2(z, x) * engine::Mathf::Rad2Deg; }

// Turns the same way as facingYaw counts: (0, 0, 1) by 90 degrees has c = 0 and s = 1 and gives
// (1, 0, 0), the direction of yaw 90.
Vector3 turnAboutY(Vector3 v, float degrees) {
  const float r = degrees * engine::Mathf::Deg2Rad;
  const float c = std::cos(r);
  const float s = std::sin(r);
  return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

Direction facingSide(float yaw) {
  while (yaw < 0.0f) yaw += 360.0f;
  while (yaw > 360.0f) yaw -= 360.0f;
  return yaw <= 180.0f ? Direction::R : Direction::L;
}

Direction facingSideOfYaw(float yaw, const Quaternion& rotation) {
  // The rotation's read-back (an arctangent) differs from the yaw by a few float steps at
  // most; only near a half turn, where such a step can change the side, is it worked out.
  constexpr float kHair = 0.01f;
  // The side changes at 0, 180 and 360, so the distance to the nearest of these decides. A yaw of
  // -90 is 90 away and is used directly; 179.995 is only 0.005 away and goes through the rotation,
  // as does any yaw beyond a full turn.
  const float a = std::fabs(yaw);
  if (a <= 360.0f && std::min({a, std::fabs(a - 180.0f), 360.0f - a}) >= kHair) return facingSide(yaw);
  return facingSide(rotation.eulerY());
}

bool Actor::init(int32_t characterID, std::string_view action, Direction facing) {
  // The row is looked up before any field is written, so a failed init leaves the actor as it was.
  const SOTable::CharacterInfo* row = stage_ ? stage_->characterRow(characterID) : nullptr;
  if (!row) {
    engine::log::warning("actor: no character row ", characterID, stage_ ? "" : " (no stage attached)",
                         "; the actor is not created");
    return false;
  }
  // Only the pointer is kept, so the row must outlive the actor. GetMaxHp and computeSpeed below
  // read it, hence it is set first.
  info_ = row;
  attack = static_cast<float>(row->force);

  _Anim = stage_->makeRenderer(*row, action, facing);
  if (_Anim)
    setAction(action);
  else
    action_ = action;

  // Only the first three colour entries come from the row; colors[3] and the overlay part keep
  // their values.
  for (size_t i = 0; i < 3; ++i) {
    if (i < row->basecolor.size()) colors[i] = row->basecolor[i];
  }
  if (row->basecolor.size() < 3) {
    engine::log::warning("actor: character row ", characterID, " has ", row->basecolor.size(),
                         " of 3 basecolor entries; the rest keep the default");
  }
  scaleX = scaleY = row->Scale;
  baseAngle = row->baseangle;
  baseHeight = row->baseheight;
  pelvispos = row->Pelvis;
  height = row->Height;
  weight = row->Weight;

  // Hit points come before computeSpeed, because the healthy-speed option compares hp with the
  // maximum.
  hp = maxhp = GetMaxHp();
  playerType = PlayerType::CPU;
  _id = characterID;
  radius = row->Radius;
  speed = computeSpeed();
  for (int32_t id : row->skills) {
    if (id > 0) EquipmentSkill(id, 1);
  }
  return true;
}

void Actor::ReleaseAllSkill() {
  // Each skill is released while it still exists; clear then destroys the slots.
  for (const std::unique_ptr<skill>& s : skills) s->release();
  skills.clear();
}

void Actor::EquipmentSkill(int32_t skillID, int32_t level) {
  SOTable::skills* table = skill::services().table;
  const SOTable::SkillInfo* row = table ? table->GetSkillInfo(skillID) : nullptr;
  if (!row) {
    engine::log::warning("actor ", _id, ": skill ", skillID, " has no row", table ? "" : " (no skills table)",
                         "; not equipped");
    return;
  }
  if (row->ignoreSkill.empty()) {
    const std::string text =
        "skill " + std::to_string(skillID) + ": IgnoreSkill is empty; read as no exclusions";
    if (stage_) {
      stage_->warnOnce(text);
    } else {
      engine::log::warning(text);
    }
  }
  // The empty test must stay first, as it guards the read of element 0.
  if (row->ignoreSkill.empty() || row->ignoreSkill[0] < 0) {
    for (const std::unique_ptr<skill>& s : skills) {
      if (s->id == skillID) {
        s->resetLevel(level);
        return;
      }
    }
  } else {
    const std::vector<int32_t>& ignored = row->ignoreSkill;
    // The predicate releases each excluded slot just before erase_if drops it, so no slot leaves
    // the list without its release call.
    std::erase_if(skills, [&](const std::unique_ptr<skill>& s) {
      if (std::find(ignored.begin(), ignored.end(), s->id) == ignored.end()) return false;
      s->release();
      return true;
    });
  }
  skills.push_back(std::make_unique<skill>(skillID, level));
}

bool Actor::init(Point pos, int32_t characterID, std::string_view action, Direction facing) {
  // The tile is only recorded here; the world position starts at zero and is not derived from it.
  tileposition = pos;
  position = Vector3::zero();
  return init(characterID, action, facing);
}

bool Actor::init(Vector3 pos, int32_t characterID, std::string_view action, Direction facing) {
  position = pos;
  return init(characterID, action, facing);
}

float Actor::GetMaxHp() const { return info_ ? static_cast<float>(info_->Hp) : maxhp; }

// Movement and status effects run before the speed is recomputed, so their changes count in the
// same frame. The clamp comes before drawing, so the drawn position is already inside the limits.
// An actor whose speed is 0 is not clamped.
void Actor::process(float delta) {
  if (delta > 0.0f) {
    processAbnormals(delta);
    // While a scripted move runs, knockbackTime does not count down, so a pending knockback
    // carries on after the move ends.
    if (_moveTo) {
      processMoveTo(delta);
    } else if (weight < kUnmovableWeight && knockbackTime >= 0.0f) {
      processKnockback(delta);
    }
    if (_schedule) _schedule->update(delta);
    ActorProcess(delta);
    processColor(delta);
    for (childEffect& e : effects) e.Process(delta);
  }
  if (info_) speed = computeSpeed();
  if (speed > 0.0f) clampToWorld();
  if (_Anim) drawFrame(delta);
  damageTime -= delta;
}

void Actor::processAbnormals(float delta) {
  // By index: a bleeding tick's hit may add to the list (or, in a subclass, empty it).
  for (size_t i = abnormals.size(); i-- > 0;) {
    if (i >= abnormals.size()) continue;
    // The size is tested again after the tick because the tick itself may have shortened the list,
    // and erasing at a stale index would be undefined.
    if (!abnormals[i].process(*this, delta) && i < abnormals.size()) {
      abnormals.erase(abnormals.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void Actor::processColor(float delta) {
  const engine::AnimationCurve* curve = stage_ ? stage_->tweenCurve() : nullptr;
  if (!curve && !overlaycolors.empty()) {
    // Once per stage: every hit actor would say it again.
    if (stage_) {
      stage_->warnOnce("actors: the tween curve is missing; colour overlays run linear");
    } else if (!tweenCurveLogged_) {
      engine::log::warning("actor ", _id, ": the tween curve is missing; colour overlays run linear");
      tweenCurveLogged_ = true;
    }
  }
  engine::Color sum{0.0f, 0.0f, 0.0f, 0.0f};
  // Walking backwards lets a spent overlay be erased without shifting those still to be visited.
  for (size_t i = overlaycolors.size(); i-- > 0;) {
    engine::Color c;
    if (!overlaycolors[i].process(delta, c, curve)) {
      overlaycolors.erase(overlaycolors.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    sum = engine::Color{sum.r + c.r, sum.g + c.g, sum.b + c.b, sum.a + c.a};
  }
  // Written even with no overlays, so the overlay part falls back to zero when the last one ends.
  // The sum is not capped: two reds of 0.6 give 1.2.
  colors[4] = sum.r;
  colors[5] = sum.g;
  colors[6] = sum.b;
  colors[7] = sum.a;
}

void Actor::insertBuff(int32_t type, float term, float duration, float value) {
  // A brave type looks for an existing brave buff to merge into; if there is none, the loop falls
  // through to the append at the end. On a merge the duration argument is not used, and the
  // existing buff keeps its own.
  if (type > 0xFFFF) {
    for (Buff& b : buffList) {
      if (!b.isBrave()) continue;
      b.type |= type;
      const int i = Buff::getTypeIndex(type);
      b.values[static_cast<size_t>(i)] = value;
      // Only index 3 takes over the interval; for other kinds the buff's current interval stays.
      if (i == 3) b.termduration = term;
      if (stage_ && stage_->optionValue(ItemOption::BraveCooldown)) {
        b.type |= BuffType::CoolTimeDown;
        b.values[2] = value;
      }
      return;
    }
  }
  buffList.emplace_back(type, term, duration, value);
}

// The low byte is compared for equality, not for a shared bit: a low byte of 3 matches type 3 but
// not 1 or 2. The callback must not add or remove buffs, as that would invalidate the loop.
void Actor::FindBuff(int32_t type, const std::function<void(Buff&)>& action) {
  for (Buff& b : buffList) {
    if ((b.type & 0xFF) == type) action(b);
  }
}

void Actor::RemoveBrave() {
  for (auto it = buffList.begin(); it != buffList.end(); ++it) {
    if (it->isBrave()) {
      // erase invalidates the iterator, so the method returns at once. insertBuff merges brave
      // types, so it never adds a second one.
      buffList.erase(it);
      return;
    }
  }
}

void Actor::processBuffs(float delta) {
  for (size_t i = 0; i < buffList.size();) {
    // The index moves on when the buff lives, or when its own tick shortened the list past this
    // place; otherwise the buff is erased and the next one slides into the same index.
    if (buffList[i].process(*this, delta) || i >= buffList.size()) {
      ++i;
    } else {
      buffList.erase(buffList.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void Actor::processMoveTo(float delta) {
  const Vector3 next = _moveTo->getPosition(delta);
  // The heading is taken from the old position, so it must be worked out before position is
  // overwritten.
  const Vector3 d = (next - position).normalized();
  position = next;
  // A step without a usable direction, such as standing still, keeps the previous facing.
  if (d.sqrMagnitude() >= 1e-10f) faceYaw(facingYaw(d.x, d.z));
  if (_moveTo->ElpsedTime >= _moveTo->duration) _moveTo.reset();
  // Skeletal renderers also restart "run" when its track ends; that test is theirs.
  if (!isAction(baseActions[1])) setAction(baseActions[1]);
}

void Actor::processKnockback(float delta) {
  const engine::AnimationCurve* curve = stage_ ? stage_->knockbackCurve() : nullptr;
  if (!curve) {
    engine::log::warning("actor ", _id, ": knockback curve \"Tables/KnockBack\" is missing; no knockback");
    // Ending the knockback here keeps the warning to one per knockback instead of one per frame.
    knockbackTime = -1.0f;
    return;
  }
  // The curve is read before the countdown, so a hit that sets 1 starts at curve time 0. With a
  // delta of 0.1 the time drops to 0.8 and the next read is at 0.2. A curve held at 1 would move
  // the actor about half of knockbackRange times knockbackDir.
  const float c = curve->Evaluate(1.0f - knockbackTime);
  knockbackTime -= kKnockbackClockRate * delta;
  position += knockbackDir * (delta * knockbackRange * c);
}

void Actor::clampToWorld() {
  if (!stage_) return;
  const WorldLimits w = stage_->limits();
  // The body's edge is tested, not its centre: with a left limit of -10 and radius 0.5, x = -9.8
  // reaches -10.3 and is put back to -9.5. Touching a limit also sets the height to 0.
  if (w.isLeftlimit && position.x - radius < w.leftlimit) {
    position.x = w.leftlimit + radius;
    position.y = 0.0f;
  }
  if (w.isRightlimit && position.x + radius > w.rightlimit) {
    position.x = w.rightlimit - radius;
    position.y = 0.0f;
  }
  if (w.isToplimit && position.z + radius > w.toplimit) {
    position.z = w.toplimit - radius;
    position.y = 0.0f;
  }
  if (w.isBottomlimit && position.z - radius < w.bottomlimit) {
    position.z = w.bottomlimit + radius;
    position.y = 0.0f;
  }
}

void Actor::drawFrame(float delta) {
  // baseHeight lifts only the picture; position itself stays on the logical spot.
  _Anim->setPosition(position + Vector3(0.0f, baseHeight, 0.0f));
  _Anim->SampleAnimation(colors);
  _Anim->setScaleX(scaleX);
  _Anim->setScaleY(scaleY);
  _Anim->addDelta(delta);
}

void Actor::setDirection(Quaternion facing) {
  if (_Anim) _Anim->setDirection(facingSide(facing.eulerY()));
  direction = facing;
}

void Actor::faceYaw(float yaw) {
  const Quaternion facing = Quaternion::AngleAxis(yaw, Vector3::up());
  if (_Anim) _Anim->setDirection(facingSideOfYaw(yaw, facing));
  direction = facing;
}

float Actor::computeSpeed() const {
  if (!info_ || !stage_) return 0.0f;
  const float rowSpeed = info_->Speed;
  if (!usesPlayerSpeed()) {
    const float a = rowSpeed * speedMultiply;
    // With a row speed of 4, a multiplier of 0.5 and an enemy rate of 0.2 this is 2 + 0.4 = 2.4.
    return a + a * stage_->enemySpeedUpRate();
  }
  // passiveValue is 0 when the passive is not equipped, and already holds option 28.
  float b = stage_->passiveValue(PassiveSkill::Speed) * rowSpeed;
  if (auto v = stage_->optionValue(ItemOption::SpeedUp)) b += (*v)[0];
  b += rowSpeed;
  if (auto v = stage_->optionValue(ItemOption::HealthySpeed)) {
    const float max = GetMaxHp();
    if (max > 0.0f && hp / max >= (*v)[0]) b += b * (*v)[1];
  }
  b += b * speedupOptionValue;
  // Row speed 5, passive 0.1 and a flat option of 0.3 give 5.8. A healthy bonus of 0.1 makes 6.38,
  // a slow-down rate of 0.5 leaves 3.19, and a stage moveSpeed of 1 makes 4.19. That last bonus is
  // added after the slow-down, so it is not reduced by it.
  return (b - b * stage_->playerSpeedDownRate() + stage_->moveSpeed()) * speedMultiply;
}

float Actor::caculateTime(Vector3 point, float rate) const {
  // Uses the formula rather than the speed field, so an actor without a row gets 0 here even if
  // its creator wrote a speed.
  const float s = computeSpeed() * rate;
  const float distance = (point - position).magnitude();
  if (s <= 0.0f) {
    engine::log::warning("actor ", _id, ": cannot time a move at speed ", s, "; it takes no time");
    return 0.0f;
  }
  return distance / s;
}

bool Actor::isAction(std::string_view name) const { return action() == name; }

void Actor::setAction(std::string_view name) {
  if (!_Anim) {
    action_ = name;
    return;
  }
  // The clip restarts from time 0 even when the name is unchanged; calling this every frame would
  // hold it at its start, which is why callers test isAction first.
  _Anim->setClipname(name);
  _Anim->setTime(0.0f);
}

void Actor::Release() {
  if (_Anim && _Anim->isSkeletal()) _Anim->Release();
}

void Actor::Ondead(bool hasEffect) {
  if (stage_) applyKillOptions();
  if (hasEffect && stage_) {
    const Vector3 c = position + Vector3(0.0f, pelvispos, 0.0f);
    const Vector3 d = (stage_->cameraPosition() - c).normalized();
    stage_->playEffect("mon_dead", c + d * radius, 1.0f);  // on the camera's side of the body
  }
  if (!isAction(baseActions[2])) setAction(baseActions[2]);
  if (stage_) {
    if (auto v = stage_->optionValue(ItemOption::KillCooldown);
        v && everyKills(ItemOption::KillCooldown, (*v)[0])) {
      if (PlayerOptionClocks* clocks = stage_->playerClocks()) {
        // The bonus grows by value 1 up to the cap in value 2: 0.18 plus 0.05 with a cap of 0.2
        // ends at 0.2.
        clocks->coolTimeOptionValue += (*v)[1];
        if (clocks->coolTimeOptionValue > (*v)[2]) clocks->coolTimeOptionValue = (*v)[2];
      }
    }
  }
}

bool Actor::everyKills(int32_t option, float every) {
  // Written as a negated range so that NaN is rejected too. The range also keeps the cast valid
  // and the modulo away from zero; 10.7 counts as 10. Callers must have a stage.
  if (!(every >= 1.0f && every < 2147483648.0f)) {
    stage_->warnOnce("item option " + std::to_string(option) + ": a kill interval of " +
                     std::to_string(every) + " is not a whole number of kills; the option never fires");
    return false;
  }
  return stage_->killCount() % static_cast<int32_t>(every) == 0;
}

// Options 65 and 33 fire on deaths of foes only; 30 and 70 on every death that reaches here
// (the player's own death does not). The player may be gone (a stage ending).
void Actor::applyKillOptions() {
  Actor* hero = stage_->player();
  PlayerOptionClocks* clocks = stage_->playerClocks();
  if (kind_ != Kind::Player && kind_ != Kind::Pet && hero) {
    // The option fires only once its clock has run down to 0 or less, and firing sets the clock
    // again from value 2.
    if (auto v = stage_->optionValue(ItemOption::KillFrenzy); v && clocks && clocks->optionsTerm[1] <= 0.0f) {
      hero->insertBuff(BuffType::AttackUp, -1.0f, (*v)[0], (*v)[1]);
      clocks->optionsTerm[1] = (*v)[2];
    }
    if (auto v = stage_->optionValue(ItemOption::DeathRadiation);
        v && clocks && clocks->optionGenerationTerm <= 0.0f) {
      stage_->createField({"RadiationFields", position, (*v)[0], (*v)[1], 1.0f, 1, 0.0f});
      clocks->optionGenerationTerm = 20.0f;
    }
  }
  if (!hero) return;
  if (auto v = stage_->optionValue(ItemOption::DeathExplosion)) {
    stage_->createField({"MonsterExplosion", position, (*v)[0], (*v)[1], 1.0f, 1, 0.0f});
  }
  if (auto v = stage_->optionValue(ItemOption::KillSpeed); v && everyKills(ItemOption::KillSpeed, (*v)[0])) {
    hero->insertBuff(BuffType::SpeedUp, -1.0f, (*v)[1], (*v)[2]);
  }
}

void Actor::EliteBossBossDeadCheck() {
  if (!stage_) return;
  Actor* hero = stage_->player();
  if (!hero) return;
  // Brave buffs merge in insertBuff, so with several of these options the first makes the buff and
  // the later ones add their kind to it.
  if (auto v = stage_->optionValue(ItemOption::BraveAttack)) {
    hero->insertBuff(BuffType::Brave | BuffType::AttackUp, 0.0f, -1.0f, (*v)[0]);
  }
  if (auto v = stage_->optionValue(ItemOption::BraveHeal)) {
    hero->insertBuff(BuffType::Brave | BuffType::Heal, (*v)[0], -1.0f, (*v)[1]);
  }
  if (auto v = stage_->optionValue(ItemOption::BraveSpeed)) {
    hero->insertBuff(BuffType::Brave | BuffType::SpeedUp, -1.0f, -1.0f, (*v)[0]);
  }
  if (auto v = stage_->optionValue(ItemOption::BossDeathWave)) {
    stage_->createField({"CircularWaves", position, (*v)[0], (*v)[1], 1.0f, 1, (*v)[2]});
    // The rush buffs are read only inside the wave option, so they do nothing without it.
    if (auto r = stage_->optionValue(ItemOption::BossDeathRush)) {
      hero->insertBuff(BuffType::SpeedUp, -1.0f, (*r)[0], (*r)[1]);
      hero->insertBuff(BuffType::CoolTimeDown, -1.0f, (*r)[0], (*r)[2]);
    }
  }
}

void Actor::setHp(float value) {
  hp = value;
  if (value <= 0.0f) {
    hp = 0.0f;
    // hp is already 0 when Ondead runs. There is no upper cap here, so a caller that heals must
    // limit the value itself.
    if (!isAction(baseActions[2])) Ondead(true);
  }
}

float Actor::raiseDamage(float damage, EDamageFxType& kind) {
  if (auto v = stage_->optionValue(ItemOption::HealthShareDamage)) {
    const float max = GetMaxHp();
    const float r = max > 0.0f ? hp / max : 0.0f;
    // The bands use this actor's own share of hit points before the hit; below 0.4 there is no
    // bonus. With 100 damage at half health, value 2 of 0.1 gives 110, and a DamageUp of 0.2 then
    // makes 132.
    if (r >= 0.4f && r < 0.7f)
      damage += damage * (*v)[2];
    else if (r >= 0.7f && r < 1.0f)
      damage += damage * (*v)[1];
    else if (r == 1.0f)
      damage += damage * (*v)[0];
  }
  if (auto v = stage_->optionValue(ItemOption::DamageUp)) damage += damage * (*v)[0];
  if (auto v = stage_->optionValue(ItemOption::Critical)) {
    if (stage_->random01() < (*v)[0]) {
      damage *= 2.0f;
      kind = EDamageFxType::Critical1;
    }
  }
  // Rolled separately from the first critical, so both can land: 132 becomes 264 and then 528,
  // shown as Critical2.
  if (stage_->dnaCritical() >= stage_->random01()) {
    damage *= 2.0f;
    kind = EDamageFxType::Critical2;
  }
  return damage;
}

void Actor::OnDamage(float damage, std::optional<std::string_view> effect, engine::Color color,
                     int32_t skillId, bool IgnoreAction) {
  if (hp <= 0.0f || isAction(baseActions[3]) || isAction(baseActions[2])) return;
  const bool player = kind_ == Kind::Player;
  EDamageFxType kind = EDamageFxType::Normal;
  if (!player && stage_) damage = raiseDamage(damage, kind);
  if (stage_ && effect && !effect->empty()) {
    stage_->playEffect(*effect, position + Vector3(0.0f, pelvispos, 0.0f), 0.5f);
  }
  SetDamageFx(kind, damage);
  overlaycolors.emplace_back(engine::Color{0.0f, 0.0f, 0.0f, 0.0f}, color, 0.5f);  // the hit flash
  // Reports the full raised damage, not what was left to take: a hit of 50 on 10 hp counts as 50.
  if (!player && stage_) stage_->CalculateDamage(skillId, damage);
  setHp(hp - damage);
  damageAnimationTime = 0.0f;
  // Must follow setHp: the hp test keeps "hit" from replacing the "dead" that a fatal blow has
  // just set.
  if (!IgnoreAction && hp > 0.0f) setAction(baseActions[3]);
}

void Actor::SetDamageFx(EDamageFxType kind, float damage) {
  if (!stage_) return;
  const Vector3 at = position + Vector3(0.0f, pelvispos, 0.0f);
  if (kind == EDamageFxType::Death) {
    stage_->showDamageNumber(at, kind, "", engine::Color{1.0f, 1.0f, 1.0f, 1.0f});
    return;
  }
  // The text shows the whole number, while the colour is chosen from the unrounded damage against
  // the player's attack.
  stage_->showDamageNumber(at, kind, DamageFormat(wholeDamage(damage)),
                           damageLabelColor(damage, stage_->playerAttack()));
}

bool Actor::checkPhase(float hpRate) {
  if (!info_ || !stage_ || info_->phase < 0) return false;
  stage_->lockArena();
  const SOTable::CharacterInfo* next = stage_->characterRow(info_->phase);
  if (!next) {
    if (!phaseProblemLogged_) {
      engine::log::warning("actor ", _id, ": next phase row ", info_->phase, " is missing; no phase change");
    }
    phaseProblemLogged_ = true;
    return false;
  }
  // With a phasecondition of 0.5, a rate of 0.6 stops here and 0.5 goes on. No record of a spawned
  // phase is kept, so the caller must stop calling once it gets true.
  if (hpRate > info_->phasecondition) return false;
  std::unique_ptr<Actor> boss = stage_->createActor(next->Pattern);
  if (!boss) {
    engine::log::warning("actor ", _id, ": no actor class \"", next->Pattern, "\" for phase row ",
                         info_->phase);
    return false;
  }
  // init looks its row up through the stage, so attach has to come first. If init fails, the
  // unique_ptr destroys the new boss.
  boss->attach(*stage_);
  if (!boss->init(firstPosition, info_->phase, "appear", Direction::L)) return false;
  boss->team = Team::TEAM_B;
  boss->playerType = PlayerType::CPU;
  // Ownership passes to the stage here, so the team and player type are set before the move.
  stage_->insertActor(std::move(boss));
  return true;
}
