#pragma once
// Component types by name (for templates) and methods callable by name (for clip events
// and delayed calls).
//
//   registry.add<Spinner>("Spinner");
//   registry.method<Popup>("OnIntroEnd", &Popup::OnIntroEnd);          // void()
//   registry.method<Popup>("PlaySfx", &Popup::PlaySfx);                // void(const std::string&)
//   registry.call(*component, "OnIntroEnd");                            // false when it has none
//
// A method registered on a base class is found for every subclass.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  template <class T>
  void add(const std::string& name) {
    factories_[name] = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    names_[std::type_index(typeid(T))] = name;
  }
  bool has(std::string_view name) const { return factories_.find(name) != factories_.end(); }
  // nullptr when no type has that name.
  std::unique_ptr<Component> create(std::string_view name) const;
  // The registered name of a component's exact type, or "" when it has none.
  std::string_view nameOf(const Component& c) const;

  template <class T>
  void method(const std::string& name, void (T::*fn)()) {
    methods_[name].push_back({[](Component& c) { return dynamic_cast<T*>(&c) != nullptr; },
                              [fn](Component& c, const std::string&) { (static_cast<T&>(c).*fn)(); }});
  }
  template <class T>
  void method(const std::string& name, void (T::*fn)(const std::string&)) {
    methods_[name].push_back({[](Component& c) { return dynamic_cast<T*>(&c) != nullptr; },
                              [fn](Component& c, const std::string& arg) { (static_cast<T&>(c).*fn)(arg); }});
  }
  // Calls the method on c; false when c's type has no method of that name.
  bool call(Component& c, std::string_view name, const std::string& argument = {}) const;
  bool hasMethod(Component& c, std::string_view name) const;

 private:
  struct Method {
    std::function<bool(Component&)> accepts;
    std::function<void(Component&, const std::string&)> invoke;
  };
  const Method* find(Component& c, std::string_view name) const;
  std::map<std::string, Factory, std::less<>> factories_;
  std::map<std::type_index, std::string> names_;
  std::map<std::string, std::vector<Method>, std::less<>> methods_;
};

}  // namespace engine
