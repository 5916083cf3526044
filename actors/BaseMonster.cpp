/*
 * Runs the ordinary monster's frame as a chain of steps, where the first one that claims the frame
 * ends it: death shrink, hit shrink, skills, attack clip, touch, and last the chase. The steps
 * work on shared actor state (scale, position, moving, viewdirection), and ActorProcess() hands
 * the result to the renderer once the chain is done. Damage passes through the player's options
 * before it reaches the base actor, and death pays the rewards around the base death call.
 */
#include "actors/BaseMonster.h"

#include <algorithm>
#include <cmath>

#include "actors/ActorStage.h"
#include "actors/MonsterStage.h"
#include "core/tables/DataAssets.h"
#include "core/tables/characters.h"
#include "stage/ItemOptionIds.h"

using engine::Vector3;

namespace {
constexpr float kTinyLength = 0.00001f;
constexpr int32_t kCoinBolt = 7;

Vector3 normalisedOrZero(Vector3 v) {
  const float m = v.magnitude();
  return m <= kTinyLength ? Vector3::zero() : v / m;
}
}  // namespace

bool BaseMonster::init(Vector3 pos, int32_t characterID, std::string_view action, Direction facing) {
  position = pos;
  if (!Actor::init(characterID, action, facing)) return false;
  team = Team::TEAM_B;
  playerType = PlayerType::CPU;
  attkTime = 0.0f;
  setAction(action);
  return true;
}

void BaseMonster::Reset() {
  _moveTo.reset();
  targetingstatus = FindTargetStatus::SearchNearTarget;
}

IMonsterStage* BaseMonster::monsterStage() const { return stage() ? stage()->monsters() : nullptr; }

Actor* BaseMonster::hero() const { return stage() ? stage()->player() : nullptr; }

float BaseMonster::rowScale() const { return info() ? info()->Scale : 1.0f; }

// Scales a draw r to the n values of the range and cuts off the fraction. For 0 to 2, n is 3: r =
// 0.5 gives 1.5, so 1, while r = 1 gives 3 and the clamp brings it back to 2. Without a stage the
// result is lo. hi must not be below lo.
int32_t BaseMonster::randomInt(int32_t lo, int32_t hi) {
  const float r = stage() ? stage()->random01() : 0.0f;
  const int32_t n = hi - lo + 1;
  return lo + std::clamp(static_cast<int32_t>(r * static_cast<float>(n)), 0, n - 1);
}

const TransformAnimationData* BaseMonster::shrinkCurves(bool dead) const {
  IMonsterStage* ms = monsterStage();
  if (!ms) return nullptr;
  return dead ? ms->deadAnimation() : ms->hitAnimation();
}

// Tests the point against the outward normal of each edge, measured from the edge's midpoint. A
// top edge from (-5, 0, 8) to (5, 0, 8) has the normal (0, 0, 1): a point at z = 3 gives -5 and
// passes, one at z = 8 gives 0 and fails. The corner order matters, since the reverse order turns
// the normals inward. An edge of no length gives 0, so nothing is in view.
bool BaseMonster::inView(const std::array<Vector3, 4>& c, Vector3 p) {
  const std::array<std::pair<int, int>, 4> edges = {{{0, 1}, {2, 3}, {1, 2}, {3, 0}}};
  for (auto [i, j] : edges) {
    const Vector3 d = normalisedOrZero(c[static_cast<size_t>(j)] - c[static_cast<size_t>(i)]);
    const Vector3 n(-d.z, d.y, d.x);
    const Vector3 m = (c[static_cast<size_t>(i)] + c[static_cast<size_t>(j)]) * 0.5f;
    if (Vector3::Dot(n, p - m) >= 0.0f) return false;
  }
  return true;
}

// The renderer is updated after the logic, so it shows this frame's result. baseHeight lifts only
// the drawn figure; position itself stays as the logic left it.
void BaseMonster::ActorProcess(float delta) {
  processAction(delta);
  if (!_Anim) return;
  _Anim->setScaleX(scaleX);
  _Anim->setScaleY(scaleY);
  _Anim->setPosition(position + Vector3(0.0f, baseHeight, 0.0f));
}

// Reads the curves before the clock advances, so the first frame shows time 0. Without curves the
// scale stays as it is, but the clock still runs and the actor is still released: with 0.06 s
// frames, on the fourth, at 0.24 s.
bool BaseMonster::deathShrink(float delta) {
  if (!isAction(baseActions[2])) return false;
  if (const TransformAnimationData* c = shrinkCurves(true)) {
    scaleX = rowScale() * c->scalex.Evaluate(deathTime);
    scaleY = rowScale() * c->scaley.Evaluate(deathTime);
  }
  deathTime += delta;
  if (deathTime >= kShrinkTime) beRelease = true;
  return true;
}

bool BaseMonster::hitShrink(float delta) {
  if (!isAction(baseActions[3])) return false;
  const float t = damageAnimationTime;
  if (const TransformAnimationData* c = shrinkCurves(false)) {
    scaleX = rowScale() * c->scalex.Evaluate(t);
    scaleY = rowScale() * c->scaley.Evaluate(t);
  }
  damageAnimationTime = t + delta;
  if (damageAnimationTime <= kShrinkTime) return true;
  damageAnimationTime = -1.0f;
  scaleX = scaleY = rowScale();
  // processAction() goes on to skillCycle() in this same frame, which stops the chase while the
  // front skill is unfinished.
  if (!skills.empty()) skills[0]->isSkillEnd = true;
  return false;
}

void BaseMonster::faceGround(Vector3 d) { faceYaw(facingYaw(d.x, d.z)); }

// Needed ahead of skillCycle(), which can end the frame before chaseSetUp() has set a view
// direction. It acts only while that direction is practically zero; 1e-10 is the square of
// kTinyLength.
void BaseMonster::firstFacing() {
  if (viewdirection.sqrMagnitude() >= 1e-10f) return;
  Actor* h = hero();
  if (!h) return;
  viewdirection = normalisedOrZero(h->position - position);
  faceGround(viewdirection);
}

// When the front skill's process() returns true, it goes to the back: A, B, C becomes B, C, A. The
// return value then speaks of the new front, B, or of the same skill when there is just one.
// holdFired marks the moved skill unfinished, so it can hold the frame when it is in front.
bool BaseMonster::skillCycle(float delta, bool holdFired) {
  if (skills.empty()) return false;
  if (skills[0]->process(*this, delta, false)) {
    std::unique_ptr<skill> fired = std::move(skills[0]);
    if (holdFired) fired->isSkillEnd = false;
    skills.erase(skills.begin());
    skills.push_back(std::move(fired));
  }
  return !skills[0]->isSkillEnd;
}

// This wait spaces the touch hits: the collision test in processAction() is not reached until the
// clip has ended.
bool BaseMonster::attackClipWait() { return isAction("attack") && !clipEnded(); }

void BaseMonster::chaseSetUp() {
  prevPos = position;
  Actor* h = hero();
  // Without a hero (a stage ending) there is nothing to walk at: stand.
  moving = h ? 1.0f : 0.0f;
  viewdirection = h ? h->position - position : Vector3::zero();
}

// Expects the raw vector and the moving flag from chaseSetUp(). zStep stretches only the z part: a
// step of 0.2 straight along z becomes about 0.28 with kZStep, while one along x stays 0.2.
void BaseMonster::faceAndChase(float delta, float zStep) {
  viewdirection = normalisedOrZero(viewdirection);
  faceGround(viewdirection);
  movingDir = direction * Vector3(0.0f, 0.0f, 1.0f);
  if (moving > 0.0f) {
    if (!isAction(baseActions[1])) setAction(baseActions[1]);
    const float step = delta * speed * moving;
    position += Vector3(movingDir.x * step, movingDir.y * step, movingDir.z * zStep * step);
    faceGround(Vector3(movingDir.x, 0.0f, movingDir.z));
  } else if (!isAction(baseActions[0])) {
    setAction(baseActions[0]);
  }
}

void BaseMonster::processAction(float delta) {
  if (deathShrink(delta)) return;
  if (hitShrink(delta)) return;
  firstFacing();
  if (skillCycle(delta, false)) return;
  if (attackClipWait()) return;
  chaseSetUp();
  Actor* h = hero();
  IMonsterStage* ms = monsterStage();
  if (h && ms && inView(ms->viewCorners(), position) && ms->collisionCheck(*this, *h)) {
    moving = 0.0f;
    if (!isAction("attack")) setAction("attack");
    h->OnDamage(getAttk(), "hit", engine::Color{1.0f, 1.0f, 1.0f, 1.0f}, 0, false);
    return;
  }
  faceAndChase(delta, kZStep);
}

// The options multiply: when both double damage and bleeding come up, 10 becomes 40. Each chance
// is drawn only if the option is held, and a chance of 0 never succeeds because the comparison is
// strict. An instant kill skips the base damage, but a bleed added just before stays in the list.
void BaseMonster::OnDamage(float damage, std::optional<std::string_view> effect, engine::Color color,
                           int32_t skillId, bool IgnoreAction) {
  if (IActorStage* s = stage()) {
    if (auto v = s->optionValue(ItemOption::DoubleDamage); v && (*v)[0] > s->random01()) damage *= 2.0f;
    if (auto v = s->optionValue(ItemOption::BleedChance); v && (*v)[0] > s->random01()) {
      abnormals.emplace_back(AbnormalType::BLEEDING, 0.5f, (*v)[1], (*v)[2] * GetMaxHp());
      damage *= 2.0f;
    }
    if (auto v = s->optionValue(ItemOption::InstantKill); v && (*v)[0] > s->random01()) {
      Ondead(true);
      SetDamageFx(EDamageFxType::Death, 0.0f);
      return;
    }
  }
  Actor::OnDamage(damage, effect, color, skillId, IgnoreAction);
}

// A monster already in its death action returns at once, so rewards are not paid twice.
void BaseMonster::Ondead(bool /*hasEffect*/) {
  if (isAction(baseActions[2])) return;
  IMonsterStage* ms = monsterStage();
  int32_t gem = 0;
  if (ms) {
    ms->addKill();
    ms->generateShield();
    Actor* h = hero();
    if (auto v = stage()->optionValue(ItemOption::KillHeal); v && h) {
      const int32_t every = static_cast<int32_t>((*v)[0]);
      // The interval is tested before the remainder, which keeps a value such as 0.5, cut to 0,
      // from dividing by zero. With an interval of 10 the hero heals when the count stands at 10,
      // 20 and so on.
      if (every >= 1 && stage()->killCount() % every == 0) {
        h->hp += h->GetMaxHp() * (*v)[1];
        if (h->hp >= h->GetMaxHp()) h->hp = h->GetMaxHp();
      } else if (every < 1) {
        stage()->warnOnce("item option 47: a kill interval below 1; the option never fires");
      }
    }
    ms->rollEquipDrop();
    ms->rollScrollDrop();
    if (const int32_t g = ms->dropGold(); g > 0) ms->dropBolt(kCoinBolt, position, g);
    gem = ms->dropBoltKind();
  }
  Actor::Ondead(true);  // always with the death effect, whatever the caller asked
  // Starts the clock that deathShrink() reads.
  deathTime = 0.0f;
  if (ms && gem > 0) ms->dropBolt(gem, position, 0);
}
