/*
 * Looks up component factories, type names and methods by string; an unknown name gives null, an
 * empty view or false.
 */
#include "engine/core/ComponentRegistry.h"

#include "engine/core/Component.h"

namespace engine {

std::unique_ptr<Component> ComponentRegistry::create(std::string_view name) const {
  auto it = factories_.find(name);
  return it == factories_.end() ? nullptr : it->second();
}

std::string_view ComponentRegistry::nameOf(const Component& c) const {
  // typeid sees the object's real type, so an unregistered subclass gets no name even if its base
  // has one.
  auto it = names_.find(std::type_index(typeid(c)));
  return it == names_.end() ? std::string_view() : std::string_view(it->second);
}

const ComponentRegistry::Method* ComponentRegistry::find(Component& c, std::string_view name) const {
  auto it = methods_.find(name);
  if (it == methods_.end()) return nullptr;
  // The first match in order of registration wins, so a base class's method registered earlier
  // hides a subclass's.
  for (const Method& m : it->second)
    if (m.accepts(c)) return &m;
  return nullptr;
}

bool ComponentRegistry::call(Component& c, std::string_view name, const std::string& argument) const {
  const Method* m = find(c, name);
  if (m) m->invoke(c, argument);
  return m != nullptr;
}

bool ComponentRegistry::hasMethod(Component& c, std::string_view name) const {
  return find(c, name) != nullptr;
}

}  // namespace engine
