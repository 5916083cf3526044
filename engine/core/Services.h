#pragma once
// Engine-wide services that live outside engine/core (the renderer, the audio mixer), found
// by type through the engine context without engine/core knowing them.
//
//   eng.services.set<Renderer>(&renderer);            // the owner registers, and clears on exit
//   if (Renderer* r = scene().services().get<Renderer>()) r->instancedDraws()...;  // a component
//
// The registry never owns what it holds.

#include <map>
#include <typeindex>

namespace engine {

class Services {
 public:
  template <class T>
  void set(T* service) {
    if (service)
      map_[std::type_index(typeid(T))] = service;
    else
      map_.erase(std::type_index(typeid(T)));
  }
  template <class T>
  T* get() const {
    auto it = map_.find(std::type_index(typeid(T)));
    return it == map_.end() ? nullptr : static_cast<T*>(it->second);
  }

 private:
  std::map<std::type_index, void*> map_;
};

}  // namespace engine
