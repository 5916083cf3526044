/*
 * Sets up a wall cell, draws its mesh each frame and scatters gems when it falls. Mesh, sound and
 * drops come from the monster stage; without one, init leaves mesh null and the frame draws
 * nothing.
 */
#include "actors/barricade.h"

#include <algorithm>

#include "actors/ActorStage.h"
#include "actors/MonsterStage.h"
#include "render/Ka7VelRenderer.h"
#include "render/MeshData.h"
#include "render/RenderFactory.h"

using engine::Vector3;

namespace {
IMonsterStage* monstersOf(const Actor& a) { return a.stage() ? a.stage()->monsters() : nullptr; }

// Without a stage it gives the middle of the range, so 0 for -1 to 1.
float uniform(IActorStage* s, float lo, float hi) { return lo + (hi - lo) * (s ? s->random01() : 0.5f); }
}  // namespace

void barricade::init(int32_t /*characterId*/, Vector3 pos) {
  position = pos;
  firstPosition = pos;
  IMonsterStage* ms = monstersOf(*this);
  if (!ms) return;
  mesh = ms->GetMesh("barricade");
  if (mesh && mesh->materials && !mesh->materials->empty() && (*mesh->materials)[0]) {
    (*mesh->materials)[0]->SetColor("_Color", engine::Color{1.0f, 1.0f, 1.0f, 1.0f});
  }
  ms->PlayOneShot("barrigatedrop", position, 1.0f);
}

void barricade::OnDamage(float, std::optional<std::string_view>, engine::Color color, int32_t, bool) {
  overlaycolors.emplace_back(engine::Color{0.0f, 0.0f, 0.0f, 0.0f}, color, 0.25f);
}

void barricade::Ondead(bool /*hasEffect*/) {
  if (beRelease) return;  // fallen already: its gems were paid
  if (IMonsterStage* ms = monstersOf(*this)) {
    IActorStage* s = stage();
    // A roll of 0.5 gives 1 + 2 = 3 gems; the clamp keeps a roll of exactly 1.0 at 5.
    const int32_t n = 1 + std::clamp(static_cast<int32_t>(s->random01() * 5.0f), 0, 4);
    for (int32_t i = 0; i < n; ++i) {
      // Separate locals fix the roll order, x before z; C++ leaves the order of call arguments
      // open.
      const float u = uniform(s, -1.0f, 1.0f);
      const float w = uniform(s, -1.0f, 1.0f);
      ms->dropBolt(kGemBolt, position + Vector3(u, 0.0f, w), 0);
    }
  }
  beRelease = true;
}

void barricade::ActorProcess(float /*delta*/) {
  if (!mesh) return;
  if (Ka7VelRenderer* r = RenderFactory::dynamicRenderer()) r->drawMesh(mesh, position);
}
