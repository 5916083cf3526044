#pragma once
// The skeletal actor renderer: one scene object carrying a SkeletonAnimation in manual update,
// advanced only when the actor samples it, by the delta of the frame before.
//
//   SpineAnimator r(engine);
//   r.loadAnimations(0, "Character/hero", nullptr, false);   // "idle" loops on track 0
//   r.setClipname("attack");                  // once on track 0; a running "attack" is kept
//   r.setClipLayer("spark", 1, true);          // an overlay; "" empties the track
//   r.SetSkin(r.GetSkin({"cannon01"}));        // "newSkin": default, then the named ones
//   r.setRegionAttachment("weapon", sword);    // a run-time attachment on a slot
//   r.setSlotSprite("weapon", *weaponSprites.find("weapon_revolver"), "weapon/weapons");
//   r.SampleAnimation(colors);                 // colours, mirroring, then the advance
//   r.addDelta(dt);
//   r.Release();                               // the object goes at the end of the frame
//
// Events are heard through `setEventListener` (named events only) or the state's own
// listeners (`state()->AddListener`). A listener may release the renderer's owner or the
// renderer itself: nothing runs after the advance.
// A missing skeleton file is logged; the object is still made (skill effects attach to its
// transform) and every skeletal operation does nothing.

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "render/ActorRenderer.h"

class SpineAnimator : public ActorRenderer {
 public:
  // `yunit` x 100: skeletons are stretched up for the slanted camera.
  static constexpr float VerticalStretch = 1.414213f;

  explicit SpineAnimator(engine::Engine& engine);
  ~SpineAnimator() override;

  Direction currentdirection = Direction::None;
  float currentDelta = 0.0f;
  float time = 0.0f;

  void setScale(float x, float y) override;
  void setPosition(engine::Vector3 p) override;
  void setRotation(engine::Quaternion r, int layer) override;
  void setDirection(Direction direction) override { currentdirection = direction; }
  Direction getDirection() const override { return currentdirection; }
  void loadAnimations(int layer, std::string_view filename, const engine::Material* material,
                      bool isFloor) override;
  void setClipname(std::string_view name) override;
  void addDelta(float delta) override;
  bool SampleAnimation(const ActorColors& colorsParam) override;
  float getTime(int /*layer*/) const override { return time; }
  engine::Transform* GetTransform() override;
  void Release() override;
  bool isSkeletal() const override { return true; }
  bool clipEnded() const override { return isEnd(0); }
  // The sprite as a run-time attachment on the slot, drawn with the skeleton's material over
  // the sprite's sheet (one copy per material name); false (logged) without skeleton, slot or
  // sheet image.
  bool setSlotSprite(std::string_view slot, const SpriteInfo& sprite, std::string_view material) override;

  void setClipLayer(std::string_view clipname, int layer, bool loop);
  // The interface's form (layer first), as skill scripts and the player call it.
  void setClipLayer(int layer, std::string_view clipname, bool loop) override { setClipLayer(clipname, layer, loop); }
  bool isEnd(int layer) const;
  bool trackEnded(int layer) const override { return isEnd(layer); }
  void setEventListener(EventListener listener) override { onEvent_ = std::move(listener); }
  std::string getClipName(int layer) const;
  std::shared_ptr<engine::Skin> GetSkin(const std::vector<std::string>& skinnames) const;
  void SetSkin(std::shared_ptr<const engine::Skin> skin);
  void Active(bool active);
  // Puts a run-time attachment on a slot (null clears it); false when the slot is absent.
  bool setRegionAttachment(std::string_view slot, std::shared_ptr<const engine::RegionAttachment> attachment);

  engine::GameObject* gameObject() const { return object_.get(); }
  // Null when the skeleton file was missing or the object has gone.
  engine::SkeletonAnimation* skeletonAnimation() const;
  engine::Skeleton* skeleton() const;
  engine::AnimationState* state() const;
  engine::Bone* FindBone(std::string_view name) const;
  const engine::MaterialPropertyBlock& mpb() const { return mpb_; }

 private:
  engine::Engine* engine_;
  engine::Handle<engine::GameObject> object_;
  engine::Handle<engine::SkeletonAnimation> anim_;
  engine::MaterialPropertyBlock mpb_;
  EventListener onEvent_;
  int stateListener_ = 0;  // on the state of the current object
  struct SlotMaterial {
    std::shared_ptr<engine::Material> material;
    std::shared_ptr<engine::Texture2D> sheet;
  };
  std::map<std::string, SlotMaterial, std::less<>> slotMaterials_;  // by material name
};
