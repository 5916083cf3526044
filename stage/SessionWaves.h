#pragma once
// The wave generator as a stage session runs it: the session's script, registry, actor
// classes, random service, camera rig and ground, with the generator's single actions
// fanned out to the handlers the stage mode adds.
//
//   parts.makeWaves = [](ingamemanager& s, const std::string& file) {
//     return std::make_unique<SessionWaves>(s, file);
//   };

#include <memory>
#include <string>

#include "stage/StageParts.h"
#include "stage/WaveGenerator.h"
#include "stage/WaveLinks.h"

class ingamemanager;

class SessionWaves final : public IStageWaves, IWaveCamera, IWaveGround, IWaveSession {
 public:
  // Reads "waves/" + file; an empty name (no stage row) runs no waves.
  SessionWaves(ingamemanager& session, const std::string& file);
  ~SessionWaves() override;

  void process(float delta) override { generator_->process(delta); }
  float ElapsedTime() const override { return generator_->ElapsedTime; }
  std::array<int32_t, 4>& waveDirection() override { return generator_->waveDirection; }
  void lockArena() override { generator_->arena().isLock = true; }
  size_t wavesLeft() const override { return generator_->waves.size(); }
  WaveGenerator& generator() { return *generator_; }

 private:
  // IWaveCamera
  ViewCorners worldCorners() const override;
  engine::Vector3 cameraPosition() const override;
  engine::Vector3 cameraForward() const override;
  engine::Vector3 rigPosition() const override;
  float topLimitPos() const override;
  void switchTopLimitOff() override;
  // IWaveGround
  float width() const override;
  float topPieceHeight() const override;
  void addTopPiece(const std::string& fileName) override;
  void warp(const std::string& fileName) override;
  std::vector<engine::GameObject*> objects() override;
  std::shared_ptr<const engine::TransformClip> clip(const std::string& name) override;
  // IWaveSession
  IActorStage& actorStage() override;
  int difficulty() const override;
  void playOneShot(std::string_view clip, engine::Vector3 at) override;
  void magnetPickups() override;
  void addItemBox(engine::Vector3 at) override;
  void setCameraPosition(engine::Vector3 at) override;
  void refreshPlayerEquipment() override;
  void setPlayerViewDirection(engine::Vector3 direction) override;

  ingamemanager& session_;
  std::unique_ptr<WaveGenerator> generator_;
};
