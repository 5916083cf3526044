#pragma once
// One posed instance of a SkeletonData: bones with local and world values, slots with their
// current attachment and colour, the draw order and the skin.
//
//   Skeleton skeleton(data);                       // setup pose, "default" skin
//   Bone* control = skeleton.FindBone("control");
//   control->x = 1.5f;                             // code-driven: kept unless a clip keys it
//   state.Apply(skeleton);                         // AnimationState writes the clips' pose
//   skeleton.UpdateWorldTransform();               // then read world values
//   Vector2 hand = skeleton.FindBone("hand")->worldPosition();
//
// World values are in the skeleton's space (the owning object's local space), y up.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

class Bone {
 public:
  explicit Bone(const BoneData& data) : data_(&data) { SetToSetupPose(); }

  const BoneData& data() const { return *data_; }
  int parent() const { return data_->parent; }

  // Local values, relative to the parent bone.
  float x = 0.0f, y = 0.0f, rotation = 0.0f, scaleX = 1.0f, scaleY = 1.0f;
  void SetToSetupPose();

  // World values, valid after Skeleton::UpdateWorldTransform: a 2x2 matrix and a position.
  float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, worldX = 0.0f, worldY = 0.0f;
  Vector2 worldPosition() const { return {worldX, worldY}; }
  // Degrees of the bone's x axis (and y axis, minus 90) in skeleton space.
  float worldRotationX() const;
  float worldRotationY() const;
  Vector2 LocalToWorld(Vector2 local) const {
    return {a * local.x + b * local.y + worldX, c * local.x + d * local.y + worldY};
  }

 private:
  const BoneData* data_;
};

class Slot {
 public:
  explicit Slot(const SlotData& data) : color(data.color), data_(&data) {}

  const SlotData& data() const { return *data_; }
  const std::shared_ptr<const RegionAttachment>& attachment() const { return attachment_; }
  // Code-set attachments (a weapon made from a sprite) stay through skin changes; null clears.
  void setAttachment(std::shared_ptr<const RegionAttachment> a) {
    attachment_ = std::move(a);
    fromSkin_ = false;
  }

  Color color;

 private:
  friend class Skeleton;
  const SlotData* data_;
  std::shared_ptr<const RegionAttachment> attachment_;
  bool fromSkin_ = true;
};

class Skeleton {
 public:
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);

  const std::shared_ptr<const SkeletonData>& data() const { return data_; }
  std::vector<Bone>& bones() { return bones_; }
  const std::vector<Bone>& bones() const { return bones_; }
  std::vector<Slot>& slots() { return slots_; }
  const std::vector<Slot>& slots() const { return slots_; }
  // Slot indices, back to front.
  std::vector<int>& drawOrder() { return drawOrder_; }
  const std::vector<int>& drawOrder() const { return drawOrder_; }

  Bone* FindBone(std::string_view name);
  Slot* FindSlot(std::string_view name);

  // Puts a skin on. A slot showing a skin attachment keeps its name, looked up again in the
  // new skin and then in "default" (empty when neither has it); an empty slot takes its setup
  // attachment the same way; code-set attachments stay.
  void SetSkin(std::shared_ptr<const Skin> skin);
  // False (logged) when the data has no skin of that name; nothing changes then.
  bool SetSkin(std::string_view name);
  const std::shared_ptr<const Skin>& skin() const { return skin_; }

  // The attachment of that name for a slot: the skin's, else the default skin's; null otherwise.
  std::shared_ptr<const RegionAttachment> GetAttachment(int slotIndex, std::string_view name) const;
  // Shows the named attachment of the skins on a slot (an empty name clears it); false when absent.
  bool SetAttachment(std::string_view slotName, std::string_view attachmentName);
  // Shows a skin attachment by name on a slot index, as clips do (an empty name clears it).
  void ShowSkinAttachment(int slotIndex, std::string_view attachmentName);

  void SetToSetupPose();
  void SetBonesToSetupPose();
  void SetSlotsToSetupPose();
  // Resets one slot's attachment to its setup name through the skins.
  void SetSlotAttachmentToSetup(int slotIndex);

  // Root placement and tint.
  float x = 0.0f, y = 0.0f, scaleX = 1.0f, scaleY = 1.0f;
  Color color = Color::white();

  // Parents before children, as the data lists them.
  void UpdateWorldTransform();

 private:
  std::shared_ptr<const SkeletonData> data_;
  std::vector<Bone> bones_;
  std::vector<Slot> slots_;
  std::vector<int> drawOrder_;
  std::shared_ptr<const Skin> skin_;
};

}  // namespace engine
