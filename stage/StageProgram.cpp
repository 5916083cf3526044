/*
 * Connects the running program to the stage mode by wrapping the game manager's camera rig and
 * player state in the interfaces a stage reads. makeStageMode creates one host that owns these
 * links, fills in the input and revive timer factories left empty, reads the stage start and hands
 * all of it to the gamemode. The links look up their target at each call and fall back to stored
 * or default values when it is absent.
 */
#include "stage/StageProgram.h"

#include "core/gamemanager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "stage/StageShell.h"

RigLink::RigLink(engine::Handle<engine::GameObject> cameraParent, engine::Handle<engine::GameObject> mainCamera) {
  engine::GameObject* object = cameraParent.get();
  if (!object) {
    engine::log::warning("stage: no CameraParent object; the camera rig is not moved or clamped");
    return;
  }
  CameraParent* rig = object->GetComponent<CameraParent>();
  if (!rig) rig = object->AddComponent<CameraParent>();
  // A camera already set on the rig wins over the one passed in.
  if (!rig->mainCamera) {
    engine::GameObject* cam = mainCamera.get();
    rig->mainCamera = engine::Handle<engine::Camera>(cam ? cam->GetComponent<engine::Camera>() : nullptr);
  }
  rig_ = engine::Handle<CameraParent>(rig);
}

engine::Vector3 RigLink::position() const {
  const CameraParent* rig = rig_.get();
  return rig ? rig->transform()->position() : position_;
}

// position_ is written even with a rig, so position() has a fallback if the rig goes away. The
// corners are not refreshed here; call RefreshWorldCorners() before ClampToLimits(), which works
// from the last refreshed ones.
void RigLink::setPosition(engine::Vector3 p) {
  position_ = p;
  if (CameraParent* rig = rig_.get()) rig->transform()->setPosition(p);
}

void RigLink::RefreshWorldCorners() {
  if (CameraParent* rig = rig_.get()) rig->RefreshWorldCorners();
}

const ViewCorners& RigLink::worldCorners() const {
  const CameraParent* rig = rig_.get();
  return rig ? rig->worldCorners : corners_;
}

void RigLink::ClampToLimits() {
  if (CameraParent* rig = rig_.get()) {
    // Callers of limits() change limits_, not the rig, so the values are copied over before each
    // clamp. If isTopLimit was set to false there, the rig receives that false here; limits set
    // directly on the rig are overwritten.
    static_cast<CameraLimits&>(*rig) = limits_;
    rig->ClampToLimits();
  }
}

CameraLimits& RigLink::limits() { return limits_; }

engine::GameObject* RigLink::GenerateCircle(float radius) {
  CameraParent* rig = rig_.get();
  if (!rig) return nullptr;
  rig->RefreshWorldCorners();  // the ring reaches beyond the view as it is now
  return rig->GenerateCircle(radius);
}

engine::Vector3 RigLink::cameraPosition() const {
  const CameraParent* rig = rig_.get();
  const engine::Camera* cam = rig ? rig->mainCamera.get() : nullptr;
  return cam ? cam->transform()->position() : position_;
}

engine::Vector3 RigLink::cameraForward() const {
  const CameraParent* rig = rig_.get();
  const engine::Camera* cam = rig ? rig->mainCamera.get() : nullptr;
  return cam ? cam->transform()->forward() : engine::Vector3(0, -1, 1);
}

std::optional<WornItem> PlayerStateLink::wornItem(int part) const {
  // The range check comes before the cast to size_t, which would turn -1 into a huge index.
  if (!gm_.playerinfo || part < 0 || part >= kPartsCount) return std::nullopt;
  const std::shared_ptr<ItemInfo>& item = gm_.playerinfo->Parts[static_cast<size_t>(part)];
  if (!item) return std::nullopt;
  return WornItem{item->id, static_cast<int32_t>(item->grade), item->level};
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
  start.challengePacket = gm.ChallengeInitialzePacket;
  gamemanager* g = &gm;
  // The closure holds a handle and asks it at each call, so it does not rely on the manager still
  // being there. DNA values that arrive later are seen too; until then the result is a default
  // DnaStats.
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
      : gm_(gm), eng_(eng), shell_(gm, input), rig_(gm.cameraParent, gm.mainCamera), playerState_(gm) {}
  RigLink& rig() { return rig_; }
  // The links are lent by reference, so this host must outlive every user of the world; the
  // gamemode takes ownership of it.
  StageWorld world() override { return StageWorld{eng_, *gm_.data(), shell_, rig_, playerState_}; }

 private:
  gamemanager& gm_;
  engine::Engine& eng_;
  GameStageShell shell_;
  RigLink rig_;
  PlayerStateLink playerState_;
};

}  // namespace

std::unique_ptr<gameprocess> makeStageMode(gamemanager& gm, const engine::Input* input, StageParts parts) {
  engine::Engine* eng = engine::Engine::of(gm.scene());
  if (!eng || !gm.data()) {
    engine::log::error("stage: no engine or tables; the stage mode is not made");
    return nullptr;
  }
  auto host = std::make_unique<ProgramStageHost>(gm, *eng, input);
  if (!parts.makeInput) {
    // Read after the host exists, because RigLink's constructor finds or adds the rig and gives it
    // a camera.
    CameraParent* rig = host->rig().rig();
    IngameInputcontrol::Links links{eng, input, gm.uiroot, rig ? rig->mainCamera : engine::Handle<engine::Camera>()};
    parts.makeInput = [links] { return std::make_unique<InputLink>(links); };
  }
  // Real seconds on a thread of their own, unless the program chose the frame clock.
  if (!parts.makeReviveTimer)
    parts.makeReviveTimer = [eng] { return std::make_unique<ThreadReviveTimer>(eng->mainThread); };
  return std::make_unique<gamemode>(std::move(host), std::move(parts), stageStartOf(gm));
}
