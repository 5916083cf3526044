// What the renderer finds to draw, as the tree changes: each object keeps a count of the
// cameras, lights and mesh renderers below it, and the renderer skips subtrees without any.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// The count worked out from scratch, to hold the kept one against.
int CountRenderParts(const GameObject& g) {
  int n = 0;
  // Enabled and active states are not looked at, so disabling a renderer or hiding a branch must
  // leave the kept count unchanged.
  for (const auto& c : g.components())
    if (c->renderRole() != RenderRole::None) ++n;
  // The object's own components are in the total too: with one renderer on b, the chain holder,
  // mid, b has a count of 1 at all three levels.
  for (const auto& ch : g.children()) n += CountRenderParts(*ch);
  return n;
}

// Checks each level and not just the root, so a wrong count in the middle of a branch is reported
// with that object's name.
void ExpectCountsRight(const GameObject& g) {
  EXPECT_EQ(g.renderPartsBelow(), CountRenderParts(g)) << g.name();
  for (const auto& ch : g.children()) ExpectCountsRight(*ch);
}

class Gather : public ::testing::Test {
 protected:
  // The renderer keeps using the backend it is given, so backend is declared before it. The camera
  // stands ten units back from the origin, where the test objects are, and looks towards them.
  Gather() : eng({.resourcesRoot = "resources"}), renderer(backend) {
    GameObject* go = eng.scene.CreateObject("cam");
    go->transform()->localPosition = {0, 0, -10};
    go->AddComponent<Camera>();
    material = std::make_shared<Material>(Shader::Parse("S", "#pass Forward\n#vertex\nv\n#fragment\nf\n"));
  }

  GameObject* Object(const std::string& name, GameObject* parent = nullptr) {
    return eng.scene.CreateObject(name, parent);
  }
  MeshRenderer* AddRenderer(GameObject* go) {
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = Primitives::Quad();
    // Draw records carry the mesh name, so the mesh is named after its object. This needs Quad()
    // to return a new mesh per call; a shared one would be renamed by the next object.
    r->mesh->name = go->name();
    r->setSharedMaterial(material);
    return r;
  }

  // The meshes drawn by one frame of the renderer, in name order.
  std::vector<std::string> Drawn() {
    backend.ClearRecords();
    // Renders straight from the roots without running an engine frame, so destroyed objects that
    // are not freed yet are still pending while this draws.
    renderer.renderFrame(eng.scene.roots());
    std::vector<std::string> out;
    for (const auto& d : backend.draws()) out.push_back(d.meshName);
    // Sorting takes the draw order out of the comparison but keeps duplicates, so a mesh drawn
    // twice shows up twice.
    std::sort(out.begin(), out.end());
    return out;
  }

  NullBackend backend;
  Engine eng;
  Renderer renderer;
  std::shared_ptr<Material> material;
};

TEST_F(Gather, RenderersAreFoundWhereverTheTreeMovesThem) {
  GameObject* a = Object("a");
  AddRenderer(a);
  GameObject* holder = Object("holder");
  GameObject* b = Object("b", Object("mid", holder));
  MeshRenderer* bDraws = AddRenderer(b);
  GameObject* plain = Object("plain");
  GameObject* copy = nullptr;

  using Strings = std::vector<std::string>;
  struct Step {
    const char* what;
    std::function<void()> change;
    Strings drawn;
  };
  // The steps build on each other and must run in this order. The live copy of b brings its child
  // c along, hence two of each name; destroying the original b renderer then leaves the copy's b.
  // A destroyed part stops drawing at once, and the next engine frame frees it, so both moments
  // are checked.
  const Step steps[] = {
      {"made", [] {}, {"a", "b"}},
      {"moved under another renderer", [&] { b->SetParent(a); }, {"a", "b"}},
      {"moved under an object without any", [&] { b->SetParent(plain); }, {"a", "b"}},
      {"moved to the roots", [&] { b->SetParent(nullptr); }, {"a", "b"}},
      {"moved back down", [&] { b->SetParent(holder->child(0)); }, {"a", "b"}},
      {"renderer disabled", [&] { bDraws->setEnabled(false); }, {"a"}},
      {"renderer enabled", [&] { bDraws->setEnabled(true); }, {"a", "b"}},
      {"branch hidden", [&] { holder->SetActive(false); }, {"a"}},
      {"renderer added under the hidden branch", [&] { AddRenderer(Object("c", b)); }, {"a"}},
      {"branch shown", [&] { holder->SetActive(true); }, {"a", "b", "c"}},
      {"live copy of a branch", [&] { copy = Instantiate(*b, plain); }, {"a", "b", "b", "c", "c"}},
      {"renderer destroyed", [&] { eng.scene.Destroy(bDraws); }, {"a", "b", "c", "c"}},
      {"destroys freed", [&] { eng.runFrame(1.0f / 60); }, {"a", "b", "c", "c"}},
      {"copy destroyed", [&] { eng.scene.Destroy(copy); }, {"a", "c"}},
      {"destroys freed again", [&] { eng.runFrame(1.0f / 60); }, {"a", "c"}},
      {"branch destroyed and freed",
       [&] {
         eng.scene.Destroy(holder);
         eng.runFrame(1.0f / 60);
       },
       {"a"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    EXPECT_EQ(Drawn(), s.drawn);
    for (const auto& root : eng.scene.roots()) ExpectCountsRight(*root);
  }
  // This object held b for a while and later the copy; both have left, so its count must be back
  // to zero.
  EXPECT_EQ(plain->renderPartsBelow(), 0);
}

TEST_F(Gather, ACameraAddedDeepInTheTreeRendersToo) {
  AddRenderer(Object("a"));
  EXPECT_EQ(Drawn(), std::vector<std::string>{"a"});
  // The first camera goes; one further down another branch takes over.
  eng.scene.Destroy(eng.scene.FindByName("cam"));
  eng.runFrame(1.0f / 60);
  EXPECT_TRUE(Drawn().empty());
  // Neither stage nor rig has a render part of its own, so the camera is found only if adding it
  // raises the counts all the way up to the root.
  GameObject* deep = Object("eye", Object("rig", Object("stage")));
  deep->transform()->localPosition = {0, 0, -10};
  deep->AddComponent<Camera>();
  EXPECT_EQ(Drawn(), std::vector<std::string>{"a"});
  EXPECT_EQ(renderer.stats().cameras, 1);
}

}  // namespace
}  // namespace engine
