/*
 * Dresses the piercing shot in a visual taken from the shot visual pool before the base set-up and
 * handed back after the base release.
 */
#include "skills/prometheus.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "skills/ShotRules.h"

void prometheus::init(int32_t projectileID, Actor* ownerActor, Actor* target, engine::Vector3 pos,
                      engine::Vector3 dir, int32_t skillID, int32_t level) {
  if (SkillStage* st = stage()) prefab = shotrules::takeVisual(*st, "fx/Prometheus_projectile");
  pierceshot::init(projectileID, ownerActor, target, pos, dir, skillID, level);
}

void prometheus::release() {
  // A second call stops here, so the visual is handed back once.
  if (beRelease) return;
  pierceshot::release();  // no pooled name: gives nothing back to the effect pool
  shotrules::giveBackVisual(*this);
}
