// The collection view's sample driver on a carousel and then a cover flow, drawn headless on
// llvmpipe and compared with references in tests/ui/render/references/ (a missing reference,
// or UPDATE_REFERENCES=1, writes the picture and fails, so each is looked at first).

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiLayouts.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/ScreenCheck.h"
#include "ui/CellPoolService.h"
#include "ui/FlowLayouts.h"
#include "ui/QuadCell.h"
#include "ui/TestFlows.h"
#include "ui/UICollectionView.h"

namespace {

using namespace engine;
using namespace engine::ui;

// The boxes below are sized for 1080 x 1920, twice this picture in each direction, so the
// proportions stay the same.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

// The device is created on the first call and kept until the program exits, so it outlives the
// renderer that the test builds on its backend.
GraphicsDevice& Device() {
  static std::unique_ptr<GraphicsDevice> device =
      GraphicsDevice::create({.width = kWidth, .height = kHeight, .title = "collection view", .headless = true});
  if (!device) std::abort();  // nothing else can run; the log says why
  return *device;
}

GameObject* Box(Scene& scene, const char* name, GameObject* parent, Vector2 size) {
  GameObject* go = scene.CreateObject(name, parent);
  RectTransform::ensure(go)->setSizeDelta(size);
  return go;
}

TEST(CollectionViewPictures, TheSampleIconsOnACarouselThenACoverFlow) {
  // The pool is a singleton and would otherwise carry state from one scene into another, so it is
  // reset both before the scene is built and after the test is done with it.
  CellPoolService::ResetSingleton();
  Engine eng({.resourcesRoot = "resources"});
  UiSystem ui(eng.scene);
  Renderer renderer(Device().backend());
  registerUiComponents(eng.scene.registry());
  ui.setScreenSize(kWidth, kHeight);
  ui.attachRenderer(renderer);
  {
    auto* cam = eng.scene.CreateObject("UICamera")->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 5;
    cam->backgroundColor = Color(0.08f, 0.1f, 0.16f, 1);
    GameObject* root = eng.scene.CreateObject("uiroot");
    root->layer = Layers::UI;
    root->AddComponent<Canvas>()->setWorldCamera(cam);

    GameObject* holder = Box(eng.scene, "view", root, {1080, 1920});
    GameObject* layoutObject = Box(eng.scene, "layout", holder, {1080, 600});
    GameObject* proto = Box(eng.scene, "cell", holder, {220, 220});
    proto->AddComponent<Image>()->setColor(Color(0.23f, 0.32f, 0.47f, 1));
    proto->AddComponent<Canvas>();
    Box(eng.scene, "Image", proto, {180, 180})->AddComponent<Image>();
    proto->AddComponent<QuadCell>();
    // The cell is only a template for the view; left active, it would be drawn itself in the
    // middle of the picture.
    proto->SetActive(false);

    auto* carousel = layoutObject->AddComponent<CarouselFlowLayout>();
    carousel->m_width = 380;
    carousel->m_depth = 200;
    carousel->m_maxCells = 8;
    // Both layouts sit on the same object, but the view is given just the carousel at first. The
    // cover flow has no part in the first picture and takes over through SetLayout.
    auto* cover = layoutObject->AddComponent<CoverFlowLayout>();
    cover->m_sideGaps = 360;
    cover->m_centralGap = 80;
    cover->m_sideDepth = 40;
    cover->m_centralDepth = -40;
    cover->m_maxCells = 8;

    auto* view = holder->AddComponent<UICollectionView>();
    view->m_cell = proto->GetComponent<QuadCell>();
    view->m_layout = carousel;
    auto* flows = holder->AddComponent<TestFlows>();
    flows->m_coverFlow = view;
    for (const char* icon : {"icon_weapon", "icon_necklace", "icon_gloves", "icon_armor"})
      flows->m_iconDatas.push_back(LoadSprite(eng.resources, "ui/icons/icon_outgame", icon));
    flows->m_numberOfCells = 12;
    flows->m_groupSizes = 3;

    // The order matters: the UI meshes are rebuilt from the current layout, then drawn, then
    // presented, and only after that is the screen compared. Without the rebuild a picture could
    // show stale geometry.
    auto draw = [&] {
      ui.Rebuild();
      renderer.renderFrame(eng.scene.roots());
      Device().Present();
    };
    // The test never fills the view itself; this frame lets the sample driver start and do it
    // before the first picture.
    eng.runFrame(1.0f / 60);
    draw();
    EXPECT_TRUE(test_support::ScreenMatches(Device().backend(), "tests/ui/render/references", "collection_carousel"));

    view->SetLayout(cover);
    view->StepRight();
    view->StepRight();
    // Just one frame follows the layout change and the two steps, and the reference belongs to
    // that moment, so running more frames here could change the picture.
    eng.runFrame(1.0f / 60);
    draw();
    EXPECT_TRUE(test_support::ScreenMatches(Device().backend(), "tests/ui/render/references", "collection_coverflow"));
  }
  // The renderer is declared after ui and so is destroyed first; detaching keeps ui from holding
  // on to a renderer that is gone.
  ui.detachRenderer();
  CellPoolService::ResetSingleton();
}

}  // namespace
