#pragma once
// The base of a scene component that must exist once: found in the scene, or made, on
// first use.
//
//   class CellPool : public Singleton<CellPool> { ... };
//   CellPool* pool = CellPool::Instance(scene);   // nullptr once a CellPool was destroyed
//   CellPool::ResetSingleton();                   // tests: forget the instance and the flag
//
// The look-up runs under a lock, so two threads never make two; making the object still
// needs the main thread.

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

template <class T>
class Singleton : public engine::Component {
 public:
  static T* Instance(engine::Scene& scene) {
    if (applicationIsQuitting) {
      engine::log::warning("[Singleton] Instance '", typeName(),
                           "' already destroyed on application quit. Won't create again - returning null.");
      return nullptr;
    }
    std::lock_guard<std::mutex> lock(_lock);
    if (T* kept = _instance.get()) return kept;
    std::vector<T*> found;
    for (const auto& root : scene.roots())
      for (T* t : root->template GetComponentsInChildren<T>(false)) found.push_back(t);
    if (found.size() > 1) {
      engine::log::error(
          "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
          "Reopenning the "
          "scene might fix it.");
      _instance = found.front();
      return found.front();
    }
    if (found.empty()) {
      engine::GameObject* go = scene.CreateObject("(singleton) " + typeName());
      T* made = go->AddComponent<T>();
      _instance = made;
      engine::log::info("[Singleton] An instance of ", typeName(), " is needed in the scene, so '",
                        go->name(), "' was created.");
      return made;
    }
    _instance = found.front();
    engine::log::info("[Singleton] Using instance already created: ", found.front()->gameObject()->name());
    return found.front();
  }

  // Forgets the instance and the destroyed flag (tests; a new run).
  static void ResetSingleton() {
    std::lock_guard<std::mutex> lock(_lock);
    _instance.reset();
    applicationIsQuitting = false;
  }

  void OnDestroy() override { applicationIsQuitting = true; }

  static std::string typeName() {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
    std::string full = status == 0 && name ? std::string(name.get()) : typeid(T).name();
    // The class's own name, without its namespaces.
    std::size_t cut = full.rfind("::", full.find('<'));
    return cut == std::string::npos ? full : full.substr(cut + 2);
  }

 private:
  static inline engine::Handle<T> _instance;
  static inline std::mutex _lock;
  static inline bool applicationIsQuitting = false;
};
