/*
 * Advances a clock, samples the clip layers at that time and turns placements into changes on
 * child mesh renderers. Loading comes first, since it fills the layers and hands them this
 * component. Sampling and placement share the map of children by key, and a child's enabled flag
 * is their only record of use: sampling hides them all, and a placement takes a hidden one by
 * showing it.
 */
#include "render/AvartaBehavior.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderAssets.h"
#include "render/BatchTarget.h"
#include "render/SpriteMeshes.h"
#include "render/SpritesPool.h"

namespace {

constexpr std::pair<std::string_view, Direction> DirectionNames[] = {
    {"None", Direction::None}, {"D", Direction::D},   {"RD", Direction::RD}, {"R", Direction::R},
    {"UR", Direction::UR},     {"U", Direction::U},   {"LU", Direction::LU}, {"L", Direction::L},
    {"LD", Direction::LD},
};

// Every child leaves the hierarchy now and is destroyed at the end of the frame.
void DestroyChilds(engine::GameObject& go) {
  engine::Transform* t = go.transform();
  while (t->childCount() > 0) {
    engine::Transform* child = t->GetChild(0);
    engine::GameObject* object = child->gameObject();
    // Detaching is what lowers childCount and ends the loop; Destroy alone would leave the same
    // child at index 0 until the frame's end.
    child->SetParent(nullptr, false);
    go.scene().Destroy(object);
  }
}

// A renderer that is gone counts as not hidden, so a key found through this test has a live child
// behind it.
bool hidden(const engine::Handle<engine::MeshRenderer>& r) {
  const engine::MeshRenderer* m = r.get();
  return m && !m->enabled();
}

}  // namespace

void AvartaBehavior::Register(engine::ComponentRegistry& registry) { registry.add<AvartaBehavior>("AvartaBehavior"); }

AvartaBehavior::AvartaBehavior() : animations(Layers) {}

void AvartaBehavior::readFields(const engine::FieldReader& fields) {
  Component::readFields(fields);
  if (const auto* list = fields.json().contains("filenames") ? &fields.json()["filenames"] : nullptr) {
    if (!list->is_array()) {
      fields.bad("filenames", "a list of clip file names");
    } else {
      filenames.clear();
      // An entry that is not a string becomes an empty name rather than being dropped, so later
      // names keep their layer: ["a", 5, "b"] fills layers 0 and 2.
      for (const auto& name : *list) filenames.push_back(name.is_string() ? name.get<std::string>() : "");
    }
  }
  clipname = fields.text("clipname", clipname);
  currentdirection = fields.choice("currentdirection", DirectionNames, currentdirection);
  isPlay = fields.boolean("isPlay", isPlay);
}

// Layers are matched to names by index. An empty name leaves its layer as it was, clips of an
// earlier load included, and a name past the last layer is logged and skipped.
void AvartaBehavior::LoadAnimation() {
  layerSprites.clear();
  DestroyChilds(*gameObject());
  for (size_t i = 0; i < filenames.size(); ++i) {
    if (filenames[i].empty()) continue;
    if (i >= animations.size()) {
      engine::log::error("AvartaBehavior: no layer ", i, " for ", filenames[i], "; not loaded");
      continue;
    }
    if (!animations[i]) animations[i] = std::make_unique<SequenceAnimation>();
    animations[i]->renderer = engine::Handle<AvartaBehavior>(this);
    animations[i]->Load(filenames[i], nullptr, false);
  }
}

void AvartaBehavior::Update() {
  if (!isPlay || animations.empty() || !animations[0]) return;
  const float now = static_cast<float>(gameObject()->scene().clock().realtimeSinceStartup());
  time += now - prevTime;
  prevTime = now;
  SampleAnimation();
  const SequenceAnimation& first = *animations[0];
  // Dividing by FrameTime turns the length into a frame count, and rounding takes off the float
  // error before the count is put on the preview's rate: 12 frames restart once time is above 12 /
  // 15 = 0.8.
  const float frames = first.getlength(currentdirection, clipname) / SequenceAnimation::FrameTime;
  if (time > std::round(frames) / PreviewFrameRate) time = 0.0f;
}

bool AvartaBehavior::SampleAnimation() {
  // Without this step the children shown last frame would look taken to placeLayer, and sprites no
  // longer in the clip would stay visible.
  for (auto& [key, r] : layerSprites)
    if (engine::MeshRenderer* m = r.get()) m->setEnabled(false);
  bool ended = true;
  for (size_t i = 0; i < animations.size(); ++i) {
    SequenceAnimation* seq = animations[i].get();
    if (!seq) continue;
    seq->currentBasetLayer = static_cast<int>(i);
    // Each layer overwrites the result, so a short layer that has ended does not restart the clock
    // while a later one still runs.
    ended = seq->sampleanimation(time, currentdirection, clipname, {1, 1, 1, 1, 0, 0, 0, 0}, 0);
  }
  if (ended) time = 0.0f;
  return ended;
}

std::vector<std::string> AvartaBehavior::getAllClip() const {
  std::vector<std::string> out;
  if (animations.empty() || !animations[0] || !animations[0]->clips) return out;
  // A name usually recurs under several directions; the linear search keeps one entry for each
  // without disturbing the order.
  for (const auto& [direction, clips] : *animations[0]->clips)
    for (const auto& [name, frames] : clips)
      if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
  return out;
}

float AvartaBehavior::GetClipLength(std::string_view name) const {
  float length = 0.0f;
  bool found = false;
  for (const auto& seq : animations) {
    if (!seq || !seq->clips) continue;
    for (const auto& [direction, clips] : *seq->clips) {
      auto it = clips.find(name);
      if (it == clips.end()) continue;
      const float l = static_cast<float>(it->second.size()) / PreviewFrameRate;
      if (!found) {
        // Only this first value is cut, so an equal clip met later can still replace it: 10 frames
        // give 0.66 here, then 0.6667 from the next direction is greater and becomes the result. A
        // name found nowhere gives 0.
        length = std::floor(l * 100.0f) / 100.0f;
        found = true;
      } else if (l > length) {
        length = l;
      }
    }
  }
  return length;
}

// The map is sorted, so the lowest hidden key is returned.
int AvartaBehavior::getvisiblelayerObj() const {
  for (const auto& [key, r] : layerSprites)
    if (hidden(r)) return key;
  return -1;
}

std::shared_ptr<engine::Shader> AvartaBehavior::previewShader() {
  // The flag is set before the lookup, so a failure is remembered too: the error is logged once,
  // and a shader or engine that turns up later is not picked up by this component.
  if (!shaderLooked_) {
    shaderLooked_ = true;
    if (engine::Engine* eng = BatchTarget::engine()) shader_ = engine::LoadShader(eng->resources, "SpritePreview");
    if (!shader_) engine::log::error("AvartaBehavior: no shader SpritePreview; the preview draws nothing");
  }
  return shader_;
}

engine::MeshRenderer* AvartaBehavior::childFor(int key, int layer) {
  auto it = layerSprites.find(key);
  // An entry whose renderer has been destroyed counts as missing; a new child is made below and
  // its handle replaces the dead one.
  if (it != layerSprites.end() && it->second.get()) return it->second.get();
  engine::GameObject* child = gameObject()->scene().CreateObject("Layer-" + std::to_string(key), gameObject());
  child->transform()->localPosition = engine::Vector3::zero();
  child->transform()->localRotation = engine::Quaternion::identity();
  auto* r = child->AddComponent<engine::MeshRenderer>();
  r->setEnabled(false);  // hidden until the placement that made it shows it
  r->castShadows = r->receiveShadows = true;
  auto material = std::make_shared<engine::Material>(previewShader());
  // Each key step moves the depth by half and each layer step by one: key 3 on layer 0 gives -1.5,
  // key 2 on layer 1 gives -2. This material serves until a placement finds its sprite and sets
  // another.
  const float depth = static_cast<float>(key) * -0.5f - static_cast<float>(layer);
  material->SetFloat("_Factor", depth);
  material->SetFloat("_Unit", depth);
  r->setSharedMaterial(std::move(material));
  layerSprites[key] = engine::Handle<engine::MeshRenderer>(r);
  return r;
}

void AvartaBehavior::placeLayer(const ImgLayer& p, int currentBasetLayer, int layer) {
  // Different clip layers can meet on one key: placement layer 2 on base 1 and placement layer 3
  // on base 0 both give 3. The second to arrive takes the fallback below.
  int key = p.layer + currentBasetLayer;
  engine::MeshRenderer* child = childFor(key, layer);
  if (!child->enabled()) {
    child->setEnabled(true);
    if (key < 0) return;
  } else {
    // An earlier placement of this frame took it: the first hidden child serves instead.
    key = getvisiblelayerObj();
    if (key < 0) return;
    // The handle needs no null test, because the search accepts live renderers only.
    child = layerSprites[key].get();
    child->setEnabled(true);
  }
  const SpriteData* data = SpritesPool::FindSpriteData(p.spritehash);
  if (!data || !data->mesh) return;
  // Worked out from the final key, which the fallback may have changed: a placement for key 1
  // moved to the child of key 3 on layer 0 draws at -1.5, not -0.5.
  const float depth = static_cast<float>(key) * -0.5f - static_cast<float>(layer);
  engine::MaterialPropertyBlock block;
  block.SetTexture("_BaseMap", data->texture);
  block.SetFloat("_flip", p.flip);
  block.SetFloat("_Factor", depth);
  child->mesh = data->mesh;
  // The sprite's own material is the batches' and stays as it is: the child draws a copy
  // of it with the preview shader, culling by its flip.
  auto material = data->material ? std::make_shared<engine::Material>(*data->material)
                                 : std::make_shared<engine::Material>(previewShader());
  material->shader = previewShader();
  material->SetFloat("_Cull", p.flip);
  child->setSharedMaterial(std::move(material));
  child->SetPropertyBlock(block);
  // An x of 50 becomes 0.5, and y is negated so that larger values go down. All children keep z at
  // 0, so position does not order them.
  child->transform()->localPosition = {p.x * 0.01f, -(p.y * yunit), 0.0f};
}
