#pragma once
// The lobby's pager: five pages side by side in the horizontal scroll view of the lobby's
// main layout, moved smoothly to the chosen page, a drag snapped to the nearest page and a
// quick flick turned into a one-page step while no tutorial runs. It sits on the layout's
// root beside the scroll view and hears the same drags.
//
//   auto* pager = root->GetComponent<NestedScrollManager>();
//   pager->gm = &manager;                         // step, sounds and the top-bar event
//   pager->onPageEntered = [](int page) { ... };  // before the top bar is switched
//   pager->TabClickWithoutVibrate(0);             // screens that jump to a page
//
// Scroll positions: page i at 0.25 i. `targetPage` may be written after the layout is
// loaded and before the pager's first frame.

#include <array>
#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/ScrollRect.h"

namespace engine {
class ComponentRegistry;
class FieldReader;
}  // namespace engine
namespace engine::ui {
class RectTransform;
class Scrollbar;
class Slider;
}  // namespace engine::ui

class gamemanager;

enum class ELobbyPage : int32_t { None = -1, Shop = 0, Weapons = 1, Home = 2, Challenge = 3, Dna = 4 };

class NestedScrollManager : public engine::Component,
                            public engine::ui::IBeginDragHandler,
                            public engine::ui::IDragHandler,
                            public engine::ui::IEndDragHandler {
 public:
  ENGINE_CLONEABLE(NestedScrollManager)
  static constexpr int size = 5;
  static constexpr float kFlickPixels = 18.0f;

  ELobbyPage targetPage = ELobbyPage::Home;
  gamemanager* gm = nullptr;                // not owned; nullptr: no sounds, no events, no tutorial
  std::function<void(int)> onPageEntered;   // the page just entered, before the top-bar switch

  engine::Handle<engine::ui::Scrollbar> scrollBar;
  std::array<engine::Handle<engine::ui::RectTransform>, size> btnRects;
  std::array<engine::Handle<engine::ui::RectTransform>, size> btnImages;
  std::array<engine::Handle<engine::ui::RectTransform>, size> btnSelectedImages;
  engine::Handle<engine::ui::Slider> tabSlider;

  std::array<float, size> pos{};
  float distance = 0.25f;
  float targetPos = 0;
  float curPos = 0;
  int targetIndex = 0;
  bool isDrag = false;
  ELobbyPage currentPage = ELobbyPage::None;

  void Start() override;
  void Update() override;
  void readFields(const engine::FieldReader& fields) override;

  void Init();
  void TabClick(int n);
  void TabClickWithoutVibrate(int n);
  // The position of the page whose range holds the scroll position (and that page as the
  // target); 0 and the target unchanged when none does.
  float SetPos();
  // Snap, then (outside the tutorial) a flick by the pointer's last movement in pixels.
  void EndDrag(float lastMoveX);

  void OnBeginDrag(engine::ui::PointerEventData& e) override;
  void OnDrag(engine::ui::PointerEventData& e) override;
  void OnEndDrag(engine::ui::PointerEventData& e) override;

 private:
  bool started_ = false;
  void enterPages();
  void animateTabs();
  float scrollValue() const;
};

// A vertical list inside a page: a drag that starts mostly horizontal (|x| > |y| of the
// pointer's last movement) belongs to the pager above it for its whole length.
class ScrollScript : public engine::ui::ScrollRect {
 public:
  ENGINE_CLONEABLE(ScrollScript)
  bool forParent = false;
  engine::Handle<NestedScrollManager> NM;
  engine::Handle<engine::ui::ScrollRect> parentScroll;

  void Start() override;
  void OnBeginDrag(engine::ui::PointerEventData& e) override;
  void OnDrag(engine::ui::PointerEventData& e) override;
  void OnEndDrag(engine::ui::PointerEventData& e) override;
};

// Registers the pager and the page lists' scroll view for layouts, and the small UI
// components (ui/SmallUiComponents.h).
void registerLobbyComponents(engine::ComponentRegistry& registry);
