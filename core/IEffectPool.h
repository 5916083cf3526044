#pragma once
// Where spent effect objects go back: the skills' pool of effect copies, by the file name
// they were made from. The skills fill it; without one, spent effects are destroyed.
//
//   gm.effectPool = &pool;                          // not owned
//   gm.DestroyGameObject("fx/hit", effect, 0.5f);   // back to the pool after 0.5 s

#include <string>

namespace engine {
class GameObject;
}

class IEffectPool {
 public:
  virtual ~IEffectPool() = default;
  virtual void DestroyPrefab(const std::string& filename, engine::GameObject* effect) = 0;
};
