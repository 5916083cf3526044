#pragma once
// The two instanced mesh renderers of the run: copies kept across frames, and copies of the
// current frame only.
//
// In order (the application's frame driver does this):
//   RenderFactory::init();                                  // once at start-up (and in each test)
//   RenderFactory::dynamicRenderer()->Clear();              // first thing in every frame
//   RenderFactory::dynamicRenderer()->drawMesh(&barricade, position);     // stage objects, in update
//   RenderFactory::Render();                                // after the update: static, then dynamic
//
// Clear, insertMesh, changePosition, removeMesh and changeColor here act on the static
// renderer. The state lives in a slot that init() makes anew, so a test starts clean.

#include <span>

#include "render/Ka7VelRenderer.h"

class RenderFactory {
 public:
  static void init();
  // Static renderer, then dynamic renderer; nothing before init.
  static void Render();
  static void Render(engine::Camera* camera);

  // nullptr before init.
  static Ka7VelRenderer* staticRenderer();
  static Ka7VelRenderer* dynamicRenderer();

  static void Clear();
  static std::optional<std::vector<int>> insertMesh(const MeshData* mesh, engine::Vector3 position);
  static std::optional<std::vector<int>> insertMesh(const MeshData* mesh, engine::Vector3 position,
                                                    engine::Color color);
  static void changePosition(const MeshData* mesh, std::span<const int> MeshInsertLst,
                             engine::Vector3 position);
  static void removeMesh(const MeshData* mesh, std::span<const int> MeshInsertLst);
  static void changeColor(const MeshData* mesh, engine::Color color);

  // Drops both renderers (tests).
  static void Reset();
};
