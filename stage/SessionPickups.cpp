/*
 * Answers the pickups' questions from the session and passes their results back: gains go to the
 * progression, bombs to the registry, sounds to the shell. Its own state is mostly caches: the
 * view's edges, the last surroundings and the loaded sprite clips. Clips stay for the life of this
 * object, while the surroundings last for one walk of the registry. Boxes are drawn through
 * queueItemBox, whose false result lets drawItemBox log the failure once.
 */
#include "stage/SessionPickups.h"

#include "actors/ActorStage.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"
#include "render/BatchTarget.h"
#include "stage/ingamemanager.h"
#include "stage/meshmodel.h"

Actor* SessionPickups::player() { return session_.actorStage().player(); }

float SessionPickups::magnetBonus() const {
  return session_.playerInfo ? session_.playerInfo->getPassiveValue(PassiveSkill::Magnet) : 0.0f;
}

std::optional<OptionValues> SessionPickups::optionValue(int32_t id) const {
  return session_.playerInfo ? session_.playerInfo->getOptionValue(id) : std::nullopt;
}

// An index outside the table is worth no experience: with three entries, 0 to 2 are read, while -1
// and 3 give 0. The sign is tested before the cast to size_t, which would turn -1 into a huge
// index.
int32_t SessionPickups::boltExp(int index) const {
  return index >= 0 && index < static_cast<int>(session_.boltExp.size()) ? session_.boltExp[static_cast<size_t>(index)]
                                                                          : 0;
}

void SessionPickups::addExp(int32_t exp) {
  if (session_.playerInfo) session_.playerInfo->tempexp += exp;
}
void SessionPickups::addCoins(int32_t coins) {
  if (session_.playerInfo) session_.playerInfo->coin += coins;
}
float SessionPickups::addMoneyRate() const { return session_.playerInfo ? session_.playerInfo->addMoneyRate : 0.0f; }
void SessionPickups::addSkillToken() {
  if (session_.playerInfo) ++session_.playerInfo->tempGetSkill;
}
// Falls back to 0.2, not to 0 like its neighbours. Without a progression setMeatHealRate stores
// nothing, so the next read still gives 0.2.
float SessionPickups::meatHealRate() const { return session_.playerInfo ? session_.playerInfo->meatHealRate : 0.2f; }
void SessionPickups::setMeatHealRate(float rate) {
  if (session_.playerInfo) session_.playerInfo->meatHealRate = rate;
}
float SessionPickups::meatHealPercent() const { return session_.start().dna().meatHealPercent; }
float SessionPickups::meatHeal() const { return session_.start().dna().meatHeal; }

void SessionPickups::playSound(std::string_view name, engine::Vector3 at) {
  session_.stageWorld().shell.playOneShot(std::string(name), at, false, 1.0f);
}

void SessionPickups::playEffect(std::string_view name, engine::Vector3 at, float life) {
  session_.actorStage().playEffect(name, at, life);
}

// The session's bomb clock restarts even when no registry takes the callback.
// SessionPlayerStage::addOnBomb resets the same clock.
void SessionPickups::addOnBomb(std::function<void()> bomb) {
  session_.bombTime = 0.0f;
  if (session_.unitmanager) session_.unitmanager->addOnBomb(std::move(bomb));
}

void SessionPickups::forEachActorBackward(const std::function<void(Actor&)>& fn) {
  if (session_.unitmanager) session_.unitmanager->forEachActorDown(fn);
}

void SessionPickups::forEachPickup(const std::function<void(ingameobject&)>& fn) {
  if (session_.unitmanager) session_.unitmanager->forEachIngameObject(fn);
}

engine::Vector3 SessionPickups::mainCameraPosition() const { return session_.stageWorld().shell.mainCameraPosition(); }

std::array<engine::Vector3, 4> SessionPickups::viewCorners() const {
  return session_.unitmanager ? session_.unitmanager->viewCorners : std::array<engine::Vector3, 4>{};
}

const ViewEdges& SessionPickups::viewEdges() {
  static constexpr std::array<engine::Vector3, 4> kNone{};
  return view_.edgesOf(session_.unitmanager ? session_.unitmanager->viewCorners : kNone);
}

// The first pickup of a walk pays for the work and the others get the stored copy: in walk 7 one
// call computes, and walk 8 computes again. Walk 0 never matches, so calls without a registry or a
// numbered walk are worked out afresh each time.
IPickupStage::Surroundings SessionPickups::surroundings() {
  const uint64_t walk = session_.unitmanager ? session_.unitmanager->objectWalk() : 0;
  if (walk != 0 && walk == surroundingsWalk_) return surroundings_;
  // The qualified name calls the base version directly; a plain call would come back here and
  // recurse without end.
  surroundings_ = IPickupStage::surroundings();
  surroundingsWalk_ = walk;
  return surroundings_;
}

// The map's transparent comparison finds a clip by string_view, so a string is built only when a
// new file is added.
void SessionPickups::drawSprite(std::string_view clipFile, engine::Vector3 at, float scale) {
  auto it = clips_.find(clipFile);
  if (it == clips_.end()) {
    auto clip = std::make_unique<SequenceAnimation>();
    // A missing material is logged by the loader and the standing sprites' one is used; a
    // missing file is logged once and draws nothing.
    clip->Load(clipFile, engine::LoadMaterial(session_.stageWorld().engine.resources, "materials/SpriteItem"), false);
    // Stored whatever Load found, so a missing file is not tried again on the next draw.
    it = clips_.emplace(std::string(clipFile), std::move(clip)).first;
  }
  // One clip serves all pickups of its file, so position and scale must be set again before each
  // sample or the last pickup's would show.
  SequenceAnimation& clip = *it->second;
  clip.position = at;
  clip.scaleX = clip.scaleY = scale;
  static constexpr std::array<float, 8> kColors{1, 1, 1, 1, 0, 0, 0, 0};
  clip.sampleanimation(0.0f, Direction::R, "idle", kColors, 0);
}

bool SessionPickups::queueItemBox(const MeshData* box, engine::Vector3 at, engine::Color color,
                                  engine::MaterialPropertyBlock& block) {
  engine::Renderer* renderer = batchRenderer();
  // The order matters: each test guards the pointer or index that the next one follows.
  if (!renderer || !box || !box->mesh || !box->materials || box->materials->empty() || !(*box->materials)[0])
    return false;
  block.SetColor("_BaseColor", color);
  block.SetColor("_Color", color);  // the shipped box material's lit shader reads this one
  // Translation only: the box keeps the mesh's own size and orientation. The matrix is a local, so
  // it is valid for the queue only during this call.
  const engine::Matrix4x4 place = engine::Matrix4x4::Translate(at);
  renderer->instancedDraws().Add({.mesh = box->mesh,
                                  .submesh = 0,
                                  .material = (*box->materials)[0],
                                  .block = &block,
                                  .castShadows = false,
                                  .receiveShadows = true,
                                  .layer = engine::Layers::NameToLayer("Default"),
                                  .camera = mainCamera()},
                                 std::span(&place, 1));
  return true;
}

void SessionPickups::drawItemBox(engine::Vector3 at, engine::Color color) {
  const MeshData* box = session_.meshmodels ? session_.meshmodels->GetMesh("itembox") : nullptr;
  // Queueing is tried first on purpose: after a report the box is still attempted at each call,
  // and it appears as soon as its mesh and a renderer are there. Testing boxReported_ first would
  // end drawing after one failure.
  if (queueItemBox(box, at, color, boxBlock_) || boxReported_) return;
  boxReported_ = true;  // once per stage: the box still flies and opens its window
  engine::log::error("skill box: ", batchRenderer() ? "the mesh \"itembox\" or its first material is missing"
                                                    : "no renderer is bound",
                     "; skill boxes are not drawn in this stage");
}

// Both parts are needed, as the window is given the progression by reference.
void SessionPickups::openSkillBox() {
  if (session_.ingameUI && session_.playerInfo) session_.ingameUI->OnSkillGet(*session_.playerInfo);
}
