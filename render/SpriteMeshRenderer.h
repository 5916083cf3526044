#pragma once
// The frame's sprite batches: every sprite placement of the frame becomes one instance in the
// batch of its sprite mesh; each batch is drawn with one instanced call after the update.
//
// In order, every frame (the application's frame driver does this):
//   SpriteMeshRenderer::init();                       // once at start-up (and in each test)
//   SpriteMeshRenderer::Clear();                      // first thing in the frame
//   SpriteMeshRenderer::insertSpriteData(data, {x, y, z, flip}, {tx, ty}, angle, sx, sy, factor, colors);
//   SpriteMeshRenderer::Render();                     // after the update: queues the draws
//   SpriteMeshRenderer::setIsCleared(false);          // inserts are ignored until the next Clear
//
// World batches draw on the layer "Default", UI batches on "PlayerOverDraw"; every camera
// whose culling mask holds the layer draws them. A batch draws at most 1,023 instances; the
// rest of that frame are dropped and counted in droppedInstances().
//
// The state is static (one collector for the run) but lives in a slot that init() makes anew,
// so a test starts clean by calling init().

#include <array>
#include <cstdint>
#include <map>

#include "engine/render/Camera.h"
#include "render/SpriteRenderBuf.h"

class SpriteMeshRenderer {
 public:
  using BatchMap = std::map<uint64_t, SpriteRenderBuf>;  // by mesh identity

  static void init();
  // isCleared = true; empties every world batch, then every UI batch (their storage is kept for
  // the next frames, so a steady frame allocates nothing).
  static void Clear();
  static void insertSpriteData(const SpriteData& spr, engine::Vector4 position, engine::Vector2 translate,
                               float angle, float scaleX, float scaleY, float factor,
                               const std::array<float, 8>& colorsParam);
  static void insertSpriteDataUI(const SpriteData& spr, engine::Vector4 position, engine::Vector2 translate,
                                 float angle, float scaleX, float scaleY, float factor,
                                 const std::array<float, 8>& colorsParam);
  // World batches on layer index 0, then UI batches on layer index 1.
  static void Render();
  // Both sets on layer index 0; the camera does not restrict the draws.
  static void Render(engine::Camera* camera);

  static bool isCleared();
  static void setIsCleared(bool cleared);

  // Instances dropped by full batches since the last Clear (a debug counter).
  static int droppedInstances();
  // The batches of this frame; empty before init.
  static const BatchMap& renderLst();
  static const BatchMap& renderUILst();
  // The render layers looked up at init: [0] "Default", [1] "PlayerOverDraw", [2] "UI".
  static std::array<int, 3> layers();

  // Drops the state (tests); calls before the next init do nothing.
  static void Reset();
};
