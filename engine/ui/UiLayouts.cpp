/*
 * Turns a layout template into live objects in a scene. A path is resolved to a template, the
 * template is instantiated under the parent, and the copy is then placed, renamed and localized in
 * that order. The label helpers work on any subtree, so text added later can go through the same
 * translation step.
 */
#include "engine/ui/UiLayouts.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/MeshGraphic.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

// Each string is the name a layout uses for the type beside it, so changing one breaks the layouts
// that still use the old name.
void registerUiComponents(ComponentRegistry& r) {
  r.add<RectTransform>("RectTransform");
  r.add<Canvas>("Canvas");
  r.add<Image>("Image");
  r.add<RawImage>("RawImage");
  r.add<MeshGraphic>("MeshGraphic");
  r.add<Label>("Label");
  r.add<Button>("Button");
  r.add<Toggle>("Toggle");
  r.add<ToggleGroup>("ToggleGroup");
  r.add<Slider>("Slider");
  r.add<Dropdown>("Dropdown");
  r.add<InputField>("InputField");
  r.add<ScrollRect>("ScrollRect");
  r.add<Scrollbar>("Scrollbar");
  r.add<RectMask>("RectMask");
  r.add<Mask>("Mask");
  r.add<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  r.add<VerticalLayoutGroup>("VerticalLayoutGroup");
  r.add<GridLayoutGroup>("GridLayoutGroup");
  r.add<ContentSizeFitter>("ContentSizeFitter");
  r.add<LayoutElement>("LayoutElement");
}

void stripCloneSuffix(GameObject* go) {
  constexpr std::string_view suffix = "(Clone)";
  const std::string& n = go->name();
  // The length test comes first so that the subtraction cannot wrap on short names. For
  // "popup(Clone)" the comparison starts at 12 - 7 = 5 and "popup" stays. One suffix goes per
  // call.
  if (n.size() >= suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
    go->setName(n.substr(0, n.size() - suffix.size()));
}

GameObject* instantiateLayout(const Template& layout, Scene& scene, GameObject* parent,
                              LayoutPlacement placement) {
  GameObject* go = layout.Instantiate(scene, parent, InstantiateLocal::Reset);
  if (placement == LayoutPlacement::Stretch)
    if (RectTransform* rt = RectTransform::of(go)) rt->stretchToParent();
  // Runs after the optional stretch, so it works from the final anchors. An object without a
  // RectTransform skips both steps.
  if (RectTransform* rt = RectTransform::of(go)) rt->syncLocalPosition();
  stripCloneSuffix(go);
  // Without a UiSystem in the scene the labels keep the template's text.
  if (UiSystem* ui = UiSystem::of(scene)) localizeLabels(*ui, go);
  return go;
}

GameObject* loadLayout(Resources& resources, Scene& scene, std::string_view path, GameObject* parent,
                       LayoutPlacement placement) {
  auto layout = resources.load<Template>(path);
  if (!layout) return nullptr;
  return instantiateLayout(*layout, scene, parent, placement);
}

std::vector<Label*> activeLabels(GameObject* root) {
  if (!root) return {};
  std::vector<Label*> out;
  // The search leaves out inactive objects, but a disabled label on an active object still needs
  // its own check.
  for (Label* l : root->GetComponentsInChildren<Label>(false))
    if (l->enabled()) out.push_back(l);
  return out;
}

// The label's current text is the lookup key, so a second run over the same subtree passes already
// translated text to the callback.
void localizeLabels(UiSystem& ui, GameObject* root) {
  if (!ui.localize) return;
  for (Label* l : activeLabels(root)) l->setText(ui.localize(l->text()));
}

}  // namespace engine::ui
