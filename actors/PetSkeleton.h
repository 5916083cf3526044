#pragma once
// What the pet asks of its skeletal renderer: clips on tracks, whether a track has ended,
// skins combined from names, and the skeleton's events, which arrive from inside the
// renderer's frame sample. The stage makes the renderer with this face; tests pass a
// recording one.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector3.h"

class ActorRenderer;

// A combined skin, by the names of its parts.
using PetSkin = std::vector<std::string>;

class PetSkeleton {
 public:
  virtual ~PetSkeleton() = default;
  virtual std::string getClipName(int layer) const = 0;
  virtual bool isEnd(int layer) const = 0;
  // An empty clip clears the track.
  virtual void setClipLayer(std::string_view clipname, int layer, bool loop) = 0;
  virtual void SetSkin(const PetSkin& skin) = 0;
  // Called with each event's name while the renderer samples the frame.
  std::function<void(std::string_view)> onEvent;
};

// The renderer the pet draws through and its skeleton face, which is the same object.
struct PetRenderer {
  std::unique_ptr<ActorRenderer> renderer;
  PetSkeleton* skeleton = nullptr;
};

// What the pet needs of the stage besides what every actor does.
class IPetStage {
 public:
  virtual ~IPetStage() = default;
  // A skeletal renderer loaded from the file (no material, not floor); empty when none can
  // be made.
  virtual PetRenderer makeSkeleton(const std::string& file) = 0;
  // The kind of pickup a death leaves, 0 or below for none.
  virtual int32_t rollBolt() = 0;
  virtual void dropBolt(int32_t kind, engine::Vector3 at) = 0;
};
