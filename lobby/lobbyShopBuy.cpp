// Buying in the shop: the buy lock, each price kind's way to the request (at once, after a
// rewarded ad, after a confirmation popup), and the two views of the server's answer: the
// rewards (a list, or for chests the chest opening that shows them one by one) and the
// shortage popup.
#include <string>

#include "core/ExtensionMethod.h"
#include "core/GameEnums.h"
#include "core/Rewarded.h"
#include "core/gamemanager.h"
#include "core/tables/datamanager.h"
#include "core/uiUtil.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "lobby/LobbyClock.h"
#include "lobby/ShopFormat.h"
#include "lobby/lobbymode.h"

namespace {

// "x" + text (the amount mark), without a temporary on each side.
std::string xText(const std::string& text, bool mark = true) {
  std::string out(mark ? lobbymode::X_STRING : "");
  out += text;
  return out;
}

// Splits the shortage answer's entries in two: gems and gold have a shop section to send the
// player to, while other kinds have none and only turn on the "game_play" hint in
// ViewInsufficient.
bool isShortage(const Reward& r) {
  return r.type == static_cast<int32_t>(RewardType::GEM) || r.type == static_cast<int32_t>(RewardType::GOLD);
}

}  // namespace

// Takes the bare key instead of the Product, because the ad and popup callbacks call it long after
// BuyButtonClick has returned and keep just the number. BuyProduct hands nothing back here; the
// outcome arrives later through ViewReward or ViewInsufficient.
void lobbymode::sendBuy(int32_t keyId) {
  if (requests_)
    requests_->BuyProduct(keyId, "-1");
  else
    engine::log::warning("lobby: no request path; the purchase of product ", keyId, " is dropped");
}

// Takes the lock first, so a second tap on any product returns at once while this one is pending.
// Each branch then has its own place to open the lock again: here for free products, in the ad
// callbacks, in the confirmation popup's buttons, or in the view of the answer. A new branch must
// settle this too, or the shop stops reacting to taps.
void lobbymode::BuyButtonClick(const Product& product) {
  if (disableBuy) return;
  disableBuy = true;
  buttonSound();
  // Empty when PdType matches no known kind. An empty optional equals none of the kinds tested
  // further down, so such a product is bought without the confirmation popup.
  const std::optional<EPDType> type = EPDTypeFrom(product.PdType);
  switch (static_cast<ECostType>(product.costType)) {
    case ECostType::FREE:
      sendBuy(product.keyId);
      disableBuy = false;
      return;
    case ECostType::AD: {
      Rewarded* ads = gm_.RewardedADs;
      if (!ads) {
        engine::log::warning("lobby: no rewarded ads; product ", product.keyId, " is not bought");
        disableBuy = false;
        return;
      }
      // Copied by value: the callbacks run after this call has ended, when the product reference
      // may no longer be valid.
      const int32_t key = product.keyId;
      // Shared by the two ways an ad can end without a purchase, a failed load and a closed ad.
      // The token is tested before any member is touched, since the lobby may be destroyed while
      // the ad is on screen.
      auto release = [this, alive = life_.token()] {
        if (alive.alive()) disableBuy = false;
      };
      // The slots are filled before the ad is shown, so that its events reach the callbacks of
      // this purchase. Only the reward event sends the request; watching part of an ad and closing
      // it just opens the lock.
      ads->SetSlots(&gm_, {.OnRewardedAdLoadFailed = release,
                           .OnRewardHidden = release,
                           .OnRewardReceived = [this, alive = life_.token(), key] {
                             if (!alive.alive()) return;
                             sendBuy(key);
                             disableBuy = false;
                           }});
      ads->ShowRewardedAd();
      return;
    }
    case ECostType::GOLD:
    case ECostType::GEM:
      if (type == EPDType::GEM || type == EPDType::GOLD || type == EPDType::DAILY) {
        openPurchaseConfirm(product);  // the lock is held until the popup closes
      } else {
        sendBuy(product.keyId);  // held until the answer's view
      }
      return;
    default:
      disableBuy = false;
      return;
  }
}

// Shows the product's first reward and its price, and leaves the decision to two buttons. Both
// release the lock taken in BuyButtonClick and destroy the popup; only the purchase button sends
// the request first.
void lobbymode::openPurchaseConfirm(const Product& product) {
  engine::GameObject* popup = gm_.uiutil().LoadPrefab(PopUpPurchasePrefabPath);
  if (!popup) {
    // With no popup there is no button left to open the lock, so it is opened here.
    disableBuy = false;
    return;
  }
  // Only the front entry is shown, even when the product gives several rewards. With an empty list
  // the title and item keep the layout's own content, but the price and both buttons are still set
  // up.
  if (!product.rewards.empty()) {
    const Reward& r = product.rewards.front();
    setLabel(popup, "panel/title/Label", getRewardName(r.type, r.itemcode));
    setSprite(popup, "panel/content/top/purchase_item/PurchaseItemBG", getRewardBgIcon(r.type, r.itemcode, r.grade));
    setSprite(popup, "panel/content/top/purchase_item/PurchaseItemBG/ItemIcon", getRewardIcon(r.type, r.itemcode));
    setLabel(popup, "panel/content/top/Label", xText(std::to_string(r.count)));
  } else {
    engine::log::warning("lobby: product ", product.keyId, " gives nothing");
  }
  setSprite(popup, "panel/content/bottom/btn_purchase/icon", getPriceIcon(product));
  setLabel(popup, "panel/content/bottom/btn_purchase/icon/Label", xText(localize(getPriceText(product))));
  // The buttons capture a handle instead of the raw pointer, so a popup that is already gone
  // yields null and is not destroyed twice.
  engine::Handle<engine::GameObject> handle(popup);
  const int32_t key = product.keyId;
  wireButton(popup, "panel/btn_x", [this, handle] {
    buttonSound();
    disableBuy = false;
    if (engine::GameObject* open = handle.get()) open->scene().Destroy(open);
  });
  wireButton(popup, "panel/content/bottom/btn_purchase", [this, handle, key] {
    buttonSound();
    sendBuy(key);
    // The lock opens as soon as the request is out, unlike the direct gold and gem path in
    // BuyButtonClick, which waits for the answer.
    disableBuy = false;
    if (engine::GameObject* open = handle.get()) open->scene().Destroy(open);
  });
}

// ---------------------------------------------------------------- the answer

void lobbymode::ViewReward(const S_BuyProduct& packet) {
  disableBuy = false;
  gm_.completeepic = packet.completeepic;
  gm_.completeSepic = packet.completeSepic;
  // The packet carries totals, not differences, so the values are overwritten. Adding the rewards
  // on top would count them twice.
  if (PlayerInfo* player = gm_.playerinfo.get()) {
    player->Gem = packet.gem;
    player->Gold = packet.gold;
    player->BoxKeys = {packet.commonkey, packet.premiumkey, packet.platinumkey};
  }
  RefreshTopUI();
  // Null when the packet brings no product state; RefreshShop is still called with the key in that
  // case.
  const S_BuyProduct::Product* state = packet.products.empty() ? nullptr : &packet.products.front();
  // Negative when the key is not in the product list. The purchase then counts as no chest and its
  // rewards are still shown, in the plain popup.
  const int32_t i = gm_.getProductIndex(packet.pdkey);
  if (packet.rewards.empty()) {
    RefreshShop(packet.pdkey, state);
    return;
  }
  // Index of the chest reward on screen. It must be zero before the first showChestReward, because
  // each tap raises it and then reads that entry.
  rewardCount = 0;
  const Product* bought = i >= 0 ? &gm_.products[static_cast<size_t>(i)] : nullptr;
  const bool chest = bought && (bought->PdType == static_cast<int32_t>(EPDType::BOX) ||
                                bought->PdType == static_cast<int32_t>(EPDType::SPECIAL));
  if (!chest) {
    engine::Vector3 at{};
    if (engine::GameObject* cam = gm_.mainCamera.get()) at = cam->transform()->position();
    gm_.PlayOneShot("buy", at, 1.0f);
    openShopRewardPopup(packet, false);
    RefreshShop(packet.pdkey, state);
    return;
  }

  // The chest opening: one reward per tap.
  const bool box = bought->PdType == static_cast<int32_t>(EPDType::BOX);
  gm_.PlayOneShot(box ? "shop_box_common" : "shop_box_platinum", engine::Vector3{}, 1.0f);
  engine::GameObject* gotcha = gm_.uiutil().LoadPrefab(ShopGotchaPrefabPath);
  if (!gotcha) {
    RefreshShop(packet.pdkey, state);
    return;
  }
  // Taken from the product's own first reward, not from what the server drew: grade 1 or higher
  // gives 1, grade 0 or an empty list gives 0. showChestReward uses it as an index into
  // gotchaStartState, so it has to stay within that array.
  const int32_t startType = !bought->rewards.empty() && bought->rewards.front().grade >= 1 ? 1 : 0;
  engine::Handle<engine::GameObject> handle(gotcha);
  // The taps come after the packet reference has ended, so the answer is copied once and shared by
  // the tap and skip handlers.
  auto answer = std::make_shared<S_BuyProduct>(packet);
  wireButton(gotcha, "Bottom/Tapbutton/button", [this, handle, answer, startType] {
    engine::GameObject* open = handle.get();
    if (!open) return;
    ++rewardCount;
    // With three rewards, entry 0 is already on screen; the first tap shows entry 1, the second
    // entry 2, and the third raises the count to 3, which closes the opening.
    if (rewardCount < static_cast<int32_t>(answer->rewards.size())) {
      gm_.PlayOneShot("shop_box_platinum", engine::Vector3{}, 1.0f);
      showChestReward(open, answer->rewards[static_cast<size_t>(rewardCount)], startType);
      return;
    }
    open->scene().Destroy(open);
    // The count equals the number of rewards here. A single reward gives 1 and ends without a
    // list, since the player has just seen it; two or more are listed once more together.
    if (rewardCount >= 2) {
      openShopRewardPopup(*answer, false);
      if (!answer->products.empty()) RefreshShop(answer->pdkey, &answer->products.front());
    }
  });
  if (packet.rewards.size() > 1) {
    // Jumps from any point of the opening to the full list, with summary set so that the quality
    // marks are decided per item.
    wireButton(gotcha, "skip", [this, handle, answer] {
      engine::GameObject* open = handle.get();
      if (!open) return;
      gm_.PlayOneShot("shop_box_platinum", engine::Vector3{}, true, 1.0f);
      open->scene().Destroy(open);
      openShopRewardPopup(*answer, true);
      RefreshShop(answer->pdkey, answer->products.empty() ? nullptr : &answer->products.front());
    });
  } else {
    setActive(gotcha, "skip", false);
  }
  showChestReward(gotcha, packet.rewards.front(), startType);
  RefreshShop(packet.pdkey, state);
}

// Lists all rewards of the answer in one popup. With summary set, each item's quality mark is
// switched on only if its table row has an scount of 1, and off otherwise, also for an unknown
// item. Without summary the marks stay as fillRewards leaves them.
void lobbymode::openShopRewardPopup(const S_BuyProduct& packet, bool summary) {
  engine::GameObject* popup = gm_.uiutil().LoadPrefab(PopUpRewardPrefabPath);
  if (!popup) return;
  datamanager* data = gm_.data();
  fillRewards(node(popup, "Scroll View/Viewport/Content"), packet.rewards,
              [summary, data](engine::GameObject* item, const Reward& r) {
                if (!summary || r.type != static_cast<int32_t>(RewardType::ITEM) || !data) return;
                const SOTable::ItemInfo* row = data->items.GetItemInfo(r.itemcode);
                if (engine::GameObject* mark = item->Find(ItemQualityPath)) mark->SetActive(row && row->scount == 1);
              });
  onRewardPopupClose(popup, {});
}

// Called once for the first reward and again for each tap, always on the same object, so whatever
// one reward changes the next must set again. That is why both branches below write the icon, the
// title and the icon_s state.
void lobbymode::showChestReward(engine::GameObject* gotcha, const Reward& reward, int32_t startType) {
  if (auto* animator = gotcha->GetComponent<engine::Animator>()) {
    // Both parameters are set before Play, so the start state already runs with this reward's
    // values.
    animator->SetInteger("startType", startType);
    animator->SetInteger("grade", reward.grade);
    animator->Play(gotchaStartState[static_cast<size_t>(startType)], 0.0f);
  }
  datamanager* data = gm_.data();
  const SOTable::ItemInfo* row = data ? data->items.GetItemInfo(reward.itemcode) : nullptr;
  setSprite(gotcha, "window/Sequip_item/grade_bg", getRewardBgIcon(reward.type, reward.itemcode, reward.grade));
  if (!row) {
    // A chest gives items; anything else shows its icon and no item texts.
    if (reward.type == static_cast<int32_t>(RewardType::ITEM)) engine::log::warning("item not found:", reward.itemcode);
    setSprite(gotcha, "window/Sequip_item/grade_bg/icon_item", getRewardIcon(reward.type, reward.itemcode));
    setActive(gotcha, "window/Sequip_item/icon_s", false);
    setLabel(gotcha, "topwindow/Label", getRewardName(reward.type, reward.itemcode));
    return;
  }
  setSprite(gotcha, "window/Sequip_item/grade_bg/icon_item", getRewardIcon(static_cast<int32_t>(RewardType::ITEM), row->id));
  setSprite(gotcha, "window/Sequip_item/type_bg/icon_type", icons.find(PartIconName(row->parts)));
  setActive(gotcha, "window/Sequip_item/icon_s", row->scount > 0);
  // Two lines: the grade name in its colour and size 48, then the item name. data needs no test
  // here, because a row can only have come from it.
  setLabel(gotcha, "topwindow/Label",
           "<color=#" + ColorHex(data->gradeColorData.colorOf(reward.grade)) + "><size=48>" +
               localize(ItemGradeName(reward.grade)) + "</size></color>\n" + localize(row->name));
}

// Here the packet's rewards list what the player lacks, and count is the missing amount. Each gem
// or gold entry writes the same labels and button, so with several entries the last one is what
// the popup shows.
void lobbymode::ViewInsufficient(const S_BuyProduct& packet) {
  disableBuy = false;
  engine::GameObject* popup = gm_.uiutil().LoadPrefab(PopUpShortagePrefabPath);
  if (!popup) return;
  engine::Handle<engine::GameObject> handle(popup);
  wireButton(popup, "panel/btn_x", [this, handle] {
    buttonSound();
    if (engine::GameObject* open = handle.get()) open->scene().Destroy(open);
  });
  const std::string ways = "panel/content/bottom/acquisition_based_movement";
  for (const Reward& r : packet.rewards) {
    if (!isShortage(r)) {
      setActive(popup, ways + "/game_play", true);
      continue;
    }
    const bool gem = r.type == static_cast<int32_t>(RewardType::GEM);
    const EPDType section = gem ? EPDType::GEM : EPDType::GOLD;
    const std::string name = localize(gem ? "GEM" : "GOLD");
    setLabel(popup, "panel/title/Label", FillPattern(localize("NOT ENOUGH <0>!"), name, ""));
    setSprite(popup, "panel/content/top/shortage_item/shortage_item_bg", getRewardBgIcon(r.type, r.itemcode, r.grade));
    // The icon and background come from the same lookups as real rewards, so the missing currency
    // looks as it does elsewhere in the shop.
    setSprite(popup, "panel/content/top/shortage_item/shortage_item_bg/item_icon", getRewardIcon(r.type, r.itemcode));
    // The name is passed first, for <0>, and the amount second, for <1>; a translation may
    // therefore put them in either order.
    setLabel(popup, "panel/content/top/Label",
             FillPattern(localize("You need <1> more <0>"), name, std::to_string(r.count)));
    setLabel(popup, "panel/content/bottom/title/Label", FillPattern(localize("GET <0> HERE"), name, ""));
    // Moves the shop to the section that sells the missing currency, then closes the popup. The
    // section is captured by value because it belongs to this pass of the loop.
    wireButton(popup, (ways + "/purchase/btn_move").c_str(), [this, handle, section] {
      buttonSound();
      FocusToShopSection(section);
      if (engine::GameObject* open = handle.get()) open->scene().Destroy(open);
    });
    setActive(popup, ways + "/game_play", false);
  }
}
