/*
 * Drives a boss by the clip it is playing: appearing, hurt, dying and attacking each hold the
 * frame until their clip ends, and only past them does it touch and chase. Skills are tried before
 * the attack clip is looked at. Damage is refused while the hit gate is open or the boss appears
 * or dies; an accepted hit moves the gauge and may end the phase. The camera follows the appear
 * effect for as long as appear_ is held, so dropping that object and restoring the camera go
 * together.
 */
#include "actors/Boss.h"

#include "actors/ActorStage.h"
#include "actors/EliteBoss.h"
#include "actors/MonsterStage.h"
#include "core/tables/characters.h"
#include "stage/ItemOptionIds.h"

using engine::Quaternion;
using engine::Vector3;

namespace {
constexpr float kTinyLength = 0.00001f;
bool isAttackClip(const Actor& a) { return a.isAction("attack") || a.isAction("attack1") || a.isAction("attack2"); }
}  // namespace

Boss::Boss() = default;
Boss::~Boss() = default;

bool Boss::init(Vector3 pos, int32_t characterID, std::string_view /*action*/, Direction facing) {
  position = pos;
  if (!Actor::init(characterID, "appear", facing)) return false;
  team = Team::TEAM_B;
  playerType = PlayerType::CPU;
  attkTime = 0.0f;
  setAction("appear");
  if (IMonsterStage* ms = monsterStage()) {
    // The row is read without a check, so this has to come after Actor::init() has succeeded.
    const SOTable::CharacterInfo& row = *info();
    ms->PlayBgm(row.bossbgm);
    if (row.appearprefab != "none" && !row.appearprefab.empty()) appear_ = ms->placeAppear(row.appearprefab, pos);
    ms->placeEffect("crosshair", pos + Vector3(0.0f, 0.01f, 0.0f), 3.5f);
    ms->SetBossHp(GetMaxHp() > 0.0f ? hp / GetMaxHp() : 0.0f);
    ms->SetBossHpVisible(true);
  }
  appearTime = 0.0f;
  firstPosition = pos;
  return true;
}

void Boss::ActorProcess(float delta) {
  processAction(delta);
  if (!_Anim) return;
  if (_Anim->isSkeletal()) {
    _Anim->setScale(scaleX, scaleY);
  } else {
    _Anim->setScaleX(scaleX);
    _Anim->setScaleY(scaleY);
  }
  _Anim->setPosition(position + Vector3(0.0f, baseHeight, 0.0f));
  _Anim->setRotation(Quaternion::AngleAxis(baseAngle, Vector3(1.0f, 0.0f, 0.0f)), 0);
}

// The camera is restored only if an effect was driving it. Resetting appear_ also turns
// drivesCamera() false.
void Boss::endAppear() {
  if (appear_) {
    if (IMonsterStage* ms = monsterStage()) ms->restoreCamera();
    appear_.reset();
  }
  setAction(baseActions[0]);
}

// Samples the pose before asking for the camera point, since the pose can move the camera node. On
// the frame the clip ends it returns false, and processAction() carries on with the ordinary steps
// at once.
bool Boss::appearFrame(float delta) {
  if (appear_) {
    appear_->sample(appearTime);
    if (IMonsterStage* ms = monsterStage()) ms->moveCameraRoot(appear_->cameraPoint());
  }
  appearTime += delta;
  if (!clipEnded()) return true;
  endAppear();
  return false;
}

void Boss::contact() {
  IMonsterStage* ms = monsterStage();
  Actor* other = ms ? ms->collisioncheck(*this) : nullptr;
  if (!other) return;
  Actor* h = hero();
  if (other == h) {
    attkTime = kContactPause;
    // Deliberate: contact damage is the hero's own attack value, not the boss's.
    other->OnDamage(h->getAttk(), std::nullopt, engine::Color{1.0f, 1.0f, 1.0f, 1.0f}, 0, false);
  }
  Vector3 d = other->position - position;
  const float m = d.magnitude();
  d = m <= kTinyLength ? Vector3::zero() : d / m;
  // Puts the boss at exactly touching distance on the side it came from. With the boss at x = 0,
  // radius 1, and the other at x = 1, radius 0.5, it lands at x = -0.5. If both stand on the same
  // point, d is zero and the boss stays there.
  position = other->position - d * (other->radius + radius);
}

void Boss::processAction(float delta) {
  if (isAction("appear") && appearFrame(delta)) return;
  if (isAction(baseActions[3])) {
    if (clipEnded()) setAction(baseActions[0]);
    return;
  }
  if (isAction(baseActions[2])) {
    if (clipEnded()) {
      if (info() && info()->phase < 0) {
        if (IMonsterStage* ms = monsterStage()) ms->unlockArena();
      }
      Release();
      beRelease = true;
    }
    return;
  }
  // Passing true marks a fired skill unfinished, so a boss with a single slot ends its frame here
  // right after firing.
  if (skillCycle(delta, true)) return;
  if (isAttackClip(*this)) {
    if (!clipEnded()) return;
    setAction(baseActions[1]);
  }
  chaseSetUp();
  contact();
  // Runs after contact(), so a new pause already loses this frame's time. With 0.1 s frames and no
  // further touch, 0.35 leaves 0.25, 0.15 and 0.05, and the boss walks again on the fourth frame.
  attkTime -= delta;
  if (attkTime > 0.0f)
    moving = 0.0f;
  else
    attkTime = 0.0f;
  viewdirection = viewdirection.magnitude() <= kTinyLength ? Vector3::zero() : viewdirection.normalized();
  faceGround(viewdirection);
  movingDir = direction * Vector3(0.0f, 0.0f, 1.0f);
  if (moving > 0.0f) {
    // A finished walk clip is started again here, and the moving sound with it, so the sound
    // repeats once per pass of the clip.
    if (!isAction(baseActions[1]) || clipEnded()) {
      setAction(baseActions[1]);
      if (IMonsterStage* ms = monsterStage(); ms && info()) ms->PlayOneShot(info()->bossmovingsound, position, 1.0f);
    }
    position += movingDir * (delta * speed * moving);
    faceGround(Vector3(movingDir.x, 0.0f, movingDir.z));
  } else if (!isAction(baseActions[0]) || clipEnded()) {
    setAction(baseActions[0]);
  }
}

void Boss::OnDamage(float damage, std::optional<std::string_view> effect, engine::Color color, int32_t skillId,
                    bool /*IgnoreAction*/) {
  // Also closed while dying: a phase already handed over must not make another next phase.
  if (damageTime > 0.0f || isAction("appear") || isAction(baseActions[2])) return;
  if (IActorStage* s = stage()) {
    // The option adds a share of the damage: 0.2 turns 100 into 120.
    if (auto v = s->optionValue(ItemOption::BossDamage)) damage += damage * (*v)[0];
  }
  damageTime = EliteBoss::kHitGate;
  Actor::OnDamage(damage, effect, color, skillId, true);
  const float rate = GetMaxHp() > 0.0f ? hp / GetMaxHp() : 0.0f;
  if (IMonsterStage* ms = monsterStage()) ms->SetBossHp(rate);
  // Ends the phase through the base death directly, so this call runs none of the music, gauge,
  // barricade or drop steps in Boss::Ondead().
  if (checkPhase(rate)) Actor::Ondead(true);
}

void Boss::Ondead(bool /*hasEffect*/) {
  if (isAction(baseActions[2])) return;
  IMonsterStage* ms = monsterStage();
  if (ms && info()) ms->PlayOneShot(info()->bossdyingsound, position, 1.0f);
  ReleaseAllSkill();
  EliteBossBossDeadCheck();
  if (ms) {
    ms->SetBossHpVisible(false);
    ms->PlayBgm(ms->stageBgm());
    ms->addBossKill();
    ms->AllBarricadeDead();
  }
  if (IActorStage* s = stage()) {
    Actor* h = hero();
    if (auto v = s->optionValue(ItemOption::BraveAttack); v && h) {
      // The duration of -1 means the buff never runs out by time.
      h->insertBuff(BuffType::Brave | BuffType::AttackUp, 0.0f, -1.0f, (*v)[0]);
    }
  }
  if (ms) {
    // A box of kind 0 drops only while waves are left; zero to two of kind 1 drop in either case.
    if (ms->wavesLeft() > 0) ms->dropSkillBox(0, position);
    const int32_t n = randomInt(0, 2);
    for (int32_t i = 0; i < n; ++i) ms->dropSkillBox(1, position);
  }
  Actor::Ondead(true);
}
