// The three previews register under the names authored scenes give them, each making its own
// kind of component.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/ComponentRegistry.h"
#include "render/AvartaBehavior.h"
#include "render/testSpine.h"
#include "render/testplay.h"

namespace {

// Registers the three previews in one registry, then looks up, creates and type-checks a component
// under each name. Since the registry is shared and checked only after the last registration, a
// preview that displaced another's entry would fail here too.
TEST(PreviewRegistration, EachNameMakesItsOwnComponent) {
  engine::ComponentRegistry registry;
  AvartaBehavior::Register(registry);
  testSpine::Register(registry);
  testplay::Register(registry);
  struct Case {
    const char* name;
    // A dynamic_cast needs its target type at compile time, so each row carries its own cast
    // behind one common signature.
    std::function<bool(engine::Component*)> isKind;
  };
  const Case cases[] = {
      {"AvartaBehavior", [](engine::Component* c) { return dynamic_cast<AvartaBehavior*>(c) != nullptr; }},
      {"testSpine", [](engine::Component* c) { return dynamic_cast<testSpine*>(c) != nullptr; }},
      {"testplay", [](engine::Component* c) { return dynamic_cast<testplay*>(c) != nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(registry.has(c.name));
    std::unique_ptr<engine::Component> made = registry.create(c.name);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(c.isKind(made.get()));
  }
  EXPECT_FALSE(registry.has("TestSpine")) << "names are matched exactly";
}

}  // namespace
