#pragma once
// The one persistent scene: every game object, and the frame that drives their components.
//
// Frame order (Scene::frame):
//   1. Input hooks          4. routines and timers whose waits ended
//   2. Start of new ones    5. LateUpdate
//   3. Update               6. BeforeRender hooks (UI layout and batches, particle draws),
//                              Render hooks, then end-of-frame routines
//                           7. deferred destroys, then AfterDestroy hooks
// A steady scene allocates nothing in its frame once warmed up.
//
//   engine::Clock clock;
//   engine::Scene scene(clock);          // with services of its own; an Engine's scene has the engine's
//   UiSystem* ui = scene.services().get<UiSystem>();   // a component reaches its systems this way
//   GameObject* go = scene.CreateObject("Hero");
//   clock.tick(1.0f / 60); scene.frame();

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Services.h"

namespace engine {

class Clock;

// BeforeRender is where what the cameras will draw is settled, once a frame, whatever the
// number of cameras.
enum class FrameStage { Input, BeforeRender, Render, AfterDestroy };

class Scene {
 public:
  explicit Scene(Clock& clock);
  // The services of the engine the scene belongs to; they must outlive the scene.
  Scene(Clock& clock, Services& services);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Clock& clock() const { return clock_; }
  ComponentRegistry& registry() { return registry_; }
  // The systems of this scene's engine (renderer, UI, audio), found by type.
  Services& services() const { return *services_; }
  // Alive until the scene's teardown is over; systems that may outlive it watch this.
  LifeToken lifetime() const { return life_.token(); }

  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // Marks now (handles report gone); frees at the end of the frame.
  void Destroy(GameObject* object);
  void Destroy(Component* component);
  // Destroys after `seconds` of scaled time.
  void Destroy(GameObject* object, float seconds);

  // First active object of that name not destroyed, searching every root depth-first.
  GameObject* FindByName(std::string_view name) const;
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

  // Runs a function at a point of every frame; returns an id for removeHook.
  int addHook(FrameStage stage, std::function<void()> fn);
  void removeHook(int id);

  void frame();

  // While a batch is open, Awake and OnEnable of new components wait (templates read their
  // fields first); closing the last batch delivers them in attach order.
  class AwakeBatch {
   public:
    explicit AwakeBatch(Scene& scene);
    ~AwakeBatch();
    AwakeBatch(const AwakeBatch&) = delete;

   private:
    Scene& scene_;
  };

  // Counts for tests and diagnostics.
  size_t updateListSize() const { return updateList_.size(); }
  size_t pendingDestroyCount() const { return destroyObjects_.size() + destroyComponents_.size(); }

 private:
  friend class GameObject;
  friend class Component;

  struct Timer {
    Handle<Component> owner;  // empty for timers without an owner
    bool hasOwner = false;
    double at = 0.0;
    uint64_t seq = 0;
    std::function<void()> fn;
  };
  struct Hook {
    int id;
    FrameStage stage;
    // Shared, so a running hook survives its own removal without copying the function.
    std::shared_ptr<std::function<void()>> fn;
  };

  // Component lifecycle.
  void componentAttached(Component* c);
  void activate(Component* c);
  void deactivate(Component* c, bool objectWentInactive);
  void registerRoutineOwner(Component* c);
  void addTimer(Component* owner, double at, std::function<void()> fn);
  void cancelTimers(const Component* owner);
  bool hasTimers(const Component* owner) const;

  // Frame stages.
  void runHooks(FrameStage stage);
  void runStarts();
  void runUpdates();
  void runRoutines(bool endOfFrame);
  void runTimers();
  void runLateUpdates();
  void flushDestroys();
  void destroyCallbacks(GameObject* object);
  void destroyCallbacks(Component* c);
  std::unique_ptr<GameObject> detach(GameObject* object);

  Lifetime life_;  // first: ends after every object is gone
  std::unique_ptr<Services> ownServices_;
  Services* services_;
  Clock& clock_;
  ComponentRegistry registry_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<Component*> updateList_;
  std::vector<Component*> startList_;
  std::vector<Component*> routineOwners_;
  std::vector<Component*> pendingAwake_;
  int awakeBatchDepth_ = 0;
  std::vector<Timer> timers_;
  std::vector<Timer> dueTimers_;  // the ones running in this frame's timer step
  uint64_t timerSeq_ = 0;
  std::vector<GameObject*> destroyObjects_;
  std::vector<Component*> destroyComponents_;
  std::vector<Hook> hooks_;
  int nextHookId_ = 1;
  // Working lists of the frame steps, kept so a steady frame allocates nothing.
  std::vector<int> hookIds_;
  std::vector<Component*> startsDue_;
  struct DueRoutine {
    Handle<Component> owner;
    uint32_t id;
  };
  std::vector<DueRoutine> routinesDue_;
  std::vector<Routine::handle_type> routinesEnded_;
  std::vector<GameObject*> flushObjects_;
  std::vector<Component*> flushComponents_;
  std::vector<std::unique_ptr<GameObject>> flushDoomed_;
  std::vector<GameObject*> flushParents_;
  // The children snapshots of nested active-state changes, one stretch per level in use.
  std::vector<GameObject*> activeWalk_;
  // The same for the destroy callbacks of a subtree.
  std::vector<GameObject*> destroyWalk_;
};

}  // namespace engine
