#include "stage/StageProgram.h"

#include "core/gamemanager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Plane.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "stage/StageShell.h"

engine::Vector3 CameraRigStandIn::position() const {
  const engine::GameObject* rig = gm_.cameraParent.get();
  return rig ? rig->transform()->localPosition : position_;
}

void CameraRigStandIn::setPosition(engine::Vector3 p) {
  position_ = p;
  if (engine::GameObject* rig = gm_.cameraParent.get()) rig->transform()->localPosition = p;
}

GroundCorners CameraRigStandIn::RefreshWorldCorners() {
  const engine::GameObject* camObject = gm_.mainCamera.get();
  const engine::Camera* cam = camObject ? camObject->GetComponent<engine::Camera>() : nullptr;
  const engine::Vector3 p = position();
  // Without a camera, or one that looks above the horizon: a view 20 wide and 30 deep.
  GroundCorners view{{p.x - 10, 0, p.z + 20}, {p.x + 10, 0, p.z + 20}, {p.x + 10, 0, p.z - 10}, {p.x - 10, 0, p.z - 10}};
  if (cam) {
    const engine::Plane ground;
    const engine::Vector2 at[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    engine::Vector3 hit[4];
    bool all = true;
    for (int k = 0; k < 4 && all; ++k) {
      const engine::Ray ray = cam->ViewportPointToRay(at[k]);
      float enter = 0.0f;
      all = ground.Raycast(ray, enter) && enter > 0.0f;
      hit[k] = ray.GetPoint(enter);
      hit[k].y = 0.0f;
    }
    if (all) view = {hit[0], hit[1], hit[2], hit[3]};
  }
  corners_ = view;
  return view;
}

std::optional<WornItem> PlayerStateLink::wornItem(int part) const {
  if (!gm_.playerinfo || part < 0 || part >= kPartsCount) return std::nullopt;
  const std::shared_ptr<ItemInfo>& item = gm_.playerinfo->Parts[static_cast<size_t>(part)];
  if (!item) return std::nullopt;
  return WornItem{item->id, static_cast<int32_t>(item->grade)};
}

float PlayerStateLink::levelUpHeal() const {
  if (!gm_.playerinfo) return 0.0f;
  std::shared_ptr<const S_CheckDna> dna = gm_.playerinfo->dnaInfo();
  return dna ? dna->levelUpHeal : 0.0f;
}

StageStart stageStartOf(gamemanager& gm) {
  StageStart start;
  if (gm.playerinfo) {
    start.stageLevel = gm.playerinfo->Stage.CurrentStageLevel();
    start.difficulty = static_cast<int32_t>(gm.playerinfo->Stage.CurrenfDifficulty);
  }
  start.playerStep = gm.playerStep;
  start.stagePacket = gm.gameInitialzePacket;
  gamemanager* g = &gm;
  engine::Handle<gamemanager> alive(g);
  start.currentDna = [alive]() -> DnaStats {
    const gamemanager* m = alive.get();
    if (!m || !m->playerinfo) return {};
    std::shared_ptr<const S_CheckDna> dna = m->playerinfo->dnaInfo();
    return dna ? static_cast<const DnaStats&>(*dna) : DnaStats{};
  };
  return start;
}

namespace {

class ProgramStageHost final : public StageHost {
 public:
  ProgramStageHost(gamemanager& gm, engine::Engine& eng, const engine::Input* input)
      : gm_(gm), eng_(eng), shell_(gm, input), rig_(gm), playerState_(gm) {}
  StageWorld world() override { return StageWorld{eng_, *gm_.data(), shell_, rig_, playerState_}; }

 private:
  gamemanager& gm_;
  engine::Engine& eng_;
  GameStageShell shell_;
  CameraRigStandIn rig_;
  PlayerStateLink playerState_;
};

}  // namespace

std::unique_ptr<gameprocess> makeStageMode(gamemanager& gm, const engine::Input* input, StageParts parts) {
  engine::Engine* eng = engine::Engine::of(gm.scene());
  if (!eng || !gm.data()) {
    engine::log::error("stage: no engine or tables; the stage mode is not made");
    return nullptr;
  }
  return std::make_unique<gamemode>(std::make_unique<ProgramStageHost>(gm, *eng, input), std::move(parts),
                                    stageStartOf(gm));
}
