/*
 * Sums frame time and lets two one-way flags run each step once, on the first update whose total
 * is strictly above its limit.
 */
#include "render/effects/effect.h"

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/particles/ParticleSystem.h"

void effect::Start() {
  currenttime = 0;
  fadeflag = false;
  byeflag = false;
}

void effect::Update() {
  currenttime += scene().clock().deltaTime();
  if (!byeflag && currenttime > byetime) {
    byeflag = true;
    gameObject()->SetParent(nullptr, true);
  }
  if (!fadeflag && currenttime > fadetime) {
    fadeflag = true;
    // A zero fadetime still sets the flag but leaves the particle systems running.
    if (fadetime > 0) {
      for (engine::ParticleSystem* ps : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        ps->looping = false;
        ps->Stop();
      }
    }
  }
}
