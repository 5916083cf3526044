/*
 * Holds one program-wide pair of renderers, static and dynamic, behind free-standing calls. Both
 * are drawn by Render, while inserting, moving, removing, recolouring and clearing go to the
 * static one alone. init must come first: before it, and after Reset, the accessors return null,
 * the inserts return nullopt and the other calls do nothing.
 */
#include "render/RenderFactory.h"

#include <memory>

namespace {

struct FactoryState {
  std::unique_ptr<Ka7VelRenderer> staticRenderer;
  std::unique_ptr<Ka7VelRenderer> dynamicRenderer;
};

std::unique_ptr<FactoryState>& slot() {
  // Made on first use, so it does not depend on the order in which files set up their globals.
  static std::unique_ptr<FactoryState> state;
  return state;
}

}  // namespace

void RenderFactory::init() {
  auto s = std::make_unique<FactoryState>();
  s->staticRenderer = std::make_unique<Ka7VelRenderer>();
  s->dynamicRenderer = std::make_unique<Ka7VelRenderer>();
  // The new pair is complete before it replaces the old one, which is destroyed here; pointers
  // taken from the accessors earlier then dangle.
  slot() = std::move(s);
}

void RenderFactory::Render() {
  // init makes both renderers together, so one test covers the dynamic one as well.
  if (!staticRenderer()) return;
  staticRenderer()->Render();
  dynamicRenderer()->Render();
}

void RenderFactory::Render(engine::Camera* camera) {
  if (!staticRenderer()) return;
  staticRenderer()->Render(camera);
  dynamicRenderer()->Render(camera);
}

Ka7VelRenderer* RenderFactory::staticRenderer() { return slot() ? slot()->staticRenderer.get() : nullptr; }

Ka7VelRenderer* RenderFactory::dynamicRenderer() { return slot() ? slot()->dynamicRenderer.get() : nullptr; }

void RenderFactory::Clear() {
  if (Ka7VelRenderer* r = staticRenderer()) r->Clear();
}

std::optional<std::vector<int>> RenderFactory::insertMesh(const MeshData* mesh, engine::Vector3 position) {
  Ka7VelRenderer* r = staticRenderer();
  return r ? r->insertMesh(mesh, position) : std::nullopt;
}

std::optional<std::vector<int>> RenderFactory::insertMesh(const MeshData* mesh, engine::Vector3 position,
                                                          engine::Color color) {
  Ka7VelRenderer* r = staticRenderer();
  return r ? r->insertMesh(mesh, position, color) : std::nullopt;
}

void RenderFactory::changePosition(const MeshData* mesh, std::span<const int> MeshInsertLst,
                                   engine::Vector3 position) {
  if (Ka7VelRenderer* r = staticRenderer()) r->changePosition(mesh, MeshInsertLst, position);
}

void RenderFactory::removeMesh(const MeshData* mesh, std::span<const int> MeshInsertLst) {
  if (Ka7VelRenderer* r = staticRenderer()) r->removeMesh(mesh, MeshInsertLst);
}

void RenderFactory::changeColor(const MeshData* mesh, engine::Color color) {
  if (Ka7VelRenderer* r = staticRenderer()) r->changeColor(mesh, color);
}

// Destroys both renderers; a later init starts again with an empty-handed new pair.
void RenderFactory::Reset() { slot().reset(); }
