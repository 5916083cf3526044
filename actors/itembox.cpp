/*
 * Draws a box that opens when the player comes within 1 of it and leaves one drop. A hit only sets
 * its hit points to 0, while nearness calls Ondead directly. Ondead rolls the kind and any coin
 * amount with uniformInt, whose range includes both ends.
 */
#include "actors/itembox.h"

#include <algorithm>

#include "actors/ActorStage.h"
#include "actors/MonsterStage.h"
#include "render/Ka7VelRenderer.h"
#include "render/MeshData.h"
#include "render/RenderFactory.h"

using engine::Vector3;

namespace {
constexpr int32_t kFirstCoinKind = 7;

int32_t uniformInt(IActorStage* s, int32_t lo, int32_t hi) {
  const int32_t n = hi - lo + 1;
  const float r = s ? s->random01() : 0.0f;
  // For 4 to 9, a roll of 0.5 gives 4 + 3 = 7; the clamp keeps a roll of 1.0 at 9.
  return lo + std::clamp(static_cast<int32_t>(r * static_cast<float>(n)), 0, n - 1);
}
}  // namespace

void itembox::init(Vector3 pos, int32_t /*characterId*/) {
  position = pos;
  if (IActorStage* s = stage()) {
    if (IMonsterStage* ms = s->monsters()) mesh = ms->GetMesh("itembox");
  }
}

void itembox::OnDamage(float, std::optional<std::string_view>, engine::Color, int32_t, bool) { setHp(0.0f); }

void itembox::ActorProcess(float /*delta*/) {
  if (Actor* h = stage() ? stage()->player() : nullptr) {
    const float dx = h->position.x - position.x;
    const float dz = h->position.z - position.z;
    if (dx * dx + dz * dz <= 1.0f) {
      Ondead(true);
      return;
    }
  }
  if (!mesh) return;
  if (mesh->materials && !mesh->materials->empty() && (*mesh->materials)[0]) {
    (*mesh->materials)[0]->SetColor("_BaseColor", engine::Color{1.0f, 0.92156863f, 0.015686275f, 1.0f});
  }
  if (Ka7VelRenderer* r = RenderFactory::dynamicRenderer()) r->drawMesh(mesh, position + Vector3(0.0f, 0.01f, 0.0f));
}

void itembox::Ondead(bool /*hasEffect*/) {
  if (beRelease) return;
  // Set before the stage is looked up, so the box goes even when nothing can be dropped.
  beRelease = true;
  IActorStage* s = stage();
  IMonsterStage* ms = s ? s->monsters() : nullptr;
  if (!ms) return;
  int32_t kind = uniformInt(s, 4, 9);
  // Coins stay only at difficulty 0; elsewhere a coin roll is drawn again among bomb, meat and
  // magnet.
  if (kind >= kFirstCoinKind && ms->difficulty() != 0) kind = uniformInt(s, 4, 6);
  int32_t gold = 0;
  if (kind >= kFirstCoinKind) {
    const std::vector<int32_t> amounts = ms->boxFormGold();
    const int32_t g = amounts.empty()
                          ? 10
                          : std::max(amounts[static_cast<size_t>(uniformInt(s, 0, static_cast<int32_t>(amounts.size()) - 1))], 10);
    // Kinds 7, 8 and 9 pay one, two and three times the amount, which is at least 10: a listed 4
    // pays 20 as kind 8.
    gold = g * (kind - 6);
  }
  ms->dropBolt(kind, position, gold);
  ms->PlayOneShot("baseitem", position, 1.0f);
}
