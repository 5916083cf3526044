/*
 * Times an attached effect and unparents it after its duration; later frames find no parent.
 */
#include "actors/childEffect.h"

#include "engine/core/Transform.h"

void childEffect::Process(float delta) {
  if (duration < 0.0f) return;
  ElpaedTime += delta;
  if (ElpaedTime <= duration) return;
  if (engine::GameObject* g = effect.get()) {
    if (g->transform()->parent()) g->transform()->SetParent(nullptr, true);
  }
}
