#pragma once
// Draws a mesh with one material per submesh.
//
//   auto* r = go->AddComponent<MeshRenderer>();
//   r->mesh = mesh;
//   r->materials = {shared};          // shared by reference with every other user
//   MaterialPropertyBlock block; block.SetColor("_Color", Color::red());
//   r->SetPropertyBlock(block);       // this renderer only; the material is untouched
//   r->castShadows = true; r->receiveShadows = false;
//
// The object's layer selects the cameras that see it; sorting layer and order decide the
// draw order of transparent renderers before distance does.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  ENGINE_CLONEABLE(MeshRenderer)
  MeshRenderer() : Component(RenderRole::MeshRenderer) {}

  std::shared_ptr<Mesh> mesh;
  std::vector<std::shared_ptr<Material>> materials;
  bool castShadows = true;
  bool receiveShadows = true;
  int sortingLayer = 0;
  int sortingOrder = 0;

  std::shared_ptr<Material> sharedMaterial() const { return materials.empty() ? nullptr : materials[0]; }
  void setSharedMaterial(std::shared_ptr<Material> m) { materials.assign(1, std::move(m)); }

  void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
  void ClearPropertyBlock() { block_.Clear(); }
  const MaterialPropertyBlock& propertyBlock() const { return block_; }
  bool hasPropertyBlock() const { return !block_.isEmpty(); }

  // The mesh bounds carried into world space (the box around the moved box).
  Bounds worldBounds() const;

 protected:
  bool wantsFrameCalls() const override { return false; }

 private:
  MaterialPropertyBlock block_;
};

}  // namespace engine
