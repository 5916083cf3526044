#pragma once
// A headless UI: an engine, a UiSystem on a 1080 x 1920 screen and a root canvas without a
// camera, so one canvas unit is one screen pixel and the canvas centre is (540, 960).

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayouts.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui::test {

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() : eng({.resourcesRoot = "resources"}), ui(eng.scene) {
    registerUiComponents(eng.scene.registry());
    ui.setScreenSize(1080, 1920);
    root = eng.scene.CreateObject("uiroot");
    canvas = root->AddComponent<Canvas>();
    ui.updateLayout();
  }

  // A node centred on its parent's centre at `pos` with `size`.
  GameObject* Node(const std::string& name, GameObject* parent, Vector2 pos = {}, Vector2 size = {100, 100}) {
    GameObject* go = eng.scene.CreateObject(name, parent ? parent : root);
    auto* rt = RectTransform::ensure(go);
    rt->setSizeDelta(size);
    rt->setAnchoredPosition(pos);
    return go;
  }
  Image* ImageNode(const std::string& name, GameObject* parent, Vector2 pos = {}, Vector2 size = {100, 100}) {
    return Node(name, parent, pos, size)->AddComponent<Image>();
  }
  // Canvas units to screen pixels.
  static Vector2 Screen(Vector2 canvasPoint) { return {canvasPoint.x + 540, canvasPoint.y + 960}; }

  Engine eng;
  UiSystem ui;
  GameObject* root = nullptr;
  Canvas* canvas = nullptr;
};

}  // namespace engine::ui::test
