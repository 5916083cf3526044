/*
 * Bounce behaviour for a large can and the small cans it throws. Each bounce of the large can may
 * spawn two small ones through the stage, which then owns and lists them.
 */
#include "skills/kickedtrashcan.h"

#include <cmath>
#include <string>

#include "actors/skill.h"
#include "core/gameSetting.h"
#include "engine/core/Mathf.h"
#include "skills/SkillStage.h"

using engine::Vector3;

float kickedCanStretch() { return gameSetting::zunit * 100.0f; }

std::string_view kickedtrashcan::contactEffect() const { return skill::commonFx[5]; }

void kickedtrashcan::onBounce() {
  // Throwing comes before the stretch below, so the small cans start from the heading this bounce
  // began with.
  if (bounceCount < kThrowingBounces)
    for (int k = 0; k < kCansPerThrow; ++k) throwSmallCan();
  ++bounceCount;
  direction.z *= kickedCanStretch();
}

void kickedtrashcan::throwSmallCan() {
  SkillStage* s = stage();
  if (!s) return;
  float a = s->randomRange(-90.0f, 90.0f) * engine::Mathf::Deg2Rad;
  Vector3 d = direction;
  // Turns the heading about the y axis and keeps its y: (1, 0, 0) turned by 90 degrees becomes (0,
  // 0, -1).
  Vector3 dir(d.x * std::cos(a) + d.z * std::sin(a), d.y, -d.x * std::sin(a) + d.z * std::cos(a));
  auto made = std::make_unique<kickedtrashcansub>();
  // Attach first: init draws its look from the stage.
  made->attach(*s);
  projectile& sub = s->insertProjectile(std::move(made));
  sub.init(s->randomRange(1, 4), owner.get(), nullptr, position, dir, _skillID, _level);
}

void kickedtrashcansub::init(int32_t projectileID, Actor* ownerActor, Actor* target, Vector3 pos, Vector3 dir,
                             int32_t skillID, int32_t level) {
  int k = stage() ? stage()->randomRange(1, 4) : 1;
  filename = "KickedTrashcan_ projectile" + std::to_string(k);
  trashcan::init(projectileID, ownerActor, target, pos, dir, skillID, level);
}

std::string_view kickedtrashcansub::contactEffect() const { return skill::commonFx[5]; }

void kickedtrashcansub::onBounce() { direction.z *= kickedCanStretch(); }
