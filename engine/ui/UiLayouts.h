#pragma once
// UI layouts from files: the component names layouts use, loading an instance under a
// parent, and the labels of a subtree.
//
//   registerUiComponents(scene.registry());         // once, before the first layout
//   GameObject* popup = loadLayout(resources, scene, "ui/prefab/lobbyitem/popup_reward", uiRoot,
//                                  LayoutPlacement::Stretch);   // nullptr when missing
//   for (Label* l : activeLabels(popup)) ...        // active labels, the root included
//
// A new instance has its local position, rotation and scale reset, "(Clone)" taken off its
// name, is stretched over the parent when asked, and has every active label passed through
// the scene's UiSystem::localize when one is set. Names in layouts: RectTransform, Canvas, Image,
// RawImage, Label, Button, Toggle, ToggleGroup, Slider, Dropdown, InputField, ScrollRect, Scrollbar,
// RectMask, Mask, HorizontalLayoutGroup, VerticalLayoutGroup, GridLayoutGroup,
// ContentSizeFitter, LayoutElement.

#include <string_view>
#include <vector>

namespace engine {
class ComponentRegistry;
class GameObject;
class Resources;
class Scene;
class Template;
}  // namespace engine

namespace engine::ui {

class Label;
class UiSystem;

enum class LayoutPlacement { KeepAnchors, Stretch };

void registerUiComponents(ComponentRegistry& registry);

// Removes a trailing "(Clone)" from the object's name.
void stripCloneSuffix(GameObject* go);

GameObject* instantiateLayout(const Template& layout, Scene& scene, GameObject* parent,
                              LayoutPlacement placement);
GameObject* loadLayout(Resources& resources, Scene& scene, std::string_view path, GameObject* parent,
                       LayoutPlacement placement);

// Active labels of root and its active descendants, depth first.
std::vector<Label*> activeLabels(GameObject* root);
// Replaces the text of every active label below root by `ui.localize` of it (when set).
void localizeLabels(UiSystem& ui, GameObject* root);

}  // namespace engine::ui
