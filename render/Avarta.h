#pragma once
// The layered eight-direction sprite renderer: up to five layers, each a clip set
// (render/SequenceAnimation.h) with its own facing and clock, drawn into the sprite batches.
//
//   auto r = Avarta::fromCache(session.animations, "goblin", nullptr, "idle", Direction::R);
//   r->setRotation(Quaternion::Euler(0, 200, 0), -1);  // D has no frames: falls back to L
//   r->setPosition(feet); r->SampleAnimation(colors); r->addDelta(dt);
//   if (r->isEnd) ...                                   // the clip just passed its end (and loops)
//
// A facing picks among eight directions, then four, then two, taking the first that layer 0's
// current clip has frames for. Every clip loops: a layer that passed its end draws its last
// frame that frame and restarts at 0.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/BlockRecycler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "render/ActorRenderer.h"
#include "render/SequenceAnimation.h"

class Avarta : public ActorRenderer {
 public:
  enum class Parts { Head = 0, Arm = 1, UpBody = 2, DownBody = 3, Wepon = 4, TotalParts = 5 };
  using Cache = std::map<std::string, std::unique_ptr<ActorRenderer>>;
  // Display objects by layer key, hidden at every sample; clones share the source's map.
  // The game adds none (sprites go through the batches), so it stays empty there.
  using LayerSprites = std::map<int, engine::Handle<engine::GameObject>>;

  // Every monster made takes a renderer and gives it up as it leaves: the renderer, its
  // layers and its lists are recycled memory.
  template <class T>
  using List = std::vector<T, engine::RecyclingAllocator<T>>;

  Avarta();
  static void* operator new(std::size_t n) { return engine::BlockRecycler::take(n); }
  static void operator delete(void* p, std::size_t n) noexcept { engine::BlockRecycler::give(p, n); }

  std::shared_ptr<LayerSprites> layerSprites;  // made at the first sample when missing
  bool deactive = false;
  List<std::unique_ptr<SequenceAnimation>> animations;  // entries may be empty
  List<Direction> currentdirection;
  std::vector<std::string> filenames;
  bool isEnd = false;
  std::optional<std::vector<int>> renderLayers;  // none: a layer's index is its depth base

  // A renderer for a clip file from the stage's cache: the cache keeps the one loaded first
  // (one layer, clip and facing set) and every user gets a clone sharing its clip tables.
  static std::unique_ptr<Avarta> fromCache(Cache& cache, const std::string& filename,
                                           std::shared_ptr<engine::Material> material,
                                           std::string_view clipname, Direction direction);
  static std::unique_ptr<SequenceAnimation> LoadAnimation(std::string_view filename,
                                                          std::shared_ptr<engine::Material> material,
                                                          bool isFloor);
  // Loads every layer again from `filenames` (no material, no floor flag), making a missing
  // layer's clip set; layerSprites is emptied first.
  void LoadAnimation();
  std::unique_ptr<Avarta> clone() const;

  float angle() const { return angle_; }
  void setAngle(float a);

  void setdirection(float angle, int layer);
  bool checkCurrentVisibleDirection(Direction dir) const;
  static Direction getDirection4(float angle);
  static Direction getDirection8(float angle);  // None for the up sector

  void setScaleX(float scale) override;
  void setScaleY(float scale) override;
  void setPosition(engine::Vector3 p) override;
  void setRotation(engine::Quaternion r, int layer) override;
  void setDirection(Direction direction) override;
  Direction getDirection() const override;
  void setAnimations(int length) override;
  // The material is not passed on from here: the cache path gives it as a shared material.
  void loadAnimations(int layer, std::string_view filename, const engine::Material* material,
                      bool isFloor) override;
  void setRenderLayer(int layer, int renderlayer) override;
  void setClipname(std::string_view name) override;
  void setTime(float time) override;
  void setTime(int layer, float time) override;
  void addDelta(float delta) override;
  bool SampleAnimation(const ActorColors& colorsParam) override;
  float getTime(int layer) const override;
  bool clipEnded() const override { return isEnd; }
  // The form's own argument-less sample: nothing to draw.
  virtual bool SampleAnimation() { return true; }

 private:
  SequenceAnimation* layerAt(int layer) const;
  float angle_ = 0.0f;
};

// An angle brought into [0, 360).
float WrapDegrees(float angle);
