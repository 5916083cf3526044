// Render state read from material and block properties into its typed form, as the draw
// gets it: defaults by blend, the content's numbers, block over material, depth passes and
// inverted culling.

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// Checks how a material, a property block and the kind of pass combine into the state a draw uses.
// The first test runs a table: each row fills a fresh material and block, resolves them, and
// compares the result with a default state changed only where the row says. The second follows one
// material and its clone through successive edits, reading the state after each, so later
// expectations depend on the earlier steps. The third sends a scene through the renderer and
// inspects the draw recorded by the null back end.
RenderState With(std::function<void(RenderState&)> change) {
  RenderState s;
  change(s);
  return s;
}

TEST(RenderStateResolve, MaterialBlockAndPassGiveTheDrawState) {
  // Rows are initialised by position, so the order of these fields is part of the table: a field
  // added in the middle would shift each row's values.
  struct Case {
    const char* what;
    std::function<void(Material&)> material;
    std::function<void(MaterialPropertyBlock&)> block;
    bool depthOnly = false;
    bool invertCulling = false;
    RenderState expected;
  };
  // The generic parameter lets this one lambda fill both the material and the block slot.
  auto none = [](auto&) {};
  const Case cases[] = {
      {"opaque defaults", none, none, false, false, RenderState{}},
      {"blended: no depth write by default", [](Material& m) { m.blend = BlendMode::Additive; }, none, false,
       false, With([](RenderState& s) {
         s.blend = BlendMode::Additive;
         s.depthWrite = false;
       })},
      {"content numbers",
       [](Material& m) {
         m.SetFloat("_Cull", 0);
         m.SetFloat("_ZTest", 8);
         m.SetFloat("_ZWrite", 0);
         // The number is read as a set of flags: 6 is 4 + 2, which gives green and blue and leaves
         // red and alpha unwritten.
         m.SetFloat("_ColorMask", 6);
       },
       none, false, false, With([](RenderState& s) {
         s.cull = CullMode::Off;
         s.depthTest = CompareFunction::Always;
         s.depthWrite = false;
         s.colorMask = ColorWrite::Green | ColorWrite::Blue;
       })},
      {"a vector reads its first component",
       [](Material& m) {
         m.SetVector("_Cull", {1, 0, 0, 0});
       },
       none, false, false, With([](RenderState& s) { s.cull = CullMode::Front; })},
      {"out-of-range numbers",
       [](Material& m) {
         // Each property has its own answer to a bad number: cull 7 ends as the default, while
         // depth test 42 ends as Always. The write mask keeps its low eight bits, so 256 becomes
         // 0.
         m.SetFloat("_Cull", 7);
         m.SetFloat("_ZTest", 42);
         m.SetFloat("_StencilComp", -3);
         m.SetFloat("_StencilOp", 99);
         m.SetFloat("_StencilWriteMask", 256);
       },
       none, false, false, With([](RenderState& s) {
         s.depthTest = CompareFunction::Always;
         s.stencil.writeMask = 0;  // the stencil has eight bits
       })},
      {"stencil", [](Material& m) { m.SetStencil({.compare = CompareFunction::Equal, .reference = 3}); },
       none, false, false, With([](RenderState& s) {
         s.stencil.compare = CompareFunction::Equal;
         s.stencil.reference = 3;
       })},
      {"block over material",
       [](Material& m) {
         m.SetCull(CullMode::Front);
         m.SetFloat("_ZWrite", 0);
       },
       [](MaterialPropertyBlock& b) { b.SetCull(CullMode::Off); }, false, false, With([](RenderState& s) {
         s.cull = CullMode::Off;
         // The block replaces only the properties it sets, so the material's depth write setting
         // still comes through.
         s.depthWrite = false;
       })},
      {"depth pass of a blended material writes depth, no colour",
       [](Material& m) { m.blend = BlendMode::Alpha; }, none, true, false,
       With([](RenderState& s) { s.colorMask = ColorWrite::None; })},
      {"depth pass keeps an explicit no-write", [](Material& m) { m.SetFloat("_ZWrite", 0); }, none, true,
       false, With([](RenderState& s) {
         // Only a "_ZWrite" that was set stays off here; the no-write that blending merely implies
         // is dropped in a depth pass, as the row above shows.
         s.depthWrite = false;
         s.colorMask = ColorWrite::None;
       })},
      {"inverted culling swaps faces", none, none, false, true,
       With([](RenderState& s) { s.cull = CullMode::Front; })},
      {"inverted culling leaves off alone", [](Material& m) { m.SetCull(CullMode::Off); }, none, false, true,
       With([](RenderState& s) { s.cull = CullMode::Off; })},
      {"alpha test from the keyword", [](Material& m) { m.EnableKeyword("_ALPHATEST_ON"); }, none, false,
       false, With([](RenderState& s) { s.alphaTest = true; })},
  };
  for (const Case& c : cases) {
    // All rows share the same checks, so a failure needs this label to tell which row it came
    // from.
    SCOPED_TRACE(c.what);
    Material m;
    c.material(m);
    MaterialPropertyBlock b;
    c.block(b);
    RenderState got = ResolveDrawState(m, &b.properties, c.depthOnly, c.invertCulling);
    EXPECT_EQ(got.cull, c.expected.cull);
    EXPECT_EQ(got.depthTest, c.expected.depthTest);
    EXPECT_EQ(got.depthWrite, c.expected.depthWrite);
    EXPECT_EQ(got.blend, c.expected.blend);
    EXPECT_EQ(got.colorMask, c.expected.colorMask);
    EXPECT_EQ(got.stencil, c.expected.stencil);
    EXPECT_EQ(got.alphaTest, c.expected.alphaTest);
  }
}

// The typed state follows every way the properties change, not only the first write.
TEST(RenderStateResolve, FollowsOverwritesRemovalsClearsAndCopies) {
  Material m;
  m.SetFloat("_Cull", 0);
  EXPECT_EQ(m.renderState().cull, CullMode::Off);
  m.SetFloat("_Cull", 1);
  EXPECT_EQ(m.renderState().cull, CullMode::Front);
  m.properties.SetTexture("_Cull", nullptr);  // another kind under the name reads zero
  EXPECT_EQ(m.renderState().cull, CullMode::Off);
  // Removing the property brings back the default, Back, unlike a value of the wrong kind, which
  // reads as 0 and so as Off.
  m.properties.Remove("_Cull");
  EXPECT_EQ(m.renderState().cull, CullMode::Back);

  m.SetStencil({.compare = CompareFunction::Equal, .pass = StencilOp::Replace, .reference = 2});
  EXPECT_TRUE(m.renderState().stencil.enabled());
  // The clone is taken before the clear, which shows that it holds properties of its own.
  auto copy = m.Clone();
  m.properties.Clear();
  EXPECT_FALSE(m.renderState().stencil.enabled());
  EXPECT_EQ(copy->renderState().stencil.pass, StencilOp::Replace);

  ShaderValue v;
  v.f = 0;
  // This goes through the general setter instead of SetFloat, and the typed state must still
  // follow. A comparison of 0 is enough to switch the stencil off.
  copy->properties.Set("_StencilComp", v);
  EXPECT_EQ(copy->renderState().stencil.compare, CompareFunction::Disabled);
  EXPECT_FALSE(copy->renderState().stencil.enabled());

  copy->EnableKeyword("_ALPHATEST_ON");
  EXPECT_TRUE(copy->Clone()->renderState().alphaTest);
  copy->DisableKeyword("_ALPHATEST_ON");
  EXPECT_FALSE(copy->renderState().alphaTest);
}

// What the renderer hands the back end: the block of the renderer and the pass decide.
TEST(RenderStateResolve, RendererHandsTheResolvedStateToTheBackEnd) {
  Engine eng({.resourcesRoot = "resources"});
  NullBackend backend;
  Renderer renderer(backend);
  GameObject* cam = eng.scene.CreateObject("cam");
  cam->transform()->localPosition = {0, 0, -10};
  cam->AddComponent<Camera>();
  auto material = std::make_shared<Material>(LoadShader(eng.resources, "Unlit"));
  material->SetDepth(CompareFunction::Always, false);
  auto* r = eng.scene.CreateObject("quad")->AddComponent<MeshRenderer>();
  r->mesh = Primitives::Quad(1);
  r->setSharedMaterial(material);
  MaterialPropertyBlock block;
  block.SetCull(CullMode::Off);
  r->SetPropertyBlock(block);
  // Inversion makes the block's effect visible: without the block, the default Back would arrive
  // as Front, while Off stays Off.
  renderer.invertCulling = true;
  renderer.renderFrame(eng.scene.roots());
  // Stops the test here if nothing was drawn, since the next line indexes the first draw.
  ASSERT_EQ(backend.draws().size(), 1u);
  const RenderState& s = backend.draws()[0].state;
  EXPECT_EQ(s.cull, CullMode::Off);
  EXPECT_EQ(s.depthTest, CompareFunction::Always);
  EXPECT_FALSE(s.depthWrite);
}

}  // namespace
}  // namespace engine
