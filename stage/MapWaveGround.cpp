/*
 * Serves the wave generator from the session's current ground piece. The session's own pointer is
 * held by reference and read at each call, so after a warp the next call already sees the new
 * piece.
 */
#include "stage/MapWaveGround.h"

#include "engine/anim/TransformClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

float MapWaveGround::width() const { return world_ ? world_->width : 0.0f; }

float MapWaveGround::topPieceHeight() const {
  return world_ && world_->topslotmap ? world_->topslotmap->height : 0.0f;
}

void MapWaveGround::addTopPiece(const std::string& fileName) {
  if (!world_) {
    engine::log::warning("No ground to set map/", fileName, " on; it is not added");
    return;
  }
  world_->SetSlot(std::make_unique<map>(engine_, fileName, limits_), map::Position::Top,
                  view_ ? view_() : ViewCorners{});
}

void MapWaveGround::warp(const std::string& fileName) {
  // Released before the new piece is built: both write the same limits, and a later release would
  // overwrite the new piece's values.
  if (world_) world_->release();
  world_ = std::make_unique<map>(engine_, fileName, limits_);
}

std::vector<engine::GameObject*> MapWaveGround::objects() {
  std::vector<engine::GameObject*> out;
  if (!world_) return out;
  for (const auto& h : world_->objects)
    if (engine::GameObject* o = h.get()) out.push_back(o);
  return out;
}

std::shared_ptr<const engine::TransformClip> MapWaveGround::clip(const std::string& name) {
  return engine_.resources.load<engine::TransformClip>(std::string(MapAnimationPlayer::kFolder) + name);
}
