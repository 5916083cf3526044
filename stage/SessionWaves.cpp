/*
 * Runs a wave generator against a live stage session, answering its questions about camera, ground
 * and session. The constructor loads the script and passes this object in as all three links; from
 * then on process() drives the generator, which calls back into the private methods here. Those
 * look up the camera, ground and player through the session at each call, so a change of ground is
 * seen at the next one. Generator events go the other way, out to the handler lists of
 * IStageWaves.
 */
#include "stage/SessionWaves.h"

#include "actors/Player.h"
#include "actors/bolt.h"
#include "actors/itembox.h"
#include "engine/anim/TransformClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "stage/SessionPickups.h"
#include "stage/ingamemanager.h"

SessionWaves::SessionWaves(ingamemanager& session, const std::string& file) : session_(session) {
  StageWorld& w = session.stageWorld();
  engine::IRandom& random = w.engine.random;
  WaveScript script = file.empty() ? WaveScript{} : WaveScript::Load(w.engine.resources, file, random);
  // The session must have made its unit manager by now, since it is dereferenced here without a
  // check.
  generator_ = std::make_unique<WaveGenerator>(
      std::move(script), WaveLinks{*session.unitmanager, session.classes, random, *this, *this, *this});
  // The list is read when the event fires, so handlers added after construction still run, in the
  // order they were added. A handler must not add to the list it is running from, since growing a
  // vector invalidates the loop over it.
  generator_->OnWarning = [this] {
    for (auto& f : OnWarning) f();
  };
  generator_->OnBoss = [this] {
    for (auto& f : OnBoss) f();
  };
  generator_->OnStageClear = [this] {
    for (auto& f : OnStageClear) f();
  };
}

SessionWaves::~SessionWaves() = default;

ViewCorners SessionWaves::worldCorners() const { return session_.stageWorld().camera.worldCorners(); }
engine::Vector3 SessionWaves::cameraPosition() const { return session_.stageWorld().camera.cameraPosition(); }
engine::Vector3 SessionWaves::cameraForward() const { return session_.stageWorld().camera.cameraForward(); }
engine::Vector3 SessionWaves::rigPosition() const { return session_.stageWorld().camera.position(); }
float SessionWaves::topLimitPos() const { return session_.stageWorld().camera.limits().topLimitPos; }
// limits() is a reference, so the flag changes in the rig's own limits and holds until something
// sets it again.
void SessionWaves::switchTopLimitOff() { session_.stageWorld().camera.limits().isTopLimit = false; }

float SessionWaves::width() const { return session_.world ? session_.world->width : 0.0f; }

float SessionWaves::topPieceHeight() const {
  const map* g = session_.world.get();
  return g && g->topslotmap ? g->topslotmap->height : 0.0f;
}

void SessionWaves::addTopPiece(const std::string& fileName) {
  StageWorld& w = session_.stageWorld();
  if (!session_.world) {
    engine::log::warning("stage: no ground to add map/", fileName, " on top of");
    return;
  }
  session_.world->SetSlot(std::make_unique<map>(w.engine, fileName, &w.camera.limits()), map::Position::Top,
                          w.camera.worldCorners());
}

void SessionWaves::warp(const std::string& fileName) { session_.warpGround(fileName); }

// Non-owning pointers in the ground's order, with no filter for null entries; empty without a
// ground.
std::vector<engine::GameObject*> SessionWaves::objects() {
  std::vector<engine::GameObject*> out;
  if (session_.world)
    for (const auto& h : session_.world->objects) out.push_back(h.get());
  return out;
}

std::shared_ptr<const engine::TransformClip> SessionWaves::clip(const std::string& name) {
  return session_.stageWorld().engine.resources.load<engine::TransformClip>(std::string(MapAnimationPlayer::kFolder) +
                                                                             name);
}

IActorStage& SessionWaves::actorStage() { return session_.actorStage(); }
int SessionWaves::difficulty() const { return session_.start().difficulty; }

void SessionWaves::playOneShot(std::string_view clip, engine::Vector3 at) {
  session_.stageWorld().shell.playOneShot(std::string(clip), at, false, 1.0f);
}

void SessionWaves::magnetPickups() { callGemsToPlayer(session_.pickups()); }

void SessionWaves::addItemBox(engine::Vector3 at) {
  if (!session_.unitmanager) return;
  auto box = std::make_unique<itembox>();
  box->attach(session_.actorStage());
  box->init(at, 0);
  session_.unitmanager->insertActor(std::move(box));
}

// Writes the session's camera position and leaves alone the rig, which rigPosition() reads.
void SessionWaves::setCameraPosition(engine::Vector3 at) { session_.cameraPosition = at; }

// Only the stage's own player class has equipment and a view to set; without it (a stage
// that made none) there is nothing to change.
void SessionWaves::refreshPlayerEquipment() {
  if (auto* hero = dynamic_cast<Player*>(session_.actorStage().player())) hero->EquipMentRefresh(false);
}

void SessionWaves::setPlayerViewDirection(engine::Vector3 direction) {
  if (auto* hero = dynamic_cast<Player*>(session_.actorStage().player())) hero->viewdirection = direction;
}
