#pragma once
// The clip preview: plays a sprite-frame clip file on a scene object through one child display
// object per layer key, for looking at clips in a development scene. The game never uses it;
// its sprites go through the batches.
//
//   auto* p = go->AddComponent<AvartaBehavior>();
//   p->filenames = {"monster_slime"};
//   p->LoadAnimation();                      // children made as frames need them
//   p->clipname = "run"; p->currentdirection = Direction::R; p->isPlay = true;
//   // each frame: the clock follows real time; fifteen frames a second before it restarts
//
// A placement draws into the child of its layer key ("Layer-" + key); a second placement on
// the same key in one frame takes the first hidden child instead, or is skipped. A child gets
// the sprite's mesh, a copy of the sprite's material with the preview shader (the shared one
// is the batches' and stays as it is) and a property block with the sheet, flip and depth.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Direction.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Handle.h"
#include "engine/render/MeshRenderer.h"
#include "render/SequenceAnimation.h"

class AvartaBehavior : public engine::Component {
 public:
  static constexpr size_t Layers = 5;
  static constexpr float PreviewFrameRate = 15.0f;

  // Makes "AvartaBehavior" known to scene files: "filenames" (list), "clipname",
  // "currentdirection" (a direction name such as "R") and "isPlay".
  static void Register(engine::ComponentRegistry& registry);

  AvartaBehavior();

  Direction currentdirection = Direction::None;
  std::map<int, engine::Handle<engine::MeshRenderer>> layerSprites;
  std::vector<std::unique_ptr<SequenceAnimation>> animations;
  std::vector<std::string> filenames;
  std::string clipname;
  float time = 0.0f;
  float prevTime = 0.0f;
  bool isPlay = false;

  // Destroys the object's children and loads every named layer (no material, no floor flag).
  void LoadAnimation();
  // Draws every layer at `time`; true (and the clock back to 0) when the last layer sampled
  // passed its end, or when there is no layer.
  bool SampleAnimation();
  // The clip names under every direction of layer 0, in the order first met.
  std::vector<std::string> getAllClip() const;
  // The longest length (frames / 15 s) of the clip over every layer and direction; the first
  // one found is rounded down to two decimals.
  float GetClipLength(std::string_view clipname) const;

  // The clip sampler's preview path: one placement of a frame into its child.
  void placeLayer(const ImgLayer& placement, int currentBasetLayer, int layer);
  // The first registered key whose child is hidden; -1 when none is.
  int getvisiblelayerObj() const;

  void readFields(const engine::FieldReader& fields) override;
  void Update() override;

 private:
  engine::MeshRenderer* childFor(int key, int layer);
  std::shared_ptr<engine::Shader> previewShader();
  std::shared_ptr<engine::Shader> shader_;
  bool shaderLooked_ = false;
};
