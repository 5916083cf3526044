// The joystick: the pad comes up under a touch on its area, the stick stays within reach, the
// axis is measured on the ground, the keys give the axis without a touch, the button states
// run their sequence and the pad fades only on scaled time.

#include "stage/IngameInputcontrol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayouts.h"
#include "engine/ui/UiSystem.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Runs the control against a real scene, canvas and camera. A test puts pointer events and held
// keys into input_, calls frame() for each frame, and reads the axis, the button states and the
// pad objects afterwards.
class JoystickTest : public ::testing::Test {
 protected:
  // The order matters: the UI components are registered before the canvas and the pad layout need
  // them, and init() comes last because it uses the canvas and camera linked just before. UI and
  // camera get the same screen size, so one pointer position means the same point to both.
  JoystickTest() : ui_(eng_.scene) {
    engine::ui::registerUiComponents(eng_.scene.registry());
    ui_.setScreenSize(1080, 1920);
    root_ = eng_.scene.CreateObject("uiroot");
    root_->layer = engine::Layers::UI;
    root_->AddComponent<engine::ui::Canvas>();
    GameObject* cam = eng_.scene.CreateObject("Main Camera");
    // The stage view: above and behind the player, looking down at 45 degrees.
    cam->transform()->localPosition = {0, 10, -10};
    // The view has pitch but no turn, so a drag to the right is +x on the ground and a drag
    // upwards is +z, which the control reports as axis y.
    cam->transform()->localRotation = engine::Quaternion::Euler(45, 0, 0);
    camera_ = cam->AddComponent<engine::Camera>();
    camera_->setScreenSize(1080, 1920);
    control_ = std::make_unique<IngameInputcontrol>(
        IngameInputcontrol::Links{.engine = &eng_, .input = &input_, .uiRoot = root_, .mainCamera = camera_});
    control_->init();
  }

  // One frame of `dt` seconds of real time: the pointer and keys as given, then the passes.
  void frame(float dt = 0.1f) {
    // The clock moves first because the fade in the passes uses this frame's time.
    eng_.clock.tick(dt);
    control_->preprocess();
    // The action key is read between the passes, since postprocess already turns Key_Press into
    // Key_Pressing and the first state would be missed.
    seen_.push_back(control_->keys[IngameInputcontrol::kActionKey]);
    control_->postprocess();
    // The input's new frame begins last, so events a test gives before frame() are still there
    // when preprocess looks at them.
    input_.beginFrame();
  }
  Vector3 local(GameObject* go) { return go->transform()->localPosition; }
  GameObject* button(const char* name, Vector2 center) {
    GameObject* b = eng_.scene.CreateObject(name, root_);
    b->layer = engine::Layers::UI;
    auto* rt = engine::ui::RectTransform::ensure(b);
    // Anchoring at the lower left corner lets center be given in the same coordinates as the
    // pointer positions.
    rt->setAnchors({0, 0}, {0, 0});
    rt->setAnchoredPosition(center);
    rt->setSizeDelta({200, 200});
    b->AddComponent<engine::ui::Image>();
    return b;
  }

  // The order of these members is also the order of their lifetimes: ui_ is built on the engine's
  // scene, and control_ holds plain pointers to the engine, input, root and camera, so both come
  // later and are destroyed earlier. The resource path is relative, so the tests depend on the
  // working directory.
  engine::Engine eng_{{.resourcesRoot = "resources"}};
  engine::ui::UiSystem ui_;
  engine::Input input_;
  GameObject* root_ = nullptr;
  engine::Camera* camera_ = nullptr;
  std::unique_ptr<IngameInputcontrol> control_;
  // One entry per frame(): the action key's state as game code would see it between the two
  // passes.
  std::vector<KeyStatus> seen_;
};

TEST_F(JoystickTest, TheShippedPadHasItsBaseAndStick) {
  ASSERT_TRUE(control_->mainUI);
  EXPECT_EQ(control_->mainUI->parent(), root_);
  EXPECT_TRUE(control_->padBaseObject);
  EXPECT_TRUE(control_->stickGameObject);
  EXPECT_TRUE(control_->visible);
}

TEST_F(JoystickTest, TheStickFollowsTheFingerWithinReachAndTheAxisIsItsGroundDirection) {
  struct Case {
    const char* name;
    Vector2 drag;
    Vector2 stick;  // from the pad base, UI units
    Vector2 axis;   // expected ground axis; NaN: only unit length is checked
  };
  // The diagonal drag is about 424 units long and is shortened to 128 along its own direction, so
  // each component becomes 128 / 1.414, about 90.5.
  const float h = 128.0f / std::sqrt(2.0f);
  const Case cases[] = {
      {"300 right is held at 128", {300, 0}, {128, 0}, {1, 0}},
      {"50 up moves freely", {0, 50}, {0, 50}, {0, 1}},
      {"300 left", {-300, 0}, {-128, 0}, {-1, 0}},
      {"diagonal held at 128", {-300, -300}, {-h, -h}, {NAN, NAN}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // In pad units this touch is at 540 - 540 = 0 across and 600 - 960 = -360 up, which is where
    // the base must appear.
    const Vector2 start{540, 600};
    input_.pointerPressed(start);
    frame();
    ASSERT_TRUE(control_->isPressPad);
    // Pad units: the screen laid over the root canvas, its origin at the centre.
    EXPECT_EQ(local(control_->padBaseObject.get()), Vector3(0, -360, 0));
    EXPECT_EQ(control_->prevPosition, Vector3(0, -360, 0));
    input_.pointerMoved(start + c.drag);
    frame();
    const Vector3 offset = local(control_->stickGameObject.get()) - local(control_->padBaseObject.get());
    EXPECT_NEAR(offset.x, c.stick.x, 1e-3f);
    EXPECT_NEAR(offset.y, c.stick.y, 1e-3f);
    const Vector2 a = control_->axis;
    // The axis carries direction and not strength: the 50-unit drag gives length one just like the
    // 300-unit drags.
    EXPECT_NEAR(std::sqrt(a.x * a.x + a.y * a.y), 1.0f, 1e-5f);
    // A tilted view foreshortens depth, so a diagonal on the screen is not a 45 degree direction
    // on the ground. For that case only the signs and the length are checked.
    if (!std::isnan(c.axis.x)) {
      EXPECT_NEAR(a.x, c.axis.x, 1e-4f);
      EXPECT_NEAR(a.y, c.axis.y, 1e-4f);
    } else {
      EXPECT_LT(a.x, 0.0f);
      EXPECT_LT(a.y, 0.0f);
    }
    input_.pointerReleased(start + c.drag);
    frame();
    EXPECT_FALSE(control_->isPressPad);
    EXPECT_EQ(local(control_->stickGameObject.get()), local(control_->padBaseObject.get()));
    // The stick is back on its base in the release frame itself; the axis is checked one frame
    // later.
    frame();
    EXPECT_EQ(control_->axis, Vector2(0, 0));
  }
}

TEST_F(JoystickTest, AButtonOverThePadKeepsItDownAndTheKeysStillSteer) {
  button("Action", {540, 600});
  // This is a held state, not an event: it lasts over later frames until it is set to false.
  input_.keys[static_cast<int>(engine::Key::Right)] = true;
  input_.pointerPressed({540, 600});
  // The touch lands on the button, so the pad does not take it, and the axis falls back to the
  // keys.
  frame();
  EXPECT_FALSE(control_->isPressPad);
  EXPECT_EQ(control_->axis, Vector2(1, 0));
  input_.pointerMoved({840, 600});
  frame();
  EXPECT_EQ(control_->axis, Vector2(1, 0));  // the drag does not steer
  EXPECT_EQ(local(control_->stickGameObject.get()), local(control_->padBaseObject.get()));
}

TEST_F(JoystickTest, ArrowKeysGiveTheAxisDownAndRightWinning) {
  using engine::Key;
  struct Case {
    const char* name;
    std::vector<Key> held;
    Vector2 axis;
  };
  // Opposite keys do not cancel out; one of them wins. The diagonal keeps both full components and
  // has length 1.41, unlike the axis from a touch, which has length one.
  const Case cases[] = {
      {"none", {}, {0, 0}},
      {"up", {Key::Up}, {0, 1}},
      {"up and down", {Key::Up, Key::Down}, {0, -1}},
      {"right and left", {Key::Right, Key::Left}, {1, 0}},
      {"diagonal, not normalised", {Key::Up, Key::Left}, {-1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Held keys last from case to case, so they are lifted before the next set is pressed.
    for (bool& k : input_.keys) k = false;
    for (Key k : c.held) input_.keys[static_cast<int>(k)] = true;
    frame();
    EXPECT_EQ(control_->axis, c.axis);
  }
}

TEST_F(JoystickTest, AClickOnActionRunsPressPressingReleaseNone) {
  button("Action", {900, 1700});
  input_.pointerPressed({900, 1700});
  frame();
  EXPECT_EQ(control_->keys[IngameInputcontrol::kActionKey], KeyStatus::Key_Pressing);  // after postprocess
  input_.pointerReleased({900, 1700});
  frame();
  frame();
  // Press and release each show for exactly one frame between the passes, so code that looks there
  // sees each of them once.
  EXPECT_EQ(seen_, (std::vector<KeyStatus>{KeyStatus::Key_Press, KeyStatus::Key_Release, KeyStatus::None}));
  EXPECT_EQ(control_->keys[IngameInputcontrol::kActionKey], KeyStatus::None);
  EXPECT_EQ(control_->keys[0], KeyStatus::None);  // slot 0 is never pressed
}

TEST_F(JoystickTest, ThePadFadesOnScaledTimeSoItHoldsWhilePaused) {
  auto alpha = [&] { return control_->padBaseObject->GetComponent<engine::ui::Image>()->color().a; };
  EXPECT_EQ(alpha(), 0.0f);
  input_.pointerPressed({300, 300});
  std::vector<float> seen;
  // 0.125 s moves the alpha by 0.25, a rate of 2 per second, until it stops at 0.5 in the third
  // frame. These values are exact in binary, which allows the comparisons without a tolerance.
  for (int i = 0; i < 3; ++i) {
    frame(0.125f);
    seen.push_back(alpha());
  }
  EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.5f, 0.5f}));

  // At time scale 0 the scaled frame time is zero, so the alpha can move neither way, while the
  // pointer is still read.
  eng_.clock.timeScale = 0.0f;
  input_.pointerMoved({300, 600});
  frame(0.125f);
  EXPECT_EQ(alpha(), 0.5f);
  EXPECT_GT(control_->axis.y, 0.9f);  // still measured while paused
  input_.pointerReleased({300, 600});
  frame(0.125f);
  // Two frames would be enough to fade out completely at normal speed, so the unchanged alpha
  // shows that the fade is held.
  frame(0.125f);
  EXPECT_EQ(alpha(), 0.5f);
  EXPECT_EQ(control_->padAlpha, 0.5f);

  // The pad was released during the pause, and the fade-out starts now: 0.25 after one frame, 0
  // after two. The third frame checks that it stops at 0.
  eng_.clock.timeScale = 1.0f;
  frame(0.125f);
  EXPECT_EQ(alpha(), 0.25f);
  EXPECT_EQ(control_->stickGameObject->GetComponent<engine::ui::Image>()->color(),
            engine::Color(1, 1, 1, 0.25f));
  frame(0.125f);
  frame(0.125f);
  EXPECT_EQ(alpha(), 0.0f);
}

TEST_F(JoystickTest, ReleaseRemovesThePadAndTheAxisStaysZero) {
  // Taken before release(), so that the object itself can be asked whether it was destroyed.
  GameObject* pad = control_->mainUI.get();
  control_->release();
  EXPECT_TRUE(pad->isDestroyed());
  // Both sources of an axis are active here, a key and a touch on the pad area, so a zero axis
  // shows that neither is read after release().
  input_.keys[static_cast<int>(engine::Key::Up)] = true;
  input_.pointerPressed({540, 600});
  frame();
  EXPECT_EQ(control_->axis, Vector2(0, 0));
  EXPECT_FALSE(control_->visible);
  control_->release();  // twice is harmless
}

TEST_F(JoystickTest, WithoutALayoutOnlyTheKeysWork) {
  engine::Engine bare({.resourcesRoot = "no-such-folder"});
  engine::ui::UiSystem ui(bare.scene);
  GameObject* root = bare.scene.CreateObject("uiroot");
  root->AddComponent<engine::ui::Canvas>();
  // The folder does not exist, so no pad layout can be found, and no camera is linked either.
  // init() must cope with both and leave mainUI empty.
  IngameInputcontrol control({.engine = &bare, .input = &input_, .uiRoot = root});
  control.init();
  EXPECT_FALSE(control.mainUI);
  input_.keys[static_cast<int>(engine::Key::Left)] = true;
  input_.pointerPressed({540, 600});
  bare.clock.tick(0.1f);
  // This pass alone sets the axis. The touch has no pad to bring up, so the left key decides.
  control.preprocess();
  EXPECT_EQ(control.axis, Vector2(-1, 0));
}

}  // namespace
