/*
 * Draws one actor as a skeleton on a scene object that it creates and reaches through handles.
 * loadAnimations builds the object and has to come before calls that need a skeleton; after that,
 * addDelta stores a time step and SampleAnimation applies colours and facing and advances by that
 * step. The skeleton, its state and its bones are looked up through skeletonAnimation, which gives
 * nullptr until a skeleton is loaded, and callers test for that. Release detaches the event
 * listener and destroys the object, and the destructor runs it too.
 */
#include "render/SpineAnimator.h"

#include <cmath>

#include "core/tables/SpriteSheet.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Texture.h"
#include "engine/skeleton/SkeletonData.h"

SpineAnimator::SpineAnimator(engine::Engine& engine) : engine_(&engine) {}

SpineAnimator::~SpineAnimator() { Release(); }

engine::SkeletonAnimation* SpineAnimator::skeletonAnimation() const {
  // Two things can be missing: the component may be gone, or it was added for a file that did not
  // load and was never initialized.
  engine::SkeletonAnimation* a = anim_.get();
  return a && a->valid() ? a : nullptr;
}

engine::Skeleton* SpineAnimator::skeleton() const {
  engine::SkeletonAnimation* a = skeletonAnimation();
  return a ? a->skeleton() : nullptr;
}

engine::AnimationState* SpineAnimator::state() const {
  engine::SkeletonAnimation* a = skeletonAnimation();
  return a ? a->state() : nullptr;
}

engine::Bone* SpineAnimator::FindBone(std::string_view name) const {
  engine::Skeleton* s = skeleton();
  return s ? s->FindBone(name) : nullptr;
}

void SpineAnimator::setScale(float x, float y) {
  scaleX = x;
  scaleY = y;
  // The sign of x does not last: SampleAnimation keeps its size and takes the sign from
  // currentdirection.
  if (engine::GameObject* go = object_.get()) go->transform()->localScale = {x, VerticalStretch * y, 1.0f};
}

void SpineAnimator::setPosition(engine::Vector3 p) {
  position = p;
  if (engine::GameObject* go = object_.get()) go->transform()->setPosition(p);
}

void SpineAnimator::setRotation(engine::Quaternion r, int) {
  rotation = r;
  if (engine::GameObject* go = object_.get()) go->transform()->setRotation(r);
}

void SpineAnimator::loadAnimations(int, std::string_view filename, const engine::Material*, bool) {
  std::shared_ptr<const engine::SkeletonData> data = engine_->resources.load<engine::SkeletonData>(filename);
  engine::log::info("Load:", filename);
  if (!data) engine::log::error("SpineAnimator: no skeleton at ", filename, "; the actor is not drawn");
  // Has to run while anim_ still refers to the old component, since state() goes through it.
  if (engine::AnimationState* st = state()) st->RemoveListener(stateListener_);
  if (engine::GameObject* old = object_.get()) old->scene().Destroy(old);

  // Made even when the data is missing, so position, scale and activation still have an object to
  // act on.
  engine::GameObject* go = engine_->scene.CreateObject(std::string(filename));
  object_ = engine::Handle<engine::GameObject>(go);
  auto* anim = go->AddComponent<engine::SkeletonAnimation>();
  anim_ = engine::Handle<engine::SkeletonAnimation>(anim);
  // Time moves through Advance in SampleAnimation, so the component must not also update by
  // itself.
  anim->updateMode = engine::SkeletonAnimation::UpdateMode::Manual;
  anim->meshSettings.normalsAndTangents = true;
  anim->meshSettings.zSpacing = -0.001f;
  if (data) {
    anim->Initialize(data);
    anim->state()->SetAnimation(0, "idle", true);
    // The listener captures this, so it has to be removed before this renderer goes; Release does
    // that.
    stateListener_ = anim->state()->AddListener([this](const engine::StateEvent& e) {
      if (e.type != engine::StateEvent::Type::Event || !onEvent_) return;
      // A copy: the listener may free this renderer, and with it onEvent_.
      EventListener listener = onEvent_;
      listener(e.name());
    });
  }
  // A new object starts from these defaults, so setScale, setPosition and setRotation belong after
  // the load.
  go->transform()->localScale = {1.0f, VerticalStretch, 1.0f};
  go->transform()->localRotation = engine::Quaternion::identity();
  // A fresh block drops colours from an earlier load. SampleAnimation later adds its colours to
  // this same block, which keeps _Cull with them.
  mpb_ = engine::MaterialPropertyBlock();
  mpb_.SetFloat("_Cull", static_cast<float>(engine::CullMode::Off));  // facing left is a negative x scale
  if (engine::MeshRenderer* r = anim->meshRenderer()) r->SetPropertyBlock(mpb_);
}

void SpineAnimator::setClipname(std::string_view name) {
  clipname = name;
  engine::AnimationState* st = state();
  if (!st) return;
  // A clip of the same name that has finished passes the test below and starts again from the
  // beginning.
  const engine::TrackEntry* e = st->current(0);
  if (e && e->clipName() == name && !e->isComplete()) return;  // an action running is not restarted
  // An unknown name leaves the current clip running, although clipname already holds the new name.
  if (!skeleton()->data()->findAnimation(name)) return;
  st->SetAnimation(0, name, false);
  engine::log::info("Anim:", name);
  time = 0.0f;
}

void SpineAnimator::addDelta(float delta) {
  // Replaced, not summed, while time adds up: call this once for each SampleAnimation.
  currentDelta = delta;
  time += delta;
}

bool SpineAnimator::SampleAnimation(const ActorColors& c) {
  engine::SkeletonAnimation* anim = skeletonAnimation();
  if (!anim) return false;
  // The array holds two RGBA colours, the tint in 0 to 3 and the overlay in 4 to 7.
  mpb_.SetColor("_Color", engine::Color(c[0], c[1], c[2], c[3]));
  mpb_.SetColor("_OverLayColor", engine::Color(c[4], c[5], c[6], c[7]));
  if (engine::MeshRenderer* r = anim->meshRenderer()) r->SetPropertyBlock(mpb_);
  engine::Transform* t = object_->transform();
  // The size without its sign, so an actor facing left does not flip back on the next frame: -1.2
  // becomes 1.2 and then -1.2 again.
  const float x = std::fabs(t->localScale.x);
  t->localScale = {currentdirection == Direction::L ? -x : x, t->localScale.y, 1.0f};
  const float delta = currentDelta;
  // Cleared before Advance, after which no member may be touched. A second sample without a new
  // addDelta then advances by 0.
  currentDelta = 0.0f;
  // Last: its event listeners may release this renderer and its actor.
  anim->Advance(delta);
  // The result never signals the end of a clip here; isEnd does.
  return false;
}

engine::Transform* SpineAnimator::GetTransform() {
  engine::GameObject* go = object_.get();
  return go ? go->transform() : nullptr;
}

void SpineAnimator::Release() {
  // The object outlives this renderer until the frame's end: it must not call back.
  if (engine::AnimationState* st = state()) st->RemoveListener(stateListener_);
  // Marked now, freed at the end of the frame: code running on it finishes safely.
  if (engine::GameObject* go = object_.get()) go->scene().Destroy(go);
  // Emptied so that a second call, such as the destructor's after an explicit Release, finds
  // nothing to do.
  object_ = nullptr;
  anim_ = nullptr;
}

void SpineAnimator::setClipLayer(std::string_view name, int layer, bool loop) {
  engine::AnimationState* st = state();
  if (!st) return;
  if (name.empty()) {
    st->ClearTrack(layer);
    return;
  }
  // Unlike setClipname, this does not check whether the clip is already running, and the clock
  // restarts only when the track accepts the name.
  if (st->SetAnimation(layer, name, loop)) time = 0.0f;
}

bool SpineAnimator::isEnd(int layer) const {
  engine::AnimationState* st = state();
  // With no skeleton the clip counts as ended, so code waiting for the end does not wait forever.
  return !st || st->isComplete(layer);
}

std::string SpineAnimator::getClipName(int layer) const {
  engine::AnimationState* st = state();
  return st ? std::string(st->clipName(layer)) : std::string();
}

std::shared_ptr<engine::Skin> SpineAnimator::GetSkin(const std::vector<std::string>& skinnames) const {
  auto skin = std::make_shared<engine::Skin>("newSkin");
  engine::Skeleton* s = skeleton();
  // The caller gets an empty skin, not nullptr, when there is no skeleton.
  if (!s) return skin;
  // The default skin goes in first, then the named ones in the order given; names that are not
  // found are skipped.
  if (auto d = s->data()->defaultSkin()) skin->AddSkin(*d);
  for (const std::string& name : skinnames)
    if (auto named = s->data()->findSkin(name)) skin->AddSkin(*named);
  return skin;
}

void SpineAnimator::SetSkin(std::shared_ptr<const engine::Skin> skin) {
  if (engine::Skeleton* s = skeleton()) s->SetSkin(std::move(skin));
}

void SpineAnimator::Active(bool active) {
  if (engine::GameObject* go = object_.get()) go->SetActive(active);
}

bool SpineAnimator::setRegionAttachment(std::string_view slot,
                                        std::shared_ptr<const engine::RegionAttachment> attachment) {
  engine::Skeleton* s = skeleton();
  engine::Slot* target = s ? s->FindSlot(slot) : nullptr;
  if (!target) return false;
  target->setAttachment(std::move(attachment));
  return true;
}

bool SpineAnimator::setSlotSprite(std::string_view slot, const SpriteInfo& sprite,
                                  std::string_view material) {
  engine::Skeleton* s = skeleton();
  engine::Slot* target = s ? s->FindSlot(slot) : nullptr;
  if (!target) return false;
  // One material is kept for each material name and shared by the slots that use it. The sheet is
  // read only the first time, so sprites passed under one name must come from the same sheet:
  // their UVs are divided by the kept sheet's size.
  auto found = slotMaterials_.find(material);
  if (found == slotMaterials_.end()) {
    std::shared_ptr<engine::Texture2D> sheet = engine::LoadTexture(engine_->resources, sprite.sheet);
    const std::shared_ptr<engine::Material>& own = s->data()->material;
    // The sizes are divisors further down, so zero is refused. Nothing is stored on failure, and
    // the next call tries again.
    if (!sheet || !own || sheet->width() <= 0 || sheet->height() <= 0) {
      engine::log::error("SpineAnimator: no usable ",
                         own ? "sheet image " + sprite.sheet : "skeleton material", " for sprite ",
                         sprite.name, "; slot ", slot, " keeps its attachment");
      return false;
    }
    // A clone, because setting the sheet on the skeleton's own material would change the parts
    // drawn with it.
    std::shared_ptr<engine::Material> copy = own->Clone();
    copy->name = material;
    copy->SetTexture("_BaseMap", sheet);
    found =
        slotMaterials_.emplace(std::string(material), SlotMaterial{std::move(copy), std::move(sheet)}).first;
  }
  const SlotMaterial& m = found->second;
  const float w = static_cast<float>(m.sheet->width());
  const float h = static_cast<float>(m.sheet->height());
  engine::AtlasRegion region;
  region.name = sprite.name;
  region.texture = m.sheet;
  // On a 200 by 100 sheet, a rect at (50,25) of 100 by 50 gives uvMin (0.25,0.25) and uvMax
  // (0.75,0.75).
  region.uvMin = {sprite.rect.x / w, sprite.rect.y / h};
  region.uvMax = {(sprite.rect.x + sprite.rect.width) / w, (sprite.rect.y + sprite.rect.height) / h};
  region.width = sprite.rect.width;
  region.height = sprite.rect.height;
  region.pivot = sprite.pivot;
  auto attachment =
      engine::RegionAttachment::FromRegion(sprite.name, region, sprite.pixelsPerUnit, m.material);
  // The new picture sits where the slot's attachment sat, so a weapon stays in the hand.
  if (const std::shared_ptr<const engine::RegionAttachment>& old = target->attachment()) {
    // Only place and rotation carry over; the size comes from the new sprite. A slot that was
    // empty leaves the attachment as FromRegion made it.
    attachment->x = old->x;
    attachment->y = old->y;
    attachment->rotation = old->rotation;
  }
  target->setAttachment(std::move(attachment));
  return true;
}
