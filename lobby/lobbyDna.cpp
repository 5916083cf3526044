// The DNA page (page 4): one row per artifact level with up to four slots, the detail popup
// of a slot with its price and purchase, the server's unlock and shortage answers, the tab's
// red dot and the scroll to the next artifact to buy.
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "core/gamemanager.h"
#include "core/tables/datamanager.h"
#include "core/uiUtil.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "lobby/DnaDetailsUI.h"
#include "lobby/lobbymode.h"

namespace {

// Total closes the enum, so its value serves as the slot count and a loop from 0 to kSlots - 1 can
// be cast straight to a slot.
constexpr int32_t kSlots = static_cast<int32_t>(EArtifactType::Total);

const char* slotName(EArtifactType slot) {
  switch (slot) {
    case EArtifactType::First: return "First";
    case EArtifactType::Second: return "Second";
    case EArtifactType::Third: return "Third";
    case EArtifactType::Special: return "Special";
    default: return "Total";
  }
}

// The table's per-slot lists may be short: a missing entry is logged and reads as `none`.
template <class T>
T slotValue(const std::vector<T>& list, int32_t slot, T none, int32_t artifactId, const char* what) {
  // The sign is tested before the cast, because a negative slot turned into size_t would become a
  // huge index.
  if (slot >= 0 && slot < static_cast<int32_t>(list.size())) return list[static_cast<size_t>(slot)];
  engine::log::warning("DNA: artifact ", artifactId, " has no ", what, " for slot ", slot);
  return none;
}

// Replaces every occurrence of `from`. `from` must not be empty, since an empty text is found at
// every position and the loop would not end.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement that itself contains `from` is
  // not expanded again.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

// Turns a table value into the number shown in a description. Values below 1 are fractions and
// become whole percents without a sign, so 0.15 gives "15" and 0.125 gives "12" because the half
// goes to the even number. Values from 1 up are printed as they are, so 1.5 gives "1.5".
std::string lobbymode::DnaValueText(float value) {
  if (value < 1.0f) {
    // nearbyint under the default rounding mode rounds halves to even.
    return std::to_string(static_cast<int64_t>(std::nearbyint(value * 100.0f)));
  }
  char text[32];
  // to_chars picks the shortest text that reads back as the same float and ignores the locale, so
  // the decimal point is the same in every language.
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  // to_chars writes no terminating zero, so the string is built from the range up to `end`.
  return ec == std::errc() ? std::string(text, end) : std::string();
}

// The buying order of the normal slots: Second needs First, Third needs Second, and First needs
// the Third of the artifact before. `artifact` counts from 0, so First of artifact 4 asks for
// Third of artifact 3. Special follows a chain of its own, which OpenDnaDetails checks without
// this method.
bool lobbymode::DnaPreviousStepOwned(int32_t artifact, EArtifactType slot) const {
  const PlayerInfo* player = gm_.playerinfo.get();
  if (!player) return false;
  // Artifact 0 has no predecessor, so its First is open from the start; the test also keeps
  // artifact - 1 from becoming negative.
  if (slot == EArtifactType::First) return artifact == 0 || player->IsArtifactEvolved(artifact - 1, EArtifactType::Third);
  return player->IsArtifactEvolved(artifact, static_cast<EArtifactType>(static_cast<int32_t>(slot) - 1));
}

// Rebuilds the whole list from the tables and the player's ownership, then refreshes the tab's red
// dot. Everything it needs is looked up before the first row is destroyed, so a missing piece
// leaves the old list standing.
void lobbymode::SetDnaUI(engine::GameObject* page) {
  if (!page) return;
  datamanager* data = gm_.data();
  const PlayerInfo* player = gm_.playerinfo.get();
  engine::GameObject* original = gm_.uiutil().LoadPrefabOnly(DnaItemPrefabPath);
  engine::GameObject* content = node(page, DNAContentPath);
  if (!data || !player || !original || !content) {
    if (!original) engine::log::warning("lobby: no DNA row layout \"", DnaItemPrefabPath, "\"");
    return;
  }
  // Destroyed children stay in the list until the frame ends, so the count does not shrink here
  // and walking upwards reaches each of them.
  for (int i = 0; i < content->childCount(); ++i) content->scene().Destroy(content->child(i));
  const auto rows = static_cast<int32_t>(data->artifacts.GetArtifactInfoAll().size());
  for (int32_t k = 0; k < rows; ++k) {
    engine::GameObject* row = engine::Instantiate(*original, content, engine::InstantiateLocal::Reset);
    row->SetActive(true);
    row->setName(std::to_string(k));
    row->transform()->localScale = engine::Vector3{1, 1, 1};
    setLabel(row, "level/Label", std::to_string(k + 1));
    if (k < 2) setActive(row, "gauge_right", false);
    // Table ids start at 1 while rows and the ownership queries start at 0, hence k + 1 here and
    // plain k in IsArtifactEvolved.
    const SOTable::ArtifactInfo* artifact = data->artifacts.GetArtifactInfo(k + 1);
    if (!artifact) engine::log::warning("DNA: no artifact row ", k + 1, "; its slots stay empty");
    for (int32_t i = 0; i < kSlots; ++i) {
      engine::GameObject* slot = node(row, "items/artifact_0" + std::to_string(i + 1));
      if (!slot) continue;
      // Option 0 means that this level has no such slot. A missing artifact row or a list that is
      // too short reads as 0 as well, so those slots are hidden too.
      const int32_t option = artifact ? slotValue(artifact->options, i, 0, artifact->id, "option") : 0;
      if (option == 0) {
        slot->SetActive(false);
        if (auto* button = slot->GetComponent<engine::ui::Button>()) button->onClick.RemoveAllListeners();
        continue;
      }
      const auto kind = static_cast<EArtifactType>(i);
      // A missing text costs the slot its icon but not its function: the lock state and the tap
      // below are still set.
      if (const SOTable::ArtifactStringInfo* text = data->artifactstring.GetArtifactStringInfo(option)) {
        if (engine::GameObject* icon = node(slot, "artifact_icon"))
          if (auto* image = icon->GetComponent<engine::ui::Image>())
            if (auto sprite = icons.find(text->icon)) image->setSprite(sprite);
      } else {
        engine::log::warning("DNA: no artifact text ", option, " (artifact ", k + 1, ", slot ", i, ")");
      }
      setActive(slot, "locked", !player->IsArtifactEvolved(k, kind));
      // The tap holds a handle rather than a pointer, because a later rebuild may destroy the
      // slot; the popup then opens without an anchor.
      engine::Handle<engine::GameObject> at(slot);
      wireButton(slot, "", [this, k, kind, at] { OpenDnaDetails(k, kind, at.get()); });
    }
  }
  // The order matters: CanDnaUnlock computes the flag that SetDnaUIStatus shows.
  CanDnaUnlock();
  SetDnaUIStatus();
}

// Opens the detail popup of one slot, or closes the one that is open. `k` is the artifact counted
// from 0. It fills in the text, decides whether the purchase button shows, colours the price by
// the balance and wires the purchase.
void lobbymode::OpenDnaDetails(int32_t k, EArtifactType slot, engine::GameObject* slotNode) {
  buttonSound();
  if (engine::GameObject* open = popup.get()) {
    // A second tap closes the open popup.
    open->scene().Destroy(open);
    popup = nullptr;
    return;
  }
  datamanager* data = gm_.data();
  const PlayerInfo* player = gm_.playerinfo.get();
  const SOTable::ArtifactInfo* artifact = data ? data->artifacts.GetArtifactInfo(k + 1) : nullptr;
  // Checked before the layout is loaded, so a missing player or artifact leaves no half-filled
  // popup on the screen.
  if (!player || !artifact) return;
  const auto i = static_cast<int32_t>(slot);
  const int32_t option = slotValue(artifact->options, i, 0, artifact->id, "option");
  const SOTable::ArtifactStringInfo* text = data->artifactstring.GetArtifactStringInfo(option);
  engine::GameObject* view = gm_.uiutil().LoadPrefab(PopUpDnaDetailsPrefabPath);
  if (!view) return;
  popup = view;
  view->AddComponent<DnaDetailsUI>()->gm = &gm_;
  // The panel is moved onto the slot's "popup" anchor. Without a slot or an anchor it stays where
  // the layout puts it.
  if (engine::GameObject* panel = node(view, "panel"))
    if (engine::GameObject* anchor = slotNode ? node(slotNode, "popup") : nullptr)
      panel->transform()->setPosition(anchor->transform()->position());

  if (text) {
    setLabel(view, "panel/title/Label", localize(text->name));
    // The value goes in for the "<0>" of the localized description; a table value of 0.05 appears
    // there as 5.
    const std::string value = DnaValueText(slotValue(artifact->values, i, 0.0f, artifact->id, "value"));
    setLabel(view, "panel/content/Label", replaceAll(localize(text->descript), "<0>", value));
  } else {
    engine::log::warning("DNA: no artifact text ", option, " (artifact ", k + 1, ", slot ", i, ")");
  }

  const bool owned = player->IsArtifactEvolved(k, slot);
  const bool special = slot == EArtifactType::Special;
  // The special chain: the artifact with the Special slot before this one (0 for the first).
  const int32_t* before = special ? data->specialDnaLevels.find(k + 1) : nullptr;
  if (special && !before) engine::log::warning("DNA: artifact ", k + 1, " is not in the special chain");
  // Three cases follow from q: 0 is the start of the chain, a positive value is the table id of
  // the artifact that must be owned first, and -1 stands for no chain entry and keeps the purchase
  // closed.
  const int32_t q = before ? *before : -1;
  // The condition is asked twice, now for the button's visibility and again when the purchase is
  // tapped, so the lambda captures what it needs by value. As q is a table id, the ownership query
  // takes q - 1.
  auto previousOwned = [this, player, k, slot, special, q] {
    if (!special) return DnaPreviousStepOwned(k, slot);
    return q == 0 || (q > 0 && player->IsArtifactEvolved(q - 1, EArtifactType::Special));
  };

  engine::GameObject* purchase = node(view, DnaPurchaseButtonPath);
  if (purchase) {
    // The start of the special chain is tested first so that the level condition below cannot hide
    // it. For the rest, k counts from 0, so a player of level 5 can reach k = 4, the fifth
    // artifact, and k = 5 is hidden.
    if (special && q == 0 && !owned)
      purchase->SetActive(true);  // the first Special slot has no level gate
    else if (owned || k >= player->Level() || !previousOwned())
      purchase->SetActive(false);
    const int32_t price = slotValue(artifact->materials, i, 0, artifact->id, "price");
    // Special slots are paid with Gene and the others with Gold. Both are compared as 64-bit
    // numbers.
    const int64_t balance = special ? static_cast<int64_t>(player->Gene) : player->Gold;
    engine::GameObject* caption = purchase->Find("Label");
    // A balance equal to the price is enough. With less, the caption turns red and the button
    // keeps the interactable state it has in the layout.
    if (balance < price) {
      if (auto* label = caption ? caption->GetComponent<engine::ui::Label>() : nullptr)
        label->setColor(engine::Color{1, 0, 0, 1});
    } else if (auto* button = purchase->GetComponent<engine::ui::Button>()) {
      button->setInteractable(true);
    }
    if (engine::GameObject* icon = purchase->Find("icon"))
      if (auto* image = icon->GetComponent<engine::ui::Image>())
        if (auto sprite = icons.find(special ? "icon_dna" : "icon_gold_03")) image->setSprite(sprite);
    setLabel(purchase, "Label", "x " + std::to_string(price));
  }
  // The popup may already be gone when the purchase callback runs, so it is reached through a
  // handle.
  engine::Handle<engine::GameObject> handle(view);
  // The requests carry neither artifact nor slot; they differ just in normal or special. Nothing
  // is marked as owned here: the new state comes in through UnlockDna. The popup closes whether or
  // not a request went out.
  wireButton(view, DnaPurchaseButtonPath, [this, handle, k, slot, special, previousOwned] {
    buttonSound();
    if (previousOwned()) {
      if (!requests_)
        engine::log::warning("lobby: no request path for the DNA unlock");
      else if (special)
        requests_->UnlockSpecialDNA();
      else
        requests_->UnlockNormalDNA();
    }
    if (engine::GameObject* open = handle.get()) open->scene().Destroy(open);
    engine::log::info("evolve artifact : ", k, " / ", slotName(slot));
  });
}

// Applies the server's answer to an unlock: asks for the DNA state and the currencies again,
// stores the new progress and redraws the page.
void lobbymode::UnlockDna(const S_UnlcokDna& packet) {
  if (requests_) {
    requests_->CheckDNA();
    requests_->GetCurrency();
  }
  gm_.PlaySfx(ESfxType::Dna);
  // The status is stored before SetDnaUI runs, because the locks and the red dot are both read
  // from the player.
  if (PlayerInfo* player = gm_.playerinfo.get()) player->SetDnaStatus(packet.NormalValue, packet.SpecialValue);
  SetDnaUI(pageObj[static_cast<int>(ELobbyPage::Dna)].get());
}

// Shows what is missing for a purchase and where to get it. Gems and gold lead to their shop
// section, genes lead to the Challenge page.
void lobbymode::ViewInsufficient(const S_UnlcokDna& packet) {
  engine::log::info("Insufficient currency");
  disableBuy = false;  // the shop's buy lock: a purchase left waiting may go again
  engine::GameObject* view = gm_.uiutil().LoadPrefab(PopUpDnaShortagePrefabPath);
  if (!view) return;
  engine::Handle<engine::GameObject> handle(view);
  // Both ways out of the popup share this closure. The handle makes a second call harmless once
  // the popup is gone.
  auto close = [handle] {
    if (engine::GameObject* open = handle.get()) open->scene().Destroy(open);
  };
  wireButton(view, "panel/btn_x", [this, close] {
    buttonSound();
    close();
  });
  // The templates are localized once and filled per reward: "<0>" takes the currency's name and
  // "<1>" the missing amount. With the untranslated text, a lack of 30 DNA reads "You need 30 more
  // DNA".
  const std::string title = localize("NOT ENOUGH <0>!");
  const std::string need = localize("You need <1> more <0>");
  const std::string get = localize("GET <0> HERE");
  const std::string ways = "panel/content/bottom/acquisition_based_movement/";
  // Each reward writes into the same labels and icons, so with several supported kinds the last
  // one is what the popup shows. Unsupported kinds are logged and change nothing.
  for (const Reward& reward : packet.rewards) {
    std::string name;
    bool shop = true;
    EPDType section = EPDType::GEM;
    if (reward.type == static_cast<int32_t>(RewardType::GEM) || reward.type == static_cast<int32_t>(RewardType::GOLD)) {
      section = reward.type == static_cast<int32_t>(RewardType::GEM) ? EPDType::GEM : EPDType::GOLD;
      name = localize(EPDTypeName(section));
    } else if (reward.type == static_cast<int32_t>(RewardType::GENE)) {
      name = localize("DNA");
      shop = false;
    } else {
      engine::log::warning("DNA: a shortage of reward kind ", reward.type, " has nothing to offer");
      continue;
    }
    setLabel(view, "panel/title/Label", replaceAll(title, "<0>", name));
    if (engine::GameObject* bg = node(view, "panel/content/top/shortage_item/shortage_item_bg")) {
      if (auto* image = bg->GetComponent<engine::ui::Image>())
        if (auto sprite = getRewardBgIcon(reward.type, reward.itemcode, reward.grade)) image->setSprite(sprite);
      if (engine::GameObject* icon = node(bg, "item_icon"))
        if (auto* image = icon->GetComponent<engine::ui::Image>())
          if (auto sprite = getRewardIcon(reward.type, reward.itemcode)) image->setSprite(sprite);
    }
    setLabel(view, "panel/content/top/Label",
             replaceAll(replaceAll(need, "<0>", name), "<1>", std::to_string(reward.count)));
    setLabel(view, "panel/content/bottom/title/Label", replaceAll(get, "<0>", name));
    // The two ways exclude each other, and the button of the visible one is wired below.
    setActive(view, ways + "purchase", shop);
    setActive(view, ways + "game_play", !shop);
    if (shop) {
      wireButton(view, (ways + "purchase/btn_move").c_str(), [this, close, section] {
        buttonSound();
        FocusToShopSection(section);
        close();
      });
    } else {
      wireButton(view, (ways + "game_play/btn_move").c_str(), [this, close] {
        buttonSound();
        if (NestedScrollManager* pager = NM.get()) pager->TabClickWithoutVibrate(static_cast<int>(ELobbyPage::Challenge));
        close();
      });
    }
  }
}

// Decides the red dot. Level() - 1 is the highest artifact the level allows, counted from 0; while
// its Third is not owned there is something left to unlock. At level 5 that is artifact 4. Balance
// and Special slots play no part.
void lobbymode::CanDnaUnlock() {
  const PlayerInfo* player = gm_.playerinfo.get();
  bCanDnaUnlock = player && !player->IsArtifactEvolved(player->Level() - 1, EArtifactType::Third);
}

void lobbymode::SetDnaUIStatus() {
  // Before step 3 the dot is left in whatever state it has.
  if (gm_.playerStep < 3) return;
  setActive(MainUI.get(), DnaTabRedDotPath, bCanDnaUnlock);
}

// Scrolls the list to the next artifact to buy. It needs rows that SetDnaUI has built and sizes
// that the layout has computed.
void lobbymode::FocusToDnaSection() {
  engine::GameObject* view = MainUI ? node(MainUI.get(), DnaScrollViewPath) : nullptr;
  auto* scroll = view ? view->GetComponent<engine::ui::ScrollRect>() : nullptr;
  engine::GameObject* content = view ? node(view, "Viewport/Content") : nullptr;
  const PlayerInfo* player = gm_.playerinfo.get();
  if (!scroll || !content || !player) return;
  // Rows of a rebuild in this frame stand beside the old ones until the frame ends.
  std::vector<engine::GameObject*> live;
  // Leaving out the destroyed rows also keeps the index in `live` equal to the artifact index,
  // which the ownership test below relies on.
  for (int i = 0; i < content->childCount(); ++i)
    if (!content->child(i)->isDestroyed()) live.push_back(content->child(i));
  if (live.empty()) return;
  // The row before the last artifact whose First is owned: the next one to buy shows below it.
  size_t target = 0;
  // The last match wins. With First owned up to artifact 4 the target is row 3; with none owned
  // beyond row 0 it stays 0.
  for (size_t j = 1; j < live.size(); ++j)
    if (player->IsArtifactEvolved(static_cast<int32_t>(j), EArtifactType::First)) target = j - 1;
  auto* rows = engine::ui::RectTransform::of(content);
  auto* row = engine::ui::RectTransform::of(live[target]);
  // A content without size would make the divisions below meaningless, so the scroll position is
  // then left alone.
  if (!rows || !row || rows->width() <= 0 || rows->height() <= 0) return;
  const engine::Vector3 at = live[target]->transform()->localPosition;
  scroll->setHorizontalNormalizedPosition(at.x / rows->width());
  // Rows lie at negative y, and adding 1 turns the offset into a position where 1 is the top. With
  // a row height of 100 and a content height of 1000, y = -50 gives 1.0 and y = -350 gives 0.7.
  scroll->setVerticalNormalizedPosition((0.5f * row->height() + at.y) / rows->height() + 1.0f);
}
