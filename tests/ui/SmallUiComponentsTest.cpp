// The small components layouts carry: the squeezed textured quad, the safe-area fitter and
// the paged scroll view's set-up and paging.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiSystem.h"
#include "ui/RectTransformToMesh.h"
#include "ui/SafeArea.h"
#include "ui/ScrollSnapRect.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using engine::ui::RectTransform;

// Each test builds its own engine, scene and UI system, with a root canvas of 1080 x 1920 that
// matches the screen, so one pointer pixel is meant to equal one canvas unit. The paging fixture
// below derives from this one and hangs its views under the same root.
class SmallUiTest : public ::testing::Test {
 protected:
  SmallUiTest() {
    ui.setScreenSize(1080, 1920);
    root = eng.scene.CreateObject("root");
    root->AddComponent<engine::ui::Canvas>();
    RectTransform::ensure(root)->setSizeDelta({1080, 1920});
  }
  GameObject* child(GameObject* parent, const char* name, Vector2 size) {
    GameObject* go = eng.scene.CreateObject(name, parent);
    RectTransform::ensure(go)->setSizeDelta(size);
    return go;
  }

  // Must stay declared before ui, which is built from eng.scene: members are constructed in this
  // order and destroyed in reverse, so the scene exists for as long as ui does.
  engine::Engine eng{{.seed = 1}};
  engine::ui::UiSystem ui{eng.scene};
  GameObject* root = nullptr;
};

TEST_F(SmallUiTest, TheQuadIsSqueezedToTheReferenceWidthAndBuiltOnce) {
  GameObject* go = child(root, "quad", {1920, 400});
  auto* quad = go->AddComponent<RectTransformToMesh>();
  EXPECT_FALSE(quad->quad().has_value()) << "nothing before the first rebuild";
  const engine::ui::UiMesh& mesh = quad->mesh();
  ASSERT_EQ(mesh.vertices.size(), 4u);
  // Corners go bottom-left, top-left, top-right, bottom-right around the centre. The width of 1920
  // comes out as 1080, so x is -540 or 540, while the height of 400 is kept, so y is -200 or 200.
  const Vector3 corners[] = {{-540, -200, 0}, {-540, 200, 0}, {540, 200, 0}, {540, -200, 0}};
  const Vector2 uvs[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(mesh.vertices[i].position, corners[i]);
    EXPECT_EQ(mesh.vertices[i].uv, uvs[i]);
    // The first triangle's edges from corner 0 are (0, 400, 0) and (1080, 400, 0). Their cross
    // product points along negative z, which gives (0, 0, -1).
    EXPECT_EQ(mesh.vertices[i].normal, (Vector3{0, 0, -1})) << "from the triangles' winding";
  }
  EXPECT_EQ(mesh.indices, (std::vector<uint32_t>{0, 1, 2, 2, 3, 0}));

  // A new size keeps the first quad; a new colour is written into it, clamped, 8-bit.
  RectTransform::of(go)->setSizeDelta({500, 500});
  // The channels show both clamping and rounding: 1.5 becomes 255, 0.5 x 255 = 127.5 becomes 128,
  // -1 becomes 0, and 0.25 x 255 = 63.75 becomes 64.
  quad->setColor({1.5f, 0.5f, -1.0f, 0.25f});
  const engine::ui::UiMesh& again = quad->mesh();
  ASSERT_EQ(again.vertices.size(), 4u);
  // A quad rebuilt for the 500 x 500 size would have this corner at (250, 250).
  EXPECT_EQ(again.vertices[2].position, (Vector3{540, 200, 0}));
  for (const engine::ui::UiVertex& v : again.vertices) EXPECT_EQ(v.color, (engine::Color32{255, 128, 0, 64}));
}

// The lookup has to cope with two incomplete states before it finds a texture: no material at all,
// then a material with nothing set under _BaseMap. Both give null.
TEST_F(SmallUiTest, TheQuadsTextureIsItsMaterialsBaseMap) {
  auto* quad = child(root, "quad", {100, 100})->AddComponent<RectTransformToMesh>();
  EXPECT_EQ(quad->mainTexture(), nullptr);
  quad->material = std::make_shared<engine::Material>();
  EXPECT_EQ(quad->mainTexture(), nullptr);
  auto texture = std::make_shared<engine::Texture2D>(2, 2);
  quad->material->SetTexture("_BaseMap", texture);
  EXPECT_EQ(quad->mainTexture(), texture);
}

TEST_F(SmallUiTest, TheSafeAreaSetsAnchorsOnceFromTheScreensRectangle) {
  // Expected anchors are the area's edges divided by the screen size. For the tall phone, 90 /
  // 2340 = 0.0384615 and (90 + 2160) / 2340 = 0.9615385; for the side notch, 132 / 2340 =
  // 0.0564103 and (132 + 2076) / 2340 = 0.9435897.
  struct Case {
    const char* name;
    int width, height;
    engine::Rect area;
    Vector2 min, max;
  } cases[] = {
      {"a tall phone with a notch and a bar", 1080, 2340, {0, 90, 1080, 2160}, {0, 0.0384615f}, {1, 0.9615385f}},
      {"the whole screen", 1080, 1920, {0, 0, 1080, 1920}, {0, 0}, {1, 1}},
      {"a side notch", 2340, 1080, {132, 0, 2076, 1080}, {0.0564103f, 0}, {0.9435897f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.setScreenSize(c.width, c.height);
    ui.setSafeArea(c.area);
    GameObject* go = child(root, "safe", {0, 0});
    // The screen and its safe area are set before the component is added, and the anchors are read
    // with no frame run in between, so the fitting has to happen while it is being added.
    auto* safe = go->AddComponent<SafeArea>();
    auto* rect = RectTransform::of(go);
    EXPECT_NEAR(rect->anchorMin().x, c.min.x, 1e-5);
    EXPECT_NEAR(rect->anchorMin().y, c.min.y, 1e-5);
    EXPECT_NEAR(rect->anchorMax().x, c.max.x, 1e-5);
    EXPECT_NEAR(rect->anchorMax().y, c.max.y, 1e-5);
    // A rotation later does not refit it.
    ui.setScreenSize(c.height, c.width);
    ui.setSafeArea({0, 0, static_cast<float>(c.height), static_cast<float>(c.width)});
    // Two frames give a per-frame update the chance to refit the anchors, which must not happen.
    eng.runFrames(2, 0.1f);
    EXPECT_NEAR(rect->anchorMin().y, c.min.y, 1e-5);
    EXPECT_EQ(safe->minAnchor, rect->anchorMin());
    eng.scene.Destroy(go);
    eng.runFrames(1, 0.1f);
  }
}

class ScrollSnapTest : public SmallUiTest {
 protected:
  // A 1000 x 600 scroll view with `pages` children in its content.
  ScrollSnapRect* pagedView(int pages, bool horizontal, bool vertical) {
    // Each call overwrites view, content and scroll, so contentAt and drag act on the view built
    // last.
    view = child(root, "Scroll View", {1000, 600});
    GameObject* viewport = child(view, "Viewport", {1000, 600});
    // This size is only a start: init replaces it with the span of the pages, 3000 x 0 for three
    // pages side by side.
    content = child(viewport, "Content", {10, 10});
    scroll = view->AddComponent<engine::ui::ScrollRect>();
    scroll->content = content;
    scroll->viewport = viewport;
    scroll->horizontal = horizontal;
    scroll->vertical = vertical;
    for (int i = 0; i < pages; ++i) child(content, "page", {1000, 600});
    // Added last, once the scroll view is wired and the pages exist. It is returned before init,
    // so a test can still assign buttons or start a log capture.
    return view->AddComponent<ScrollSnapRect>();
  }
  Vector2 contentAt() const { return RectTransform::of(content)->anchoredPosition(); }
  // The pointer pressed at the view's centre, moved by `by` pixels over `seconds`, released.
  void drag(Vector2 by, float seconds) {
    engine::ui::PointerEventData e;
    e.position = e.pressPosition = {540, 960};
    // The events go straight to the scroll view in the order a real drag would send them. Half the
    // time passes before the move and half after it, so the drag lasts the full `seconds` from
    // begin to end, which is what separates a swipe from a slow drag.
    scroll->OnInitializePotentialDrag(e);
    scroll->OnBeginDrag(e);
    eng.runFrame(seconds / 2);
    e.position = e.position + by;
    e.delta = by;
    scroll->OnDrag(e);
    eng.runFrame(seconds / 2);
    scroll->OnEndDrag(e);
  }
  // Runs 120 frames of 1/30 s, four seconds in all, so that a glide to a page has ended and
  // positions can be compared exactly.
  void settle() { eng.runFrames(120, 1.0f / 30); }

  GameObject* view = nullptr;
  GameObject* content = nullptr;
  engine::ui::ScrollRect* scroll = nullptr;
};

TEST_F(ScrollSnapTest, InitLaysOutThePagesAndShowsTheStartPageAtOnce) {
  struct Case {
    const char* name;
    bool horizontal, vertical;
    bool warns;
    // Pages to the right are reached by moving the content left, 2 x -1000 = -2000; pages below by
    // moving it up, 2 x 600 = 1200. A non-zero x also marks the cases expected to end up
    // horizontal.
    Vector2 page2;  // the content position that shows the third page
  } cases[] = {
      {"horizontal", true, false, false, {-2000, 0}},
      {"vertical", false, true, false, {0, 1200}},
      {"both: horizontal", true, true, true, {-2000, 0}},
      {"neither: horizontal", false, false, true, {-2000, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScrollSnapRect* pages = pagedView(3, c.horizontal, c.vertical);
    // Capturing starts just before init, so the count covers only the warnings init causes.
    engine::LogCapture log;
    pages->init(2);
    EXPECT_EQ(log.count(ScrollSnapRect::kDirectionWarning), c.warns ? 1 : 0);
    EXPECT_EQ(pages->_horizontal, c.page2.x != 0);
    EXPECT_EQ(pages->_pageCount, 3);
    // No frame runs after init, so the start page has to be placed directly rather than glided to.
    EXPECT_FALSE(pages->_lerp);
    EXPECT_EQ(pages->_previousPageSelectionIndex, 2);
    EXPECT_EQ(contentAt(), c.page2) << "the third page first";
    const Vector2 size = RectTransform::of(content)->sizeDelta();
    EXPECT_EQ(size, c.page2.x != 0 ? Vector2(3000, 0) : Vector2(0, 1800));
    eng.scene.Destroy(view);
    eng.runFrames(1, 0.1f);
  }
}

TEST_F(ScrollSnapTest, TheButtonsStepOnePageAndLoseTheirOldHandlers) {
  ScrollSnapRect* pages = pagedView(3, true, false);
  GameObject* nextNode = child(root, "next", {50, 50});
  GameObject* prevNode = child(root, "prev", {50, 50});
  auto* next = nextNode->AddComponent<engine::ui::Button>();
  auto* prev = prevNode->AddComponent<engine::ui::Button>();
  int old = 0;
  // These are attached before init so that init has something to remove; the count at the end
  // proves that neither ran.
  next->onClick.AddListener([&] { ++old; });
  prev->onClick.AddListener([&] { ++old; });
  pages->nextButton = next;
  pages->prevButton = prev;
  pages->init(0);
  next->Press();
  EXPECT_TRUE(pages->_lerp);
  settle();
  EXPECT_EQ(contentAt(), Vector2(-1000, 0));
  EXPECT_FALSE(pages->_lerp);
  // From page 1, three presses with no frame between them would lead to page 4 if nothing stopped
  // them; the last page of three is 2.
  for (int i = 0; i < 3; ++i) next->Press();  // stops at the last page
  settle();
  EXPECT_EQ(contentAt(), Vector2(-2000, 0));
  prev->Press();
  settle();
  EXPECT_EQ(pages->currentPage(), 1);
  EXPECT_EQ(contentAt(), Vector2(-1000, 0));
  EXPECT_EQ(old, 0) << "init replaces the buttons' handlers";
}

TEST_F(ScrollSnapTest, ADragSnapsToTheNearestPageAndAFastSwipeStepsOne) {
  // Every case starts on page 1, with the content at -1000. Slowly, -300 leaves it at -1300,
  // nearest to page 1, and -700 leaves it at -1700, nearest to page 2. In 0.1 s, 150 pixels turn a
  // page although page 1 is still the nearest, while 60 are too few to count as a swipe.
  struct Case {
    const char* name;
    float dx, seconds;
    int page;
  } cases[] = {
      {"a slow short drag snaps back", -300, 1.0f, 1},
      {"a slow long drag snaps to the next page", -700, 1.0f, 2},
      {"a fast swipe steps one page", -150, 0.1f, 2},
      {"a fast swipe the other way", 150, 0.1f, 0},
      {"a fast but tiny move snaps back", -60, 0.1f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScrollSnapRect* pages = pagedView(3, true, false);
    eng.runFrame(0.1f);  // laid out: pointer pixels map to the canvas
    pages->init(1);
    // Keeps the scroll view from coasting on after the release, so the final position comes from
    // the snapping alone.
    scroll->inertia = false;
    drag({c.dx, 0}, c.seconds);
    settle();
    EXPECT_EQ(pages->currentPage(), c.page);
    EXPECT_EQ(contentAt(), Vector2(-1000.0f * static_cast<float>(c.page), 0));
    eng.scene.Destroy(view);
    eng.runFrames(1, 0.1f);
  }
}

}  // namespace
