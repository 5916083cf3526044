/*
 * Checks geometry handed straight to a graphic, and a button driven by the engine's input object
 * rather than by direct pointer events. In the second test presses and releases are recorded
 * between beginFrame and runFrames, and the UI acts on them while the frame runs.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/render/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/MeshGraphic.h"

namespace engine::ui::test {
namespace {

TEST_F(UiFixture, MeshGraphicRefusesTrianglesOutsideItsVerticesAndRebuildsWhenDirty) {
  auto* g = Node("quad", nullptr, {}, {200, 100})->AddComponent<MeshGraphic>();
  std::vector<MeshGraphicVertex> quad{{{-50, -50, 0}, {0, 0, -1}, {0, 0}},
                                      {{-50, 50, 0}, {0, 0, -1}, {0, 1}},
                                      {{50, 50, 0}, {0, 0, -1}, {1, 1}},
                                      {{50, -50, 0}, {0, 0, -1}, {1, 0}}};
  ASSERT_TRUE(g->SetGeometry(quad, {0, 1, 2, 2, 3, 0}));
  EXPECT_EQ(g->mesh().indices.size(), 6u);
  LogCapture log;
  // Four vertices allow indices 0 to 3, so a single 4 makes the whole call fail, not just its
  // triangle.
  EXPECT_FALSE(g->SetGeometry(quad, {0, 1, 4}));
  EXPECT_EQ(log.count("outside"), 1);
  EXPECT_EQ(g->mesh().indices.size(), 6u);  // the old geometry stays
  // Half-transparent white packs as 128: colour channels round to the nearest byte.
  g->setColor(Color(1, 1, 1, 0.5f));
  // The mesh is read again after setColor without new geometry, so the colour change alone must
  // cause the rebuild.
  EXPECT_EQ(g->mesh().vertices[0].color, (Color32{255, 255, 255, 128}));
  EXPECT_EQ(g->packedColor(), (Color32{255, 255, 255, 128}));
}

TEST_F(UiFixture, PrimaryPointerFromInputClicksThroughTheFrame) {
  auto* b = ImageNode("btn", nullptr, {}, {200, 200})->gameObject()->AddComponent<Button>();
  int clicks = 0;
  b->onClick.AddListener([&] { ++clicks; });
  Input input;
  ui.setInput(&input);
  input.beginFrame();
  input.pointerPressed(Screen({10, 10}));
  eng.runFrames(1, 0.25f);
  EXPECT_TRUE(ui.events().pointerHeld());
  input.beginFrame();
  // Two units away from the press, which still counts as a click and not as a drag.
  input.pointerReleased(Screen({12, 10}));
  eng.runFrames(1, 0.25f);
  EXPECT_EQ(clicks, 1);
  // Pressed and released within one frame still counts.
  input.beginFrame();
  input.pointerPressed(Screen({0, 0}));
  input.pointerReleased(Screen({0, 0}));
  eng.runFrames(1, 0.25f);
  EXPECT_EQ(clicks, 2);
  // The input is a local of this test while ui belongs to the fixture, so the pointer is taken
  // back before the input is destroyed.
  ui.setInput(nullptr);
}

}  // namespace
}  // namespace engine::ui::test
