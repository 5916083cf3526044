#pragma once
// The visuals some shot classes show of their own (the rocket, the mortar shell, the hammer's
// cone, the wrench, the fire shot, the venom bottle and its pool), pooled apart from the effect
// pool because each must come back exactly as a new instance would be: every node's local
// transform and active flag as made, every particle system rewound to its seed and start, and
// the object last among the scene's roots, where a new one would be placed (particles are
// drawn in that order). Settings a user changes (a particle system's fields) are that user's
// to put back. One pool per scene, found through its services and made on first use.
//
//   ShotVisualPool* pool = ShotVisualPool::of(scene, resources);
//   engine::GameObject* rocket = pool->Take("fx/rocketlauncher");   // nullptr: no such template
//   pool->GiveBack(rocket);                                          // again: logged and ignored
//
// A template with a component the pool cannot put back as made (anything but plain
// transforms, particle systems and their renderers; a trail keeps a clock of its own) is not
// kept: each take makes a new instance and each give-back destroys it, as before pooling. An
// object destroyed while out or idle is dropped.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {
class ParticleSystem;
class Resources;
class Template;
}  // namespace engine

class ShotVisualPool : public engine::Component {
 public:
  static constexpr size_t kMaxIdle = 200;  // per template; a give-back beyond destroys

  explicit ShotVisualPool(engine::Resources* resources) : resources_(resources) {}
  ~ShotVisualPool() override;

  // The scene's pool; made on an object of its own the first time it is asked for.
  static ShotVisualPool* of(engine::Scene& scene, engine::Resources* resources);

  // An active instance of the template at `path`, as made.
  engine::GameObject* Take(std::string_view path);
  // False (logged) when the object is not out from this pool.
  bool GiveBack(engine::GameObject* object);

  size_t idleCount(std::string_view path) const;
  size_t outCount(std::string_view path) const;

  // Whether a part is of a kind that holds nothing but what a particle effect shows as made
  // (a plain transform, a particle system, its renderer), and whether every part of a tree is.
  static bool plainPart(const engine::Component& part);
  static bool plainTree(const engine::GameObject& root);

  void Awake() override;
  void OnDestroy() override;

 protected:
  bool wantsFrameCalls() const override { return false; }

 private:
  // A node's local state as the template made it.
  struct Node {
    engine::Handle<engine::GameObject> object;
    engine::Vector3 position;
    engine::Quaternion rotation;
    engine::Vector3 scale;
    bool active = true;
  };
  struct Made {
    engine::Handle<engine::GameObject> object;
    std::vector<Node> nodes;  // root first, depth first
    std::vector<engine::Handle<engine::ParticleSystem>> particles;
    bool out = false;
  };
  struct Kind {
    std::string path;
    std::shared_ptr<const engine::Template> tmpl;
    bool reusable = true;                     // false: its instances have parts the pool cannot put back
    std::vector<std::unique_ptr<Made>> made;  // in the order they were made
    std::vector<Made*> idle;                  // the last given back is taken first
  };

  Kind* kindOf(std::string_view path);
  Made* make(Kind& kind);
  // Notes the node and those below it as made; false at a part that cannot be put back.
  bool record(Made& made, engine::GameObject& node);
  // Puts an idle instance back as it was made and hands it out.
  void restore(Made& made);
  void destroy(Made& made);
  // The kind and record of an object that is out, nullptr otherwise.
  std::pair<Kind*, Made*> outRecord(const engine::GameObject* object);

  engine::Resources* resources_;
  std::vector<std::unique_ptr<Kind>> kinds_;  // a few shot classes: searched in order
  bool destroyObjects_ = true;                // off while the scene tears everything down
};
