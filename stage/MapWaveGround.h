#pragma once
// The wave generator's view of the stage ground, over the session's `world` piece.
//
//   MapWaveGround ground(engine, session.world, &rig, [&rig] { return rig.worldCorners; });
//   WaveGenerator waves(script, {..., .ground = ground, ...});
//
// A top piece goes onto the current piece's top slot; a warp releases the current piece and
// puts the new one in `world`; both write the rig's limits as the ground always does. With no
// piece loaded the ground is 0 wide and has no objects.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stage/CameraLimits.h"
#include "stage/WaveLinks.h"
#include "stage/map.h"

namespace engine {
class Engine;
}

class MapWaveGround : public IWaveGround {
 public:
  MapWaveGround(engine::Engine& engine, std::unique_ptr<map>& world, CameraLimits* limits,
                std::function<ViewCorners()> view)
      : engine_(engine), world_(world), limits_(limits), view_(std::move(view)) {}

  float width() const override;
  float topPieceHeight() const override;
  void addTopPiece(const std::string& fileName) override;
  void warp(const std::string& fileName) override;
  std::vector<engine::GameObject*> objects() override;
  std::shared_ptr<const engine::TransformClip> clip(const std::string& name) override;

 private:
  engine::Engine& engine_;
  std::unique_ptr<map>& world_;
  CameraLimits* limits_;
  std::function<ViewCorners()> view_;
};
