/*
 * Turns a skeleton's JSON into the data its instances share, and answers lookups by name. load
 * fetches the atlas and material and passes them to FromJson, which reads bones, slots, events,
 * skins and animations in that order. A malformed section ends the read with a message and a null
 * result, while a skin entry that names an unknown slot or atlas region is logged and skipped.
 * Bones and slots sit in lists whose positions serve as indices; the other parts are kept by name.
 */
#include "engine/skeleton/SkeletonData.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/RenderAssets.h"

namespace engine {

namespace {

// Returns false so that a reader can report and stop in one statement. The message is dropped when
// the caller passed no string.
bool fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// A value of the wrong type counts as missing: "x": "5" gives the fallback, not an error.
float num(const Json& j, const char* key, float fallback) {
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

std::string str(const Json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A missing key means white, but a value of the wrong shape gives nullopt, which the callers turn
// into a failed load. [1, 0, 0] becomes opaque red, because alpha defaults to 1.
std::optional<Color> color(const Json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end()) return Color::white();
  if (it->is_string()) return Color::FromHtml(it->get<std::string>());
  if (it->is_array() && (it->size() == 3 || it->size() == 4)) {
    for (const Json& v : *it)
      if (!v.is_number()) return std::nullopt;
    const Json& a = *it;
    return Color(a[0].get<float>(), a[1].get<float>(), a[2].get<float>(),
                 a.size() == 4 ? a[3].get<float>() : 1.0f);
  }
  return std::nullopt;
}

}  // namespace

bool SkeletonData::ReadBones(const Json& json, std::string* error) {
  auto it = json.find("bones");
  // Bones are the one section that must be present and filled; the other readers accept a missing
  // key.
  if (it == json.end() || !it->is_array() || it->empty()) return fail(error, "no \"bones\" array");
  for (const Json& b : *it) {
    BoneData bone;
    bone.name = str(b, "name");
    if (bone.name.empty()) return fail(error, "a bone without a name");
    if (findBone(bone.name) >= 0) return fail(error, "bone \"" + bone.name + "\" listed twice");
    std::string parent = str(b, "parent");
    if (!parent.empty()) {
      // Parents first: world transforms are then one pass in list order, and cycles impossible.
      bone.parent = findBone(parent);
      if (bone.parent < 0)
        return fail(error, "bone \"" + bone.name + "\": parent \"" + parent + "\" not listed before it");
    }
    // Taken before the push, so the index equals the bone's position in the list. Skeleton relies
    // on this when it uses findBone's result to index its own bones.
    bone.index = static_cast<int>(bones.size());
    bone.x = num(b, "x", 0);
    bone.y = num(b, "y", 0);
    bone.rotation = num(b, "rotation", 0);
    bone.scaleX = num(b, "scaleX", 1);
    bone.scaleY = num(b, "scaleY", 1);
    bones.push_back(std::move(bone));
  }
  return true;
}

bool SkeletonData::ReadSlots(const Json& json, std::string* error) {
  auto it = json.find("slots");
  if (it == json.end()) return true;
  if (!it->is_array()) return fail(error, "\"slots\" is not an array");
  for (const Json& s : *it) {
    SlotData slot;
    slot.name = str(s, "name");
    if (slot.name.empty() || findSlot(slot.name) >= 0)
      return fail(error, "slot without a name, or listed twice");
    // Nameless bones were rejected earlier, so a missing "bone" key, which reads as an empty name,
    // ends at -1 just like an unknown one.
    slot.bone = findBone(str(s, "bone"));
    if (slot.bone < 0) return fail(error, "slot \"" + slot.name + "\": no bone \"" + str(s, "bone") + "\"");
    slot.attachmentName = str(s, "attachment");
    auto c = color(s, "color");
    if (!c) return fail(error, "slot \"" + slot.name + "\": bad colour");
    slot.color = *c;
    // List order is also the setup draw order: Skeleton fills its draw order from these indices,
    // so the first slot listed is furthest back.
    slot.index = static_cast<int>(slots.size());
    slots.push_back(std::move(slot));
  }
  return true;
}

bool SkeletonData::ReadSkins(const Json& json, std::string* error) {
  auto it = json.find("skins");
  if (it != json.end() && !it->is_object()) return fail(error, "\"skins\" is not an object");
  if (it != json.end()) {
    for (const auto& [skinName, slotsJson] : it->items()) {
      auto skin = std::make_shared<Skin>(skinName);
      if (!slotsJson.is_object()) return fail(error, "skin \"" + skinName + "\" is not an object");
      for (const auto& [slotName, attachments] : slotsJson.items()) {
        int slot = findSlot(slotName);
        if (slot < 0 || !attachments.is_object()) {
          log::warning("skeleton \"", name, "\": skin \"", skinName, "\" names no slot \"", slotName,
                       "\"; skipped");
          continue;
        }
        for (const auto& [attName, a] : attachments.items()) {
          if (!a.is_object()) return fail(error, "attachment \"" + attName + "\" is not an object");
          // An entry "blade": {} uses the region "blade". A "region" that is present but not a
          // string gives an empty name, not this fallback.
          std::string regionName = a.contains("region") ? str(a, "region") : attName;
          // Without an atlas this plain attachment is the one that is kept: one unit wide and high
          // unless the JSON gives a size.
          auto att = std::make_shared<RegionAttachment>();
          if (atlas) {
            const AtlasRegion* region = atlas->find(regionName);
            if (!region) {
              log::warning("skeleton \"", name, "\": atlas has no region \"", regionName,
                           "\"; attachment skipped");
              continue;
            }
            att = RegionAttachment::FromRegion(attName, *region, pixelsPerUnit, material);
          }
          // FromRegion has already set these two; they matter for the attachment made without an
          // atlas.
          att->name = attName;
          att->material = material;
          att->x = num(a, "x", 0);
          att->y = num(a, "y", 0);
          att->rotation = num(a, "rotation", 0);
          att->scaleX = num(a, "scaleX", 1);
          att->scaleY = num(a, "scaleY", 1);
          // The fallback is the size derived from the region. At 100 pixels per unit a region of
          // 200 by 100 pixels is 2 by 1 units, and "width": 3 replaces only the 2.
          att->width = num(a, "width", att->width);
          att->height = num(a, "height", att->height);
          // A pivot that is not a pair of numbers is ignored, and the one already in the
          // attachment stays.
          if (auto p = a.find("pivot");
              p != a.end() && p->is_array() && p->size() == 2 && (*p)[0].is_number() && (*p)[1].is_number())
            att->pivot = {(*p)[0].get<float>(), (*p)[1].get<float>()};
          auto c = color(a, "color");
          // Unlike an unknown region, a bad colour fails the whole skeleton.
          if (!c) return fail(error, "attachment \"" + attName + "\": bad colour");
          att->color = *c;
          skin->SetAttachment(slot, attName, std::move(att));
        }
      }
      skins_[skinName] = std::move(skin);
    }
  }
  // Lookups fall back to "default"; an empty one keeps that rule simple.
  if (!skins_.count("default")) skins_["default"] = std::make_shared<Skin>("default");
  return true;
}

bool SkeletonData::ReadEvents(const Json& json, std::string* error) {
  auto it = json.find("events");
  if (it == json.end()) return true;
  if (!it->is_object()) return fail(error, "\"events\" is not an object");
  for (const auto& [eventName, e] : it->items()) {
    EventData data;
    data.name = eventName;
    // An event whose value is not an object is still registered under its name, with the default
    // values of EventData.
    if (e.is_object()) {
      // contains has to come first, because operator[] on a const JSON object must not be given a
      // missing key. A number such as 1.5 is not an integer and gives 0.
      data.intValue = e.contains("int") && e["int"].is_number_integer() ? e["int"].get<int>() : 0;
      data.floatValue = num(e, "float", 0);
      data.stringValue = str(e, "string");
    }
    events_[eventName] = std::move(data);
  }
  return true;
}

bool SkeletonData::ReadAnimations(const Json& json, std::string* error) {
  auto it = json.find("animations");
  if (it == json.end()) return true;
  if (!it->is_object()) return fail(error, "\"animations\" is not an object");
  for (const auto& [clipName, clip] : it->items()) {
    // The clip parser receives this object while it is still being filled: bones, slots, events
    // and skins are in place, but of the clips only those read before this one. One clip that
    // fails to parse fails the skeleton.
    auto anim = Animation::FromJson(clipName, clip, *this, error);
    if (!anim) return false;
    animations_[clipName] = std::move(anim);
  }
  return true;
}

std::shared_ptr<SkeletonData> SkeletonData::FromJson(const Json& json,
                                                     std::shared_ptr<const TextureAtlas> atlas,
                                                     std::shared_ptr<Material> material, std::string* error,
                                                     std::string name) {
  if (!json.is_object()) {
    fail(error, "a skeleton is a JSON object");
    return nullptr;
  }
  auto data = std::make_shared<SkeletonData>();
  // Name, atlas, material and density must be set before the readers run: ReadSkins prints the
  // name in its warnings and builds its attachments from the other three.
  data->name = std::move(name);
  data->atlas = std::move(atlas);
  data->material = std::move(material);
  float ppu = num(json, "pixelsPerUnit", 100.0f);
  // Missing, non-numeric, zero and negative densities all end up as 100.
  data->pixelsPerUnit = ppu > 0.0f ? ppu : 100.0f;
  // The chain stops at the first reader that fails, so its message is not overwritten by a later
  // one, and the partly filled object is released.
  if (!data->ReadBones(json, error) || !data->ReadSlots(json, error) || !data->ReadEvents(json, error) ||
      !data->ReadSkins(json, error) || !data->ReadAnimations(json, error))
    return nullptr;
  return data;
}

std::shared_ptr<SkeletonData> SkeletonData::load(const ResourceFile& file, Resources& resources) {
  // The last argument turns exceptions off, so bad text comes back as a discarded value that the
  // next line can test.
  Json json = Json::parse(file.text(), nullptr, false);
  if (json.is_discarded()) {
    log::warning("skeleton \"", file.path, "\": not valid JSON");
    return nullptr;
  }
  std::shared_ptr<const TextureAtlas> atlas;
  // Naming an atlas that cannot be loaded fails the skeleton, but naming none is allowed.
  if (std::string path = str(json, "atlas"); !path.empty()) {
    atlas = resources.load<TextureAtlas>(path);
    if (!atlas) {
      log::warning("skeleton \"", file.path, "\": atlas \"", path, "\" missing");
      return nullptr;
    }
  }
  std::shared_ptr<Material> material;
  // A named material is used just as it loads; the settings below apply only when none is named.
  // With neither a name nor the shader, the material stays null and the skeleton still loads.
  if (std::string path = str(json, "material"); !path.empty()) {
    material = LoadMaterial(resources, path);
  } else if (auto shader = LoadShader(resources, "Unlit")) {
    // Our own material: the atlas image, alpha blended, both faces (facing is a negative x scale).
    material = std::make_shared<Material>(shader);
    material->name = file.path;
    material->blend = BlendMode::Alpha;
    material->setRenderQueue(RenderQueue::Transparent);
    material->SetColor("_Color", Color::white());
    material->SetFloat("_Cull", static_cast<float>(CullMode::Off));
    if (atlas && atlas->texture()) material->SetTexture("_BaseMap", atlas->texture());
  }
  std::string error;
  auto data = FromJson(json, atlas, material, &error, file.path);
  if (!data) log::warning("skeleton \"", file.path, "\": ", error);
  return data;
}

// While ReadBones runs, this sees only the bones read so far. Both the check for duplicates and
// the rule that a parent comes first depend on that.
int SkeletonData::findBone(std::string_view n) const {
  for (const BoneData& b : bones)
    if (b.name == n) return b.index;
  return -1;
}

int SkeletonData::findSlot(std::string_view n) const {
  for (const SlotData& s : slots)
    if (s.name == n) return s.index;
  return -1;
}

const EventData* SkeletonData::findEvent(std::string_view n) const {
  // The map needs a comparator that accepts a string_view, or this lookup would not compile.
  auto it = events_.find(n);
  return it == events_.end() ? nullptr : &it->second;
}

// The clip stays owned by this object, so the pointer is good only while the data lives.
// AnimationState, whose track entries hold such pointers, therefore shares ownership of the data.
const Animation* SkeletonData::findAnimation(std::string_view n) const {
  auto it = animations_.find(n);
  return it == animations_.end() ? nullptr : it->second.get();
}

// Shares ownership, unlike the two lookups above, because Skeleton::SetSkin stores the result.
std::shared_ptr<const Skin> SkeletonData::findSkin(std::string_view n) const {
  auto it = skins_.find(n);
  return it == skins_.end() ? nullptr : it->second;
}

}  // namespace engine
