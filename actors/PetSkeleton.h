#pragma once
// What the pet asks of its skeletal renderer: clips on tracks, whether a track has ended,
// skins combined from names, and the skeleton's events. The skeletal renderer provides it;
// tests pass a recording one.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector3.h"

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
  // Advances the tracks; the skeleton's events arrive through `onEvent` from inside.
  virtual void update(float delta) = 0;
  std::function<void(std::string_view)> onEvent;
};

// What the pet needs of the stage besides what every actor does.
class IPetStage {
 public:
  virtual ~IPetStage() = default;
  // A skeleton loaded from the file (no material, not floor); nullptr when none can be made.
  virtual std::unique_ptr<PetSkeleton> makeSkeleton(const std::string& file) = 0;
  // The kind of pickup a death leaves, 0 or below for none.
  virtual int32_t rollBolt() = 0;
  virtual void dropBolt(int32_t kind, engine::Vector3 at) = 0;
};
