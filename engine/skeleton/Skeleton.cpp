/*
 * Holds the pose of one skeleton and turns its local bone values into world matrices. Bones and
 * slots are built in data order, so an index from the data also indexes the vectors here.
 * Attachments shown by name go through ShowSkinAttachment, which marks the slot as skin-driven so
 * that a later SetSkin can look the name up again. After a change to local values, world values
 * are stale until UpdateWorldTransform runs.
 */
#include "engine/skeleton/Skeleton.h"

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"

namespace engine {

void Bone::SetToSetupPose() {
  x = data_->x;
  y = data_->y;
  rotation = data_->rotation;
  scaleX = data_->scaleX;
  scaleY = data_->scaleY;
}

float Bone::worldRotationX() const { return Mathf::Atan2(c, a) * Mathf::Rad2Deg; }
float Bone::worldRotationY() const { return Mathf::Atan2(d, b) * Mathf::Rad2Deg; }

// Each Bone and Slot keeps a pointer into the data, so the shared pointer in data_ has to live as
// long as they do.
Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  bones_.reserve(data_->bones.size());
  for (const BoneData& b : data_->bones) bones_.emplace_back(b);
  slots_.reserve(data_->slots.size());
  for (const SlotData& s : data_->slots) {
    slots_.emplace_back(s);
    drawOrder_.push_back(s.index);
  }
  // The skin must be in place before the slots are reset, because their setup attachments are
  // looked up through it.
  skin_ = data_->defaultSkin();
  SetSlotsToSetupPose();
  UpdateWorldTransform();
}

Bone* Skeleton::FindBone(std::string_view name) {
  int i = data_->findBone(name);
  return i < 0 ? nullptr : &bones_[i];
}

Slot* Skeleton::FindSlot(std::string_view name) {
  int i = data_->findSlot(name);
  return i < 0 ? nullptr : &slots_[i];
}

std::shared_ptr<const RegionAttachment> Skeleton::GetAttachment(int slotIndex, std::string_view name) const {
  if (name.empty()) return nullptr;
  if (skin_)
    if (auto a = skin_->GetAttachment(slotIndex, name)) return a;
  if (auto def = data_->defaultSkin(); def && def != skin_) return def->GetAttachment(slotIndex, name);
  return nullptr;
}

void Skeleton::ShowSkinAttachment(int slotIndex, std::string_view attachmentName) {
  Slot& slot = slots_[slotIndex];
  // A name that no skin knows empties the slot. The flag is still set, so the next SetSkin tries
  // the slot's setup attachment.
  slot.attachment_ = GetAttachment(slotIndex, attachmentName);
  slot.fromSkin_ = true;
}

bool Skeleton::SetAttachment(std::string_view slotName, std::string_view attachmentName) {
  int i = data_->findSlot(slotName);
  if (i < 0) return false;
  // An unknown name is refused before the slot is touched, while an empty one passes and clears
  // it.
  if (!attachmentName.empty() && !GetAttachment(i, attachmentName)) return false;
  ShowSkinAttachment(i, attachmentName);
  return true;
}

void Skeleton::SetSkin(std::shared_ptr<const Skin> skin) {
  skin_ = std::move(skin);
  for (Slot& slot : slots_) {
    // A slot last set by code is left alone here, even when code cleared it to null.
    if (!slot.fromSkin_ || !slot.attachment_) {
      // An empty slot takes its setup attachment from the new skin, if it has one.
      if (slot.fromSkin_) ShowSkinAttachment(slot.data().index, slot.data().attachmentName);
      continue;
    }
    std::string name = slot.attachment_->name;
    ShowSkinAttachment(slot.data().index, name);
  }
}

bool Skeleton::SetSkin(std::string_view name) {
  auto skin = data_->findSkin(name);
  if (!skin) {
    log::warning("skeleton \"", data_->name, "\": no skin \"", name, "\"");
    return false;
  }
  SetSkin(std::move(skin));
  return true;
}

void Skeleton::SetToSetupPose() {
  SetBonesToSetupPose();
  SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
  for (Bone& b : bones_) b.SetToSetupPose();
}

void Skeleton::SetSlotAttachmentToSetup(int slotIndex) {
  ShowSkinAttachment(slotIndex, slots_[slotIndex].data().attachmentName);
}

void Skeleton::SetSlotsToSetupPose() {
  drawOrder_.clear();
  for (Slot& s : slots_) {
    s.color = s.data().color;
    SetSlotAttachmentToSetup(s.data().index);
    drawOrder_.push_back(s.data().index);
  }
}

void Skeleton::UpdateWorldTransform() {
  // A parent's world values must be final before a child reads them, otherwise the child would
  // follow the parent's previous pose.
  for (Bone& bone : bones_) {
    const float r = bone.rotation * Mathf::Deg2Rad;
    const float cs = Mathf::Cos(r), sn = Mathf::Sin(r);
    // Local 2x2: columns are the bone's scaled x and y axes.
    const float la = cs * bone.scaleX, lb = -sn * bone.scaleY;
    const float lc = sn * bone.scaleX, ld = cs * bone.scaleY;
    // A root bone takes the skeleton's own scale and position as its parent, so a negative scaleX
    // mirrors the whole figure.
    float pa = scaleX, pb = 0.0f, pc = 0.0f, pd = scaleY, px = x, py = y;
    if (bone.parent() >= 0) {
      const Bone& p = bones_[bone.parent()];
      pa = p.a;
      pb = p.b;
      pc = p.c;
      pd = p.d;
      px = p.worldX;
      py = p.worldY;
    }
    // Example: a parent at (1, 0) turned by 90 degrees has a = 0, b = -1, c = 1, d = 0, so a child
    // at local (2, 0) lands at (1, 2).
    bone.worldX = pa * bone.x + pb * bone.y + px;
    bone.worldY = pc * bone.x + pd * bone.y + py;
    bone.a = pa * la + pb * lc;
    bone.b = pa * lb + pb * ld;
    bone.c = pc * la + pd * lc;
    bone.d = pc * lb + pd * ld;
  }
}

}  // namespace engine
