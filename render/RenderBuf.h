#pragma once
// One instanced mesh batch: every copy of one (mesh, submesh, material), one matrix per copy
// under a small slot id, drawn with one instanced call.
//
//   RenderBuf buf(mesh, material, 0, position);     // the first copy takes slot 0
//   int slot = buf.InsertPosition(other);           // the smallest free slot
//   buf.SetPosition(slot, moved);  buf.RemovePosition(slot);
//   buf.Render(renderer, mainCamera);               // nullptr camera: every camera
//
// A batch has no cap of its own: the renderer splits more than 1,023 copies into several draws.
//
// The colour form of a slot matrix is shader data, not a transform: column 1 holds the colour
// (alpha dropped) and column 3 the position; every other element is 0.

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/render/Renderer.h"

class RenderBuf {
 public:
  RenderBuf(std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material, int materialindex,
            engine::Vector3 position);
  RenderBuf(std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material, int materialindex,
            engine::Vector3 position, engine::Color color);

  // Adds a copy under the smallest slot id the batch does not hold, so freed ids come back.
  int InsertPosition(engine::Vector3 position);
  int InsertPosition(engine::Vector3 position, engine::Color color);
  // Moves the copy in the slot (adds it when the slot is free).
  void SetPosition(int slot, engine::Vector3 position);
  void RemovePosition(int slot);
  // Empties the batch; the slots' memory stays for the next copies (a batch refilled every
  // frame allocates nothing).
  void Release();
  // Empties it and adds the first copy again, as a new batch of the same mesh would start.
  void Restart(engine::Vector3 position);
  void Restart(engine::Vector3 position, engine::Color color);
  // Queues one instanced draw of every copy, in slot order: shadows cast, not received,
  // layer 0, only for `camera` (every camera when none).
  void Render(engine::Renderer& renderer, engine::Camera* camera);

  static engine::Matrix4x4 ColorSlotMatrix(engine::Vector3 position, engine::Color color);

  const std::shared_ptr<engine::Mesh>& mesh() const { return _mesh; }
  int materialIndex() const { return matindex; }
  const std::shared_ptr<engine::Material>& material() const { return _material; }
  const std::map<int, engine::Matrix4x4>& slots() const { return positions; }
  bool empty() const { return positions.empty(); }

 private:
  int freeSlot() const;
  void place(int slot, const engine::Matrix4x4& matrix);

  std::shared_ptr<engine::Mesh> _mesh;
  int matindex = 0;
  std::shared_ptr<engine::Material> _material;
  std::map<int, engine::Matrix4x4> positions;
  std::vector<std::map<int, engine::Matrix4x4>::node_type> spareSlots_;  // nodes of removed copies
  std::optional<engine::MaterialPropertyBlock> materialPropertyBlock;  // made empty at the first draw
  std::vector<engine::Matrix4x4> matrices_;                            // the slots in order, for the draw
};
