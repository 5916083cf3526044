#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Input.h"
#include "engine/render/Mesh.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Label.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask.h"

namespace engine::ui::test {
namespace {

class Batching : public UiFixture {
 protected:
  Batching() : renderer(backend) {
    GameObject* camGo = eng.scene.CreateObject("UICamera");
    camGo->transform()->localPosition = {0, 0, -10};
    camera = camGo->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 960;
    canvas->setWorldCamera(camera);
    backend.ResizeScreen(1080, 1920);
    ui.attachRenderer(renderer);
    eng.scene.addHook(FrameStage::Render, [this] { renderer.renderFrame(eng.scene.roots()); });
  }
  ~Batching() override { ui.detachRenderer(); }  // the renderer goes first
  std::vector<std::string> DrawnMeshes() {
    std::vector<std::string> out;
    for (const RecordedDraw& d : backend.draws()) out.push_back(d.meshName);
    return out;
  }
  NullBackend backend;
  Renderer renderer;
  Camera* camera = nullptr;
};

// Shutdown may end a renderer before the UI system attached to it.
TEST_F(UiFixture, SystemOutlivingItsRendererLeavesItAlone) {
  NullBackend backend;
  auto renderer = std::make_unique<Renderer>(backend);
  ui.attachRenderer(*renderer);
  renderer.reset();
  ui.detachRenderer();
}

TEST_F(Batching, CanvasesDrawInSortingOrderThenHierarchyOrder) {
  Image* popup = ImageNode("popup", nullptr, {}, {400, 400});
  auto* nested = popup->gameObject()->AddComponent<Canvas>();
  nested->overrideSorting = true;
  nested->setSortingOrder(3);
  ImageNode("cover", nullptr, {}, {600, 600});
  eng.runFrames(1, 0.25f);
  EXPECT_EQ(DrawnMeshes(), (std::vector<std::string>{"UI uiroot", "UI popup"}));
  nested->setSortingOrder(-2);
  backend.ClearRecords();
  eng.runFrames(1, 0.25f);
  EXPECT_EQ(DrawnMeshes(), (std::vector<std::string>{"UI popup", "UI uiroot"}));
}

// The frame's one layout pass and the batching run after LateUpdate and before rendering,
// once a frame, however many cameras draw and though the pointer is pressed and released.
TEST_F(Batching, LayoutAndBatchingRunOnceAFrameBeforeRendering) {
  GameObject* second = eng.scene.CreateObject("SecondCamera");
  second->transform()->localPosition = {0, 0, -10};
  second->AddComponent<Camera>()->depth = 1;
  Image* img = ImageNode("a", nullptr);
  struct Tint : Component {
    Image* image = nullptr;
    int frame = 0;
    void LateUpdate() override { image->setColor(++frame % 2 ? Color::red() : Color::blue()); }
  };
  img->gameObject()->AddComponent<Tint>()->image = img;
  Input input;
  ui.setInput(&input);
  std::vector<Color> beforeRender;
  eng.scene.addHook(FrameStage::BeforeRender, [&] { beforeRender.push_back(canvas->mesh()->colors()[0]); });
  eng.runFrames(1, 0.25f);  // the first frame starts Tint
  for (int frame = 0; frame < 4; ++frame) {
    SCOPED_TRACE(frame);
    input.beginFrame();
    input.pointerPressed(Screen({0, 0}));
    input.pointerReleased(Screen({0, 0}));
    int64_t passes = ui.layoutPasses();
    backend.ClearRecords();
    eng.runFrames(1, 0.25f);
    EXPECT_EQ(ui.layoutPasses() - passes, 1);
    EXPECT_EQ(beforeRender.back(), frame % 2 ? Color::red() : Color::blue());  // this frame's LateUpdate
    EXPECT_EQ(DrawnMeshes(), (std::vector<std::string>{"UI uiroot", "UI uiroot"}));
  }
  ui.setInput(nullptr);
}

TEST_F(Batching, TexturesGroupUnlessAnOverlapNeedsTheDrawOrder) {
  ImageNode("a", nullptr, {-200, 0});
  Node("caption", nullptr, {0, 200}, {400, 80})->AddComponent<Label>()->setText("Hi");
  ImageNode("c", nullptr, {200, 0});
  ui.Rebuild();
  const CanvasBatch& b = canvas->batch();
  // Nothing overlaps: both images in one batch, the glyphs in another.
  ASSERT_EQ(b.parts.size(), 2u);
  EXPECT_EQ(b.parts[0].indexCount, 12u);
  EXPECT_EQ(b.parts[1].texture, ui.fonts().atlas().texture());
  // An image over the caption must come after the glyphs.
  ImageNode("cover", nullptr, {0, 200}, {400, 80});
  ui.Rebuild();
  ASSERT_EQ(b.parts.size(), 3u);
  EXPECT_EQ(b.parts[0].indexCount, 12u);
  EXPECT_EQ(b.parts[1].texture, ui.fonts().atlas().texture());
  EXPECT_EQ(b.parts[2].indexCount, 6u);
  EXPECT_EQ(canvas->mesh()->subMeshCount(), 3);
}

TEST_F(Batching, UnchangedScreenKeepsItsMeshAndAChangeRewritesIt) {
  Image* img = ImageNode("a", nullptr);
  ui.Rebuild();
  uint64_t version = canvas->mesh()->version();
  ui.Rebuild();
  EXPECT_EQ(canvas->mesh()->version(), version);
  img->setColor(Color::red());
  ui.Rebuild();
  EXPECT_NE(canvas->mesh()->version(), version);
  EXPECT_EQ(canvas->mesh()->colors()[0], Color::red());
}

TEST_F(Batching, RectMaskCutsQuadsAndKeepsTexturePlacement) {
  GameObject* viewport = Node("viewport", nullptr, {}, {200, 200});
  viewport->AddComponent<RectMask>();
  ImageNode("row", viewport, {150, 0}, {200, 100});   // half of it hangs outside on the right
  ImageNode("gone", viewport, {400, 0}, {100, 100});  // wholly outside
  ui.Rebuild();
  const CanvasBatch& b = canvas->batch();
  float maxX = -1e9f, maxU = 0;
  for (uint32_t i : b.indices) {
    maxX = std::max(maxX, b.vertices[i].position.x);
    maxU = std::max(maxU, b.vertices[i].uv.x);
  }
  EXPECT_FLOAT_EQ(maxX, 100);
  EXPECT_FLOAT_EQ(maxU, 0.25f);  // cut a quarter of the way across, so is the texture
}

TEST_F(Batching, MoreVerticesThanAMeshHoldsAreDroppedWithALogLine) {
  LogCapture log;
  for (int i = 0; i < 16500; ++i)
    ImageNode("i", nullptr, {(i % 100) * 10.0f - 500, (i / 100) * 10.0f - 800}, {8, 8});
  ui.Rebuild();
  EXPECT_LE(canvas->batch().vertices.size(), static_cast<size_t>(Mesh::MaxVertices));
  EXPECT_EQ(canvas->mesh()->vertexCount(), static_cast<int>(canvas->batch().vertices.size()));
  EXPECT_EQ(log.count("the rest is not drawn"), 1);
}

TEST_F(Batching, RotatedNodeKeepsItsThreeDimensionalPlacement) {
  Image* card = ImageNode("card", nullptr, {}, {200, 100});
  card->transform()->localRotation = Quaternion::Euler({0, 60, 0});
  ui.Rebuild();
  const CanvasBatch& b = canvas->batch();
  ASSERT_EQ(b.vertices.size(), 4u);
  // Turned about y: the left edge swings towards +z (away from a camera looking down +z).
  EXPECT_NEAR(b.vertices[0].position.x, -50, 1e-3);
  EXPECT_NEAR(b.vertices[0].position.z, 100 * std::sin(60 * Mathf::Deg2Rad), 1e-3);
}

TEST(UiSystemStart, FindsCanvasesMadeBeforeIt) {
  Engine eng({.resourcesRoot = "resources"});
  GameObject* early = eng.scene.CreateObject("early");
  early->AddComponent<Canvas>();
  UiSystem ui(eng.scene);
  EXPECT_EQ(ui.activeCanvases(), std::vector<Canvas*>{early->GetComponent<Canvas>()});
  early->SetActive(false);
  EXPECT_TRUE(ui.activeCanvases().empty());
}

TEST(UiSystemStart, ASceneFindsItsNewestSystemWhateverTheOrderOfEnding) {
  Engine eng({.resourcesRoot = "resources"});
  auto a = std::make_unique<UiSystem>(eng.scene);
  auto b = std::make_unique<UiSystem>(eng.scene);
  EXPECT_EQ(UiSystem::of(eng.scene), b.get());
  a.reset();  // not the registered one: must leave b registered
  EXPECT_EQ(UiSystem::of(eng.scene), b.get());
  b.reset();
  EXPECT_EQ(UiSystem::of(eng.scene), nullptr);
}

}  // namespace
}  // namespace engine::ui::test

namespace engine::ui::test {
namespace {

// A mask by its graphic: the graphic raises the stencil, the children test it, a nested mask
// raises it again, and each mask's graphic is drawn once more after its subtree to lower it.
TEST_F(UiFixture, MaskDrawsItsGraphicIntoTheStencilAroundItsChildren) {
  Image* frame = ImageNode("frame", nullptr, {}, {200, 200});
  auto* mask = frame->gameObject()->AddComponent<Mask>();
  ImageNode("portrait", frame->gameObject(), {}, {400, 100});
  Image* inner = ImageNode("inner", frame->gameObject(), {}, {100, 100});
  inner->gameObject()->AddComponent<Mask>();
  ImageNode("dot", inner->gameObject(), {}, {50, 50});
  ImageNode("after", nullptr, {}, {400, 50});
  struct Expected {
    StencilPass pass;
    int level;
    float comp, op, colorMask;
  };
  const float eq = static_cast<float>(CompareFunction::Equal), keep = static_cast<float>(StencilOp::Keep),
              inc = static_cast<float>(StencilOp::IncrementSaturate),
              dec = static_cast<float>(StencilOp::DecrementSaturate),
              always = static_cast<float>(CompareFunction::Always);
  auto check = [&](const std::vector<Expected>& expected) {
    ui.Rebuild();
    const auto& parts = canvas->batch().parts;
    const auto& materials = root->GetComponent<CanvasMeshRenderer>()->materials;
    ASSERT_EQ(parts.size(), expected.size());
    ASSERT_EQ(materials.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(parts[i].stencilPass, expected[i].pass);
      EXPECT_EQ(parts[i].stencilLevel, expected[i].level);
      const ShaderProperties& p = materials[i]->properties;
      EXPECT_EQ(p.GetFloat("_StencilComp", always), expected[i].comp);
      EXPECT_EQ(p.GetFloat("_StencilOp", keep), expected[i].op);
      EXPECT_EQ(p.GetFloat("_Stencil", 0), static_cast<float>(expected[i].level));
      EXPECT_EQ(p.GetFloat("_ColorMask", 15), expected[i].colorMask);
    }
  };
  check({{StencilPass::Write, 0, eq, inc, 15},
         {StencilPass::Test, 1, eq, keep, 15},
         {StencilPass::Write, 1, eq, inc, 15},
         {StencilPass::Test, 2, eq, keep, 15},
         {StencilPass::Pop, 2, eq, dec, 0},
         {StencilPass::Pop, 1, eq, dec, 0},
         {StencilPass::None, 0, always, keep, 15}});
  // The stencil does the clipping: the portrait keeps its own corners.
  float maxX = 0;
  for (const UiVertex& v : canvas->batch().vertices) maxX = std::max(maxX, v.position.x);
  EXPECT_FLOAT_EQ(maxX, 200);
  // A hidden mask graphic still writes the stencil, without colour.
  mask->showMaskGraphic = false;
  check({{StencilPass::WriteHidden, 0, eq, inc, 0},
         {StencilPass::Test, 1, eq, keep, 15},
         {StencilPass::Write, 1, eq, inc, 15},
         {StencilPass::Test, 2, eq, keep, 15},
         {StencilPass::Pop, 2, eq, dec, 0},
         {StencilPass::Pop, 1, eq, dec, 0},
         {StencilPass::None, 0, always, keep, 15}});
  // Hits inside the frame reach every graphic once; outside it, only what is not masked.
  std::vector<std::string> names;
  for (const RaycastResult& r : ui.RaycastAll(Screen({0, 0}))) names.push_back(r.gameObject->name());
  EXPECT_EQ(names, (std::vector<std::string>{"after", "dot", "inner", "portrait", "frame"}));
  ASSERT_EQ(ui.RaycastAll(Screen({150, 0})).size(), 1u);
  EXPECT_EQ(ui.RaycastAll(Screen({150, 0}))[0].gameObject->name(), "after");
}

// A canvas sorted on its own draws its batch at another time than the mask's stencil, so
// there the mask clips by its rectangle.
TEST_F(UiFixture, MaskClipsAnOwnSortedCanvasBelowItByItsRectangle) {
  Image* frame = ImageNode("frame", nullptr, {}, {200, 200});
  frame->gameObject()->AddComponent<Mask>();
  GameObject* layer = Node("layer", frame->gameObject(), {}, {200, 200});
  auto* nested = layer->AddComponent<Canvas>();
  nested->overrideSorting = true;
  nested->setSortingOrder(3);
  ImageNode("wide", layer, {}, {400, 100});
  ui.Rebuild();
  ASSERT_EQ(nested->batch().parts.size(), 1u);
  EXPECT_EQ(nested->batch().parts[0].stencilPass, StencilPass::None);
  for (uint32_t i : nested->batch().indices) EXPECT_LE(std::abs(nested->batch().vertices[i].position.x), 100);
}

}  // namespace
}  // namespace engine::ui::test
