/*
 * Moves a blade in a straight line and turns its heading at barricades and view edges, each time
 * through stretchAndFace so that the visual follows. process moves and ages the blade first, then
 * handles barricades, contacts and edges in that order. When barricadePass returns true, the rest
 * of the frame is skipped.
 */
#include "skills/chainsaw.h"

#include <cmath>

#include "actors/barricade.h"
#include "core/Util.h"
#include "core/gameSetting.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/particles/TrailRenderer.h"
#include "skills/SkillStage.h"

using engine::Vector3;

// atan2 counts from +x towards +z, hence the sign flip and the quarter turn: heading (0, 0, -1)
// gives -90 degrees, which becomes 90 + 90 = 180.
float chainsaw::yawOf(Vector3 d) { return std::atan2(d.z, d.x) * -engine::Mathf::Rad2Deg + 90.0f; }

void chainsaw::init(int32_t projectileID, Actor* ownerActor, Actor* target, Vector3 pos, Vector3 dir,
                    int32_t skillID, int32_t level) {
  trashcan::init(projectileID, ownerActor, target, pos, dir, skillID, level);
  angle = yawOf(direction);
  if (engine::GameObject* g = prefab.get()) {
    g->transform()->localRotation = engine::Quaternion::Euler(0.0f, angle, 0.0f);
    for (engine::TrailRenderer* trail : g->GetComponentsInChildren<engine::TrailRenderer>(true)) {
      trail->startWidth = range;
      trail->endWidth = range;
    }
  }
}

void chainsaw::stretchAndFace() {
  direction.z *= gameSetting::zunit * 100.0f;
  if (engine::Transform* t = prefabTransform())
    t->localRotation = engine::Quaternion::Euler(0.0f, yawOf(direction), 0.0f);
}

void chainsaw::Reflect(Vector3 prev, Vector3 next, const barricade& b, float radius) {
  std::optional<Vector3> n = bounce::wallNormal(prev, next, b);
  if (!n) return;
  direction = Util::Reflect(2.0f, direction, *n);
  // Steps off along the new heading by radius, before stretchAndFace lengthens its z part.
  setPosition(position + direction * radius);
  stretchAndFace();
  checkbarricade = true;
}

void chainsaw::viewEdges() {
  SkillStage* s = stage();
  if (!s) return;
  // Corner 0 gives the left and upper edges, corner 1 the right and corner 2 the lower. Beyond two
  // edges at once, the z turn works on the heading the x turn left.
  const std::array<Vector3, 4> c = s->viewCorners();
  if (position.x < c[0].x || position.x > c[1].x) {
    bool left = position.x < c[0].x;
    direction =
        bounce::flatNormalize(Util::Reflect(2.0f, direction, left ? Vector3(1, 0, 0) : Vector3(-1, 0, 0)));
    stretchAndFace();
  }
  if (position.z > c[0].z || position.z < c[2].z) {
    bool lower = position.z < c[2].z;
    direction =
        bounce::flatNormalize(Util::Reflect(2.0f, direction, lower ? Vector3(0, 0, 1) : Vector3(0, 0, -1)));
    stretchAndFace();
  }
}

void chainsaw::process(float delta) {
  setPosition(position + direction * delta * speed);
  time += delta;
  if (time >= lifetime) {
    release();
    return;
  }
  // Undoing the step gives the position before the move; this holds only while direction is
  // unchanged since then.
  if (barricadePass(position - direction * delta * speed)) return;
  sawContacts();
  viewEdges();
}
