#pragma once
// The shared, read-only description of a skeleton: bones, slots, skins, events and clips.
// Loaded by path and cached; every Skeleton made from it shares it.
//
//   auto data = resources.load<engine::SkeletonData>("characters/sample/sample");
//   engine::Skeleton skeleton(data);
//
// JSON form (our own):
//   { "atlas": "characters/sample/sample_atlas",     // TextureAtlas path
//     "material": "materials/Skeleton",               // optional; else Unlit, alpha, atlas image
//     "pixelsPerUnit": 100,                           // sizes of attachments without width/height
//     "bones": [ {"name": "root"}, {"name": "hip", "parent": "root", "x": 0, "y": 1,
//                "rotation": 0, "scaleX": 1, "scaleY": 1}, ... ],   // parents listed first
//     "slots": [ {"name": "body", "bone": "hip", "attachment": "body", "color": [1, 1, 1, 1]} ],
//                                                     // order = setup draw order, back to front
//     "skins": { "default": { "body": { "body": {"region": "body", "x": 0, "y": 0, "rotation": 0,
//                "scaleX": 1, "scaleY": 1, "width": 1, "height": 1, "color": [1, 1, 1, 1]} } } },
//     "events": { "footstep": {"int": 0, "float": 0, "string": ""} },
//     "animations": { "walk": { "duration": 1,        // optional; else the last key's time
//         "bones": { "hip": { "rotate": [{"time": 0, "angle": 0, "curve": "stepped"}],
//                             "translate": [{"time": 0, "x": 0, "y": 0, "curve": [0.25, 0, 0.75, 1]}],
//                             "scale": [{"time": 0, "x": 1, "y": 1}] } },
//         "slots": { "body": { "attachment": [{"time": 0, "name": null}],
//                              "color": [{"time": 0, "color": "#FFFFFFFF"}] } },
//         "events": [ {"time": 0.5, "name": "footstep", "int": 1} ] } } }
// A malformed file fails to load (logged with the reason); an attachment whose region the
// atlas lacks is logged and left out.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Json.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/Skin.h"
#include "engine/skeleton/TextureAtlas.h"

namespace engine {

class Material;
class Resources;
struct ResourceFile;

struct BoneData {
  std::string name;
  int index = 0;
  int parent = -1;
  float x = 0.0f, y = 0.0f, rotation = 0.0f, scaleX = 1.0f, scaleY = 1.0f;
};

struct SlotData {
  std::string name;
  int index = 0;
  int bone = 0;
  std::string attachmentName;  // empty: none at setup
  Color color = Color::white();
};

struct EventData {
  std::string name;
  int intValue = 0;
  float floatValue = 0.0f;
  std::string stringValue;
};

class SkeletonData {
 public:
  static constexpr std::string_view kKind = "skeleton";
  static std::vector<std::string_view> extensions() { return {".json"}; }
  static std::shared_ptr<SkeletonData> load(const ResourceFile& file, Resources& resources);
  // `atlas` and `material` may be null (data-only tests): attachments then need width/height.
  static std::shared_ptr<SkeletonData> FromJson(const Json& json, std::shared_ptr<const TextureAtlas> atlas,
                                                std::shared_ptr<Material> material, std::string* error,
                                                std::string name = {});

  std::string name;
  float pixelsPerUnit = 100.0f;
  std::shared_ptr<const TextureAtlas> atlas;
  std::shared_ptr<Material> material;  // what data attachments draw with
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;

  int findBone(std::string_view name) const;  // -1 when absent
  int findSlot(std::string_view name) const;
  const EventData* findEvent(std::string_view name) const;
  const Animation* findAnimation(std::string_view name) const;
  // The shared skin; make a new Skin and AddSkin into it to combine.
  std::shared_ptr<const Skin> findSkin(std::string_view name) const;
  std::shared_ptr<const Skin> defaultSkin() const { return findSkin("default"); }
  const std::map<std::string, std::unique_ptr<Animation>, std::less<>>& animations() const {
    return animations_;
  }

 private:
  bool ReadBones(const Json& json, std::string* error);
  bool ReadSlots(const Json& json, std::string* error);
  bool ReadSkins(const Json& json, std::string* error);
  bool ReadEvents(const Json& json, std::string* error);
  bool ReadAnimations(const Json& json, std::string* error);

  std::map<std::string, EventData, std::less<>> events_;
  std::map<std::string, std::shared_ptr<Skin>, std::less<>> skins_;
  std::map<std::string, std::unique_ptr<Animation>, std::less<>> animations_;
};

}  // namespace engine
