// Materials shared by reference, explicit copies, and property blocks.

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// Draws small scenes through a null backend and reads back the values each recorded draw resolved,
// so the rules for shared materials, clones, property blocks and globals are checked on what
// reaches the backend. The fixture supplies one camera and one material; a test adds renderers,
// sets colours, calls Draw and then asks DrawnColor by mesh name. The tests after the fixture's
// need no scene: they build materials from JSON or by hand and check loading, logged failures and
// the default queue.
class MaterialUse : public ::testing::Test {
 protected:
  MaterialUse() : eng({.resourcesRoot = "resources"}), renderer(backend) {
    GameObject* cam = eng.scene.CreateObject("cam");
    cam->transform()->localPosition = {0, 0, -10};
    cam->AddComponent<Camera>();
  }

  // The name goes to both the object and its mesh, and DrawnColor looks draws up by mesh name, so
  // a name should be used once per test. Vertices are set before triangles because a mesh refuses
  // indices outside its vertex list. A null material is accepted here; the test of skipped
  // renderers depends on that.
  MeshRenderer* AddRenderer(const std::string& name, std::shared_ptr<Material> m) {
    auto* r = eng.scene.CreateObject(name)->AddComponent<MeshRenderer>();
    r->mesh = std::make_shared<Mesh>(name);
    r->mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    r->mesh->SetTriangles({0, 1, 2}, 0);
    r->mesh->RecalculateBounds();
    r->setSharedMaterial(std::move(m));
    return r;
  }

  // Returns the colour of the first draw with this mesh name, or clear if neither block, material
  // nor globals set "_Color". ADD_FAILURE marks the test failed without leaving it, so a value
  // must still be returned.
  Color DrawnColor(const std::string& mesh) {
    for (const auto& d : backend.draws())
      if (d.meshName == mesh) return d.resolved.GetColor("_Color", Color::clear());
    ADD_FAILURE() << mesh << " was not drawn";
    return {};
  }

  // Old records go first: DrawnColor takes the first match, so without this a second Draw in one
  // test would be answered from the first frame.
  void Draw() {
    backend.ClearRecords();
    renderer.renderFrame(eng.scene.roots());
  }

  // Declared before the renderer, which is constructed from it. Members are built in this order
  // and destroyed in reverse, so the backend is ready first and outlives the renderer.
  NullBackend backend;
  Engine eng;
  Renderer renderer;
  std::shared_ptr<Material> shared =
      std::make_shared<Material>(Shader::Parse("Test", "#vertex\nvoid main(){}\n#fragment\nvoid main(){}\n"));
};

TEST_F(MaterialUse, WriteToASharedMaterialReachesBothUsers) {
  AddRenderer("a", shared);
  AddRenderer("b", shared);
  shared->SetColor("_Color", Color::red());
  Draw();
  EXPECT_EQ(DrawnColor("a"), Color::red());
  EXPECT_EQ(DrawnColor("b"), Color::red());
  // No renderer is told of this change. Both hold the same material, so the next frame has to pick
  // the new colour up by itself.
  shared->SetColor("_Color", Color::green());
  Draw();
  EXPECT_EQ(DrawnColor("a"), Color::green());
  EXPECT_EQ(DrawnColor("b"), Color::green());
}

TEST_F(MaterialUse, ACloneDivergesFromItsOriginal) {
  shared->SetColor("_Color", Color::red());
  AddRenderer("a", shared);
  auto own = shared->Clone();
  AddRenderer("b", own);
  // The two sides are changed in opposite directions after the copy: the colour on the clone, the
  // keyword on the original. Neither change may show on the other side.
  own->SetColor("_Color", Color::blue());
  shared->EnableKeyword("_X");
  Draw();
  EXPECT_EQ(DrawnColor("a"), Color::red());
  EXPECT_EQ(DrawnColor("b"), Color::blue());
  EXPECT_FALSE(own->IsKeywordEnabled("_X"));
  EXPECT_NE(own->id(), shared->id());
}

// Both renderers share one material, so a block that wrote into it would turn "b" red too. The
// cutoff check holds whichever draw is recorded first, since both take 0.25 from the material.
TEST_F(MaterialUse, PropertyBlockWinsOverItsMaterialForThatRendererOnly) {
  shared->SetColor("_Color", Color::blue());
  shared->SetFloat("_Cutoff", 0.25f);
  MeshRenderer* withBlock = AddRenderer("a", shared);
  AddRenderer("b", shared);
  MaterialPropertyBlock block;
  block.SetColor("_Color", Color::red());
  withBlock->SetPropertyBlock(block);
  Draw();
  EXPECT_EQ(DrawnColor("a"), Color::red());
  EXPECT_EQ(DrawnColor("b"), Color::blue());
  EXPECT_EQ(shared->GetColor("_Color"), Color::blue());  // untouched
  // Values the block does not set still come from the material.
  EXPECT_EQ(backend.draws()[0].value("_Cutoff"), 0.25f);
}

TEST_F(MaterialUse, PropertyBlockOfAnInstancedDrawWinsOverItsMaterial) {
  shared->SetColor("_Color", Color::blue());
  MaterialPropertyBlock block;
  block.SetColor("_Color", Color::red());
  auto quad = Primitives::Quad();
  Matrix4x4 m;
  // The block is passed by address and the matrices as a pointer with a count, here one instance.
  // The draw itself happens only in the later frame.
  renderer.instancedDraws().Add({.mesh = quad, .material = shared, .block = &block}, {&m, 1});
  block.SetColor("_Color", Color::green());  // the queue took a copy
  Draw();
  EXPECT_EQ(DrawnColor("Quad"), Color::red());
}

TEST_F(MaterialUse, GlobalValuesApplyOnlyWhereNothingCloserIsSet) {
  renderer.globals().SetColor("_Color", Color::green());
  // The shared material never sets "_Color", so the lookup falls through to the green global; the
  // clone below sets its own red and hides it.
  AddRenderer("a", shared);
  auto own = shared->Clone();
  own->SetColor("_Color", Color::red());
  AddRenderer("b", own);
  Draw();
  EXPECT_EQ(DrawnColor("a"), Color::green());
  EXPECT_EQ(DrawnColor("b"), Color::red());
}

TEST_F(MaterialUse, MissingMeshOrShaderIsCountedAndLoggedOnce) {
  AddRenderer("no shader", std::make_shared<Material>());
  AddRenderer("no material", nullptr);
  eng.scene.CreateObject("no mesh")->AddComponent<MeshRenderer>()->setSharedMaterial(shared);
  LogCapture log;
  Draw();
  Draw();
  EXPECT_TRUE(backend.draws().empty());
  // Three renderers are skipped in each of two frames, yet the count is 3 and not 6, so the figure
  // covers the last frame alone.
  EXPECT_EQ(renderer.stats().skipped, 3);
  EXPECT_EQ(log.count("is not drawn"), 2);  // once per material, not per frame
}

TEST(MaterialFiles, LoadByPathAndFailSoftly) {
  Resources res("resources");
  auto invert = LoadMaterial(res, "materials/Invert");
  ASSERT_TRUE(invert);
  EXPECT_EQ(invert->shader->name, "Invert");
  EXPECT_EQ(LoadMaterial(res, "materials/Invert"), invert);  // the same shared material

  struct Case {
    const char* doc;
    bool loads;
  };
  // One complete document, then three that must give null: a shader that does not exist, no shader
  // at all, and a top level that is not an object. In the first, three colour numbers leave alpha
  // at 1, and the explicit queue 3100 is the one reported.
  for (Case c : {Case{R"({"shader": "Unlit", "keywords": ["_ALPHATEST_ON"], "floats": {"_Cutoff": 0.5},
                          "colors": {"_Color": [1, 0, 0]}, "blend": "Alpha", "renderQueue": 3100})",
                      true},
                 Case{R"({"shader": "NoSuchShader"})", false}, Case{R"({"keywords": []})", false},
                 Case{R"([1, 2])", false}}) {
    LogCapture log;
    auto m = MaterialFromJson(Json::parse(c.doc), res, "test");
    EXPECT_EQ(m != nullptr, c.loads) << c.doc;
    if (c.loads) {
      EXPECT_TRUE(m->alphaTest());
      EXPECT_EQ(m->GetFloat("_Cutoff"), 0.5f);
      EXPECT_EQ(m->GetColor("_Color"), Color(1, 0, 0, 1));
      EXPECT_EQ(m->blend, BlendMode::Alpha);
      EXPECT_EQ(m->renderQueue(), 3100);
    } else {
      EXPECT_FALSE(log.lines().empty()) << c.doc;
    }
  }
}

// Each field of the wrong type: one line naming the file and the field, the default kept,
// and the good entries beside it still read.
TEST(MaterialFiles, WrongTypedFieldsAreLoggedAndLeftAtTheirDefault) {
  Resources res("resources");
  struct Case {
    const char* fields;  // spliced into a document that names the shader
    const char* logged;  // the field as the line names it
    // Runs on the loaded material and confirms that the bad field left the default in place.
    std::function<void(const Material&)> check;
  };
  const Case cases[] = {
      {R"("keywords": "_ALPHATEST_ON")", "\"keywords\"",
       [](const Material& m) { EXPECT_FALSE(m.alphaTest()); }},
      {R"("keywords": ["_ALPHATEST_ON", 3])", "\"keywords\"",
       [](const Material& m) { EXPECT_TRUE(m.alphaTest()); }},
      {R"("renderQueue": "Overlay")", "\"renderQueue\"",
       [](const Material& m) { EXPECT_EQ(m.renderQueue(), RenderQueue::Geometry); }},
      {R"("renderQueue": 2450.5)", "\"renderQueue\"",
       [](const Material& m) { EXPECT_EQ(m.renderQueue(), RenderQueue::Geometry); }},
      {R"("blend": 1)", "\"blend\"", [](const Material& m) { EXPECT_EQ(m.blend, BlendMode::Opaque); }},
      {R"("blend": "Screen")", "unknown blend 'Screen'",
       [](const Material& m) { EXPECT_EQ(m.blend, BlendMode::Opaque); }},
      {R"("instancing": "yes")", "\"instancing\"",
       [](const Material& m) { EXPECT_FALSE(m.enableInstancing); }},
      {R"("floats": [0.5])", "\"floats\"", [](const Material& m) { EXPECT_FALSE(m.HasProperty("_Cull")); }},
      {R"("floats": {"_Cull": "Off", "_ZWrite": 0})", "\"floats._Cull\"",
       [](const Material& m) {
         // The text value for "_Cull" is dropped, so culling stays at Back, while the valid
         // "_ZWrite" of 0 in the same object still turns depth writes off.
         EXPECT_EQ(m.renderState().cull, CullMode::Back);
         EXPECT_FALSE(m.renderState().depthWrite);
       }},
      {R"("colors": {"_Color": "red"})", "\"colors._Color\"",
       [](const Material& m) { EXPECT_FALSE(m.HasProperty("_Color")); }},
      {R"("vectors": 4)", "\"vectors\"", [](const Material&) {}},
      {R"("textures": {"_BaseMap": 7})", "\"textures._BaseMap\"",
       [](const Material& m) { EXPECT_FALSE(m.HasProperty("_BaseMap")); }},
      {R"("textures": "textures/none")", "\"textures\"", [](const Material&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    // A fields value of "blend": 1 becomes {"shader": "Unlit", "blend": 1}, so the shader is valid
    // and the spliced field is the only thing to complain about.
    std::string doc = std::string(R"({"shader": "Unlit", )") + c.fields + "}";
    LogCapture log;
    auto m = MaterialFromJson(Json::parse(doc), res, "materials/Broken");
    ASSERT_TRUE(m);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("materials/Broken"));
    EXPECT_TRUE(log.contains(c.logged));
    c.check(*m);
  }
}

// The blend mode is a plain field, so the default queue has to be worked out when asked. Each step
// outranks the one before while that is still in force: the keyword moves Geometry to AlphaTest,
// alpha blending moves it to Transparent with the keyword still on, and an explicit 1000 beats
// both.
TEST(MaterialQueues, DefaultQueueFollowsBlendAndAlphaTest) {
  Material m;
  EXPECT_EQ(m.renderQueue(), RenderQueue::Geometry);
  m.EnableKeyword("_ALPHATEST_ON");
  EXPECT_EQ(m.renderQueue(), RenderQueue::AlphaTest);
  m.blend = BlendMode::Alpha;
  EXPECT_EQ(m.renderQueue(), RenderQueue::Transparent);
  m.setRenderQueue(1000);
  EXPECT_EQ(m.renderQueue(), 1000);
}

}  // namespace
}  // namespace engine
