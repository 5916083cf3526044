/*
 * Runs the lobby's sideways pager, where the scrollbar value is the scroll position and
 * targetIndex and targetPos say where it should settle. Tab clicks and drags set that target;
 * Update eases the scrollbar towards it, restyles the tabs and announces a newly targeted page.
 * ScrollScript is a list inside a page: it finds the pager above it in Start, passes on drags that
 * begin mostly sideways and keeps the others. Start has to run first, because it fills the page
 * positions that the rest reads.
 */
#include "lobby/NestedScrollManager.h"

#include <cmath>
#include <string>

#include "core/gamemanager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Vibration.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "ui/SmallUiComponents.h"

namespace {

constexpr float kTabWidth = 200.0f;
constexpr float kTargetTabWidth = 240.0f;

engine::Vector3 towards(engine::Vector3 from, engine::Vector3 to, float share) {
  return from + (to - from) * share;
}

}  // namespace

void NestedScrollManager::readFields(const engine::FieldReader& fields) {
  int page = fields.integer("targetPage", static_cast<int>(targetPage));
  // The number is checked before the cast because the page later serves as an index.
  if (page < 0 || page >= size) {
    engine::log::warning("pager: start page ", page, " is not a page; the home page instead");
    page = static_cast<int>(ELobbyPage::Home);
  }
  targetPage = static_cast<ELobbyPage>(page);
}

void NestedScrollManager::Start() {
  // Pages rest at equal steps of the scrollbar's range, so page 2 is at 0.5. This must come before
  // Init, which reads pos for the start target.
  distance = 0.25f;
  for (int i = 0; i < size; ++i) pos[i] = 0.25f * static_cast<float>(i);
  Init();
  // Opens on the start page rather than sliding to it.
  if (engine::ui::Scrollbar* bar = scrollBar.get()) bar->setValue(targetPos);
  // Until this is set Update does nothing, as the positions and widgets are not ready.
  started_ = true;
}

// A missing scrollbar or tab is logged and passed over; its handle stays empty, and later uses
// test for that.
void NestedScrollManager::Init() {
  engine::GameObject* root = gameObject();
  if (engine::GameObject* bar = root->Find("Scrollbar Horizontal"))
    scrollBar = bar->GetComponent<engine::ui::Scrollbar>();
  if (!scrollBar) engine::log::warning("pager: no \"Scrollbar Horizontal\"");
  for (int n = 0; n < size; ++n) {
    const std::string tab = "SafeArena/Tab/contents/Btn" + std::to_string(n);
    engine::GameObject* button = root->Find(tab);
    if (!button) {
      engine::log::warning("pager: no tab \"", tab, "\"");
      continue;
    }
    btnRects[n] = engine::ui::RectTransform::of(button);
    if (engine::GameObject* icon = button->Find("icon")) btnImages[n] = engine::ui::RectTransform::of(icon);
    if (engine::GameObject* icon = button->Find("icon_selected"))
      btnSelectedImages[n] = engine::ui::RectTransform::of(icon);
    if (auto* b = button->GetComponent<engine::ui::Button>()) {
      // Clearing first keeps a repeated Init from making one click count twice.
      b->onClick.RemoveAllListeners();
      // The callback tests this handle at each click rather than assuming the pager still exists.
      engine::Handle<NestedScrollManager> self(this);
      b->onClick.AddListener([self, n] {
        if (NestedScrollManager* pager = self.get()) pager->TabClick(n);
      });
    }
  }
  if (engine::GameObject* slider = root->Find("SafeArena/Tab/contents/TabSlider"))
    tabSlider = slider->GetComponent<engine::ui::Slider>();
  int page = static_cast<int>(targetPage);
  // Checked again here because page indexes pos just below.
  if (page < 0 || page >= size) page = static_cast<int>(ELobbyPage::Home);
  targetIndex = page;
  targetPos = pos[page];
}

void NestedScrollManager::TabClick(int n) {
  TabClickWithoutVibrate(n);
  if (auto* vibration = scene().services().get<engine::Vibration>()) vibration->Vibrate({2500, 0, 0, 0, 0});
}

void NestedScrollManager::TabClickWithoutVibrate(int n) {
  if (n < 0 || n >= size) {
    engine::log::warning("pager: no page ", n);
    return;
  }
  // Only the target changes here; the sliding happens in Update.
  targetIndex = n;
  targetPos = pos[n];
}

float NestedScrollManager::scrollValue() const {
  engine::ui::Scrollbar* bar = scrollBar.get();
  // Without a scrollbar the pager reads as resting on page 0.
  return bar ? bar->value() : 0.0f;
}

// Finds the page whose position lies within half a step of the scrollbar, and makes it the target
// index as well as returning its position. A value of 0.6 falls between 0.375 and 0.625, so
// targetIndex becomes 2 and 0.5 is returned.
float NestedScrollManager::SetPos() {
  const float value = scrollValue();
  const float half = distance * 0.5f;
  for (int i = 0; i < size; ++i) {
    if (pos[i] - half < value && value < pos[i] + half) {
      targetIndex = i;
      return pos[i];
    }
  }
  return 0.0f;
}

// Remembers the page the drag starts from, for EndDrag to compare with the page it ends on.
void NestedScrollManager::OnBeginDrag(engine::ui::PointerEventData&) { curPos = SetPos(); }

// While this is set Update neither eases the scrollbar nor resizes the tabs, so it does not pull
// against the finger.
void NestedScrollManager::OnDrag(engine::ui::PointerEventData&) { isDrag = true; }

void NestedScrollManager::OnEndDrag(engine::ui::PointerEventData& e) { EndDrag(e.delta.x); }

void NestedScrollManager::EndDrag(float lastMoveX) {
  isDrag = false;
  // Settles on the nearest page first; the flick below may then move the target one page further.
  targetPos = SetPos();
  const bool tutorial = gm && gm->playerStep != -1;
  // A flick counts only if the drag ended on its starting page, so one drag cannot both cross to a
  // page and skip past it. During the tutorial flicks are ignored.
  if (tutorial || std::abs(curPos - targetPos) >= 0.01f) return;
  // A flick to the right from 0.25 targets 0.0. From page 0 the result would be -0.25, so the
  // target stays.
  if (lastMoveX > kFlickPixels && curPos - distance >= 0.0f) {
    targetPos = curPos - distance;
    targetIndex -= 1;
  } else if (lastMoveX < -kFlickPixels && curPos + distance <= 1.01f) {
    targetPos = curPos + distance;
    targetIndex += 1;
  }
}

void NestedScrollManager::Update() {
  if (!started_) return;
  engine::ui::Scrollbar* bar = scrollBar.get();
  if (engine::ui::Slider* slider = tabSlider.get()) slider->setValue(scrollValue());
  if (!isDrag) {
    // Covers half of the remaining distance each frame: from 0.25 towards 0.5 it goes to 0.375,
    // then 0.4375.
    if (bar) bar->setValue(bar->value() + (targetPos - bar->value()) * 0.5f);
    for (int i = 0; i < size; ++i)
      if (engine::ui::RectTransform* tab = btnRects[i].get())
        tab->SetSizeWithCurrentAnchors(0, i == targetIndex ? kTargetTabWidth : kTabWidth);
  }
  // For the first 0.1 seconds of the engine clock the icons stay put and no page is announced,
  // though the scrollbar and tab widths above are already updated.
  if (engine::Engine* eng = engine::Engine::of(scene()); eng && eng->clock.time() < 0.1) return;
  animateTabs();
  enterPages();
}

void NestedScrollManager::animateTabs() {
  for (int i = 0; i < size; ++i) {
    const bool target = i == targetIndex;
    for (int k = 0; k < 2; ++k) {
      engine::ui::RectTransform* image = (k == 0 ? btnImages[i] : btnSelectedImages[i]).get();
      if (!image) continue;
      // The two icons swap visibility, but the hidden one is moved and scaled too, so the swap
      // does not restart the motion.
      image->gameObject()->SetActive(k == 0 ? !target : target);
      engine::Vector2 at = image->anchoredPosition();
      engine::Vector2 goal = target ? engine::Vector2{0, 25} : engine::Vector2{0, 0};
      image->setAnchoredPosition(at + (goal - at) * 0.25f);
      engine::Vector3 scale = target ? engine::Vector3{1.15f, 1.15f, 1} : engine::Vector3{1, 1, 1};
      image->transform()->localScale = towards(image->transform()->localScale, scale, 0.25f);
    }
  }
}

void NestedScrollManager::enterPages() {
  for (int k = 0; k < size; ++k) {
    // Passes only when the target differs from the current page, so a page is announced once per
    // change, even while it is still sliding in.
    if (static_cast<int>(currentPage) == k || targetIndex != k) continue;
    if (gm) gm->PlayOneShot("page_transition", gm->cameraPosition, 1.0f);
    if (onPageEntered) onPageEntered(k);
    if (gm && gm->OnSwitchTopUIOneParam.HasListeners()) gm->OnSwitchTopUIOneParam.Fire(k >= 3);
    // Set after the callbacks, so currentPage still names the page being left while they run.
    currentPage = static_cast<ELobbyPage>(k);
  }
}

void ScrollScript::Start() {
  // The nearest pager above, rather than a fixed number of levels: a page may nest its list.
  for (engine::GameObject* up = gameObject()->parent(); up; up = up->parent()) {
    if (auto* pager = up->GetComponent<NestedScrollManager>()) {
      NM = pager;
      // May be null; OnBeginDrag then keeps every drag in this list.
      parentScroll = up->GetComponent<engine::ui::ScrollRect>();
      return;
    }
  }
  engine::log::warning("page list \"", gameObject()->name(), "\": no pager above it");
}

void ScrollScript::OnBeginDrag(engine::ui::PointerEventData& e) {
  // The direction is decided once, at the start, and holds for the whole drag. Equal movement both
  // ways stays with the list.
  forParent = NM && parentScroll && std::abs(e.delta.x) > std::abs(e.delta.y);
  if (!forParent) {
    ScrollRect::OnBeginDrag(e);
    return;
  }
  // EndDrag needs the starting page, so it is recorded here for drags that begin on the list.
  NM->curPos = NM->SetPos();
  parentScroll->OnBeginDrag(e);
}

void ScrollScript::OnDrag(engine::ui::PointerEventData& e) {
  // If the pager is gone in mid-drag the moves are dropped, since this list was never told that
  // the drag began.
  if (!forParent || !NM || !parentScroll) {
    if (!forParent) ScrollRect::OnDrag(e);
    return;
  }
  NM->isDrag = true;
  parentScroll->OnDrag(e);
}

void ScrollScript::OnEndDrag(engine::ui::PointerEventData& e) {
  if (!forParent) {
    ScrollRect::OnEndDrag(e);
    return;
  }
  forParent = false;
  // This clears isDrag and picks the target; without it Update would leave the page where the
  // finger let go.
  if (NM) NM->OnEndDrag(e);
  if (parentScroll) parentScroll->OnEndDrag(e);
}

// Includes the small UI components, so a caller need not register them separately.
void registerLobbyComponents(engine::ComponentRegistry& registry) {
  registry.add<NestedScrollManager>("NestedScrollManager");
  registry.add<ScrollScript>("ScrollScript");
  registerSmallUiComponents(registry);
}
