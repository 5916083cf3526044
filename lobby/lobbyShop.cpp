// The shop page (page 0): the server's product list cut into runs of one product type, each
// run filling its section (starter pack, stage packages, gems, gold, chests, platinum packs,
// daily shop), the price and name helpers, the jump to a section and the rebuild after a
// purchase. Buying is lobbyShopBuy.cpp, the chest popups lobbyShopChests.cpp.
#include <string>

#include "core/ExtensionMethod.h"
#include "core/GameEnums.h"
#include "core/gamemanager.h"
#include "core/tables/datamanager.h"
#include "core/uiUtil.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "lobby/LobbyClock.h"
#include "lobby/ShopFormat.h"
#include "lobby/lobbymode.h"
#include "ui/ScrollSnapRect.h"

namespace {

// "x" + text (the amount mark), without a temporary on each side.
std::string xText(const std::string& text, bool mark = true) {
  // The mark can be switched off because an ad's price is the word "AD", which setGolds shows
  // bare, while a number such as 100 gets the mark in front.
  std::string out(mark ? lobbymode::X_STRING : "");
  out += text;
  return out;
}

constexpr std::array<ELanguage, 5> kLanguages = {ELanguage::EN, ELanguage::KR, ELanguage::CN_T, ELanguage::CN_S,
                                                 ELanguage::VN};

bool isCost(const lobbymode::Product& p, ECostType type) { return p.costType == static_cast<int32_t>(type); }

// Detached first, so a lookup later in this frame no longer finds it.
void destroyNow(engine::GameObject* object) {
  if (!object) return;
  // Detaching also lowers the parent's child count at once, which the loop in setPackages that
  // empties the list needs in order to end.
  object->SetParent(nullptr, false);
  object->scene().Destroy(object);
}

// Pads to the two digits used in node and icon names: 3 gives "03", 12 stays "12". The subtraction
// runs only for texts shorter than two, so the unsigned result cannot wrap.
std::string twoDigits(int32_t n) {
  std::string s = std::to_string(n);
  return s.size() < 2 ? std::string(2 - s.size(), '0') + s : s;
}

}  // namespace

// ---------------------------------------------------------------- helpers

std::string lobbymode::ShopItemPaths(EPDType type) {
  // Indexed by the value of EPDType, so the order must follow the enum. The chest name stands
  // twice because chests and platinum packs live in one section.
  static constexpr std::array<const char*, 7> nodes = {"starters_pack",  "package",        "gem",      "gold",
                                                       "platinum_chest", "platinum_chest", "daily_shop"};
  // A negative value turns into a huge size_t, so the single comparison below rejects both ends.
  // The empty path it returns makes FocusToShopSection stop before any lookup.
  const size_t i = static_cast<size_t>(type);
  if (i >= nodes.size()) return "";
  return std::string("SafeArena/Viewport/Content/shop/") + ShopContentPath + "/" + nodes[i];
}

// Asks and records in one call: insert reports whether the text was new, so the first call with a
// text returns false and later ones return true.
bool lobbymode::shopLogged(const std::string& what) { return !shopLogged_.insert(what).second; }

// Cost types without a picture, FREE among them, give nullptr, which setSprite takes as "leave the
// image as it is".
std::shared_ptr<engine::ui::Sprite> lobbymode::getPriceIcon(const Product& product) {
  switch (static_cast<ECostType>(product.costType)) {
    case ECostType::AD: return icons.find("icon_shop_ad_01");
    case ECostType::GOLD: return icons.find("icon_gold_03");
    case ECostType::GEM: return icons.find("icon_gem_03");
    default: return nullptr;
  }
}

// "AD" and "FREE" are text keys, not final words: the label pass at the end of SetShopUI
// translates them. Gold and gem costs go through PlainNumber, so 1350.0f reads "1350".
std::string lobbymode::getPriceText(const Product& product) {
  switch (static_cast<ECostType>(product.costType)) {
    case ECostType::AD: return "AD";
    case ECostType::GOLD:
    case ECostType::GEM: return PlainNumber(product.costValue);
    case ECostType::FREE: return "FREE";
    default: return "";
  }
}

// The meaning of itemcode depends on the reward type: an id in the item table for ITEM, an index
// into keyName for KEY, and unused for gems and gold. An unknown item or key is logged and gives
// an empty name, so callers can set the label regardless.
std::string lobbymode::getRewardName(int32_t reward, int32_t itemcode) {
  switch (reward) {
    case static_cast<int32_t>(RewardType::GEM): return localize("Gems");
    case static_cast<int32_t>(RewardType::GOLD): return localize("Gold");
    case static_cast<int32_t>(RewardType::ITEM): {
      datamanager* data = gm_.data();
      const SOTable::ItemInfo* row = data ? data->items.GetItemInfo(itemcode) : nullptr;
      if (!row) {
        engine::log::warning("item not found:", itemcode);
        return "";
      }
      return localize(row->name);
    }
    case static_cast<int32_t>(RewardType::KEY):
      // The code arrives with the product data, so both bounds are checked before it is cast and
      // used as an index.
      if (itemcode < 0 || itemcode >= static_cast<int32_t>(keyName.size())) {
        engine::log::warning("lobby: a key reward of grade ", itemcode, " names no key");
        return "";
      }
      return localize(keyName[static_cast<size_t>(itemcode)]);
    default: return "";
  }
}

// The leading :: picks the free function from ShopFormat.h; without it the member would call
// itself without end.
int32_t lobbymode::getPidFromStage(const std::string& pid) { return ::getPidFromStage(pid); }

// A title is a set of pictures, one per language, and every one found is set on or off. That way a
// refill after a language change also hides the previous language's picture.
void lobbymode::SetTitleText(engine::GameObject* section) {
  if (!section) return;
  const ELanguage current = gm_.LocalSettings.Language;
  for (ELanguage l : kLanguages)
    if (engine::GameObject* title = section->Find(std::string("title/im_text_") + ELanguageName(l)))
      title->SetActive(l == current);
}

// A missing node, a node without an Image or a null sprite leaves the current picture in place, so
// icon lookups can be passed in unchecked.
void lobbymode::setSprite(engine::GameObject* root, const std::string& path,
                          const std::shared_ptr<engine::ui::Sprite>& sprite) {
  engine::GameObject* n = node(root, path);
  auto* image = n ? n->GetComponent<engine::ui::Image>() : nullptr;
  if (image && sprite) image->setSprite(sprite);
}

void lobbymode::wireBuy(engine::GameObject* root, const std::string& path, const Product& product) {
  // A copy: the button buys the product of the list it was built from.
  wireButton(root, path.c_str(), [this, product] { BuyButtonClick(product); });
}

// Returns the section of a type, loading it on first use and remembering it in shopRootItems.
// Later fills therefore work on the same object, and callers must set both states of whatever they
// toggle.
engine::GameObject* lobbymode::shopSection(engine::GameObject* content, EPDType type) {
  const int32_t key = static_cast<int32_t>(type);
  // The stored handle can outlive its section, so a null or destroyed one counts as absent and
  // leads to a new load.
  if (engine::GameObject* kept = shopRootItems[key].get(); kept && !kept->isDestroyed()) return kept;
  engine::GameObject* section = nullptr;
  // The chest section is shared by the chests and the platinum packs: found by its name.
  if (type == EPDType::BOX || type == EPDType::SPECIAL) section = content->Find("platinum_chest");
  // A failed load stores null, so the next fill tries again; callers must check the result. The
  // type has to have an entry in ShopItem, which the section methods ensure by passing fixed enum
  // values.
  if (!section) section = gm_.uiutil().LoadPrefab(ShopItem[static_cast<size_t>(key)], content);
  shopRootItems[key] = section;
  return section;
}

// ---------------------------------------------------------------- the page

void lobbymode::SetShopUI(engine::GameObject* page, int32_t start) {
  // The start index should be the first product of a run: sections number their items from the
  // run's beginning, so starting in the middle would put products into the wrong slots.
  if (start < 0 || !page) return;
  // Remembered for RefreshShop, which refills this page after a purchase without being given it.
  shopTransform = page;
  engine::GameObject* content = node(page, ShopContentPath);
  if (!content) return;
  const ELanguage current = gm_.LocalSettings.Language;
  for (ELanguage l : kLanguages)
    if (engine::GameObject* title = content->Find(std::string("top_title/bg/title/im_text_") + ELanguageName(l)))
      title->SetActive(l == current);

  const std::vector<Product>& list = gm_.products;
  size_t i = static_cast<size_t>(start);
  // Each pass takes the longest stretch of equal types. For gem, gem, gold the first pass has i =
  // 0 and end = 2 and fills the gems with [0, 2), and the next starts at 2. Products of one type
  // must be adjacent, since a second run would number its items from 1 again.
  while (i < list.size()) {
    const int32_t type = list[i].PdType;
    size_t end = i + 1;
    while (end < list.size() && list[end].PdType == type) ++end;
    // The type is a raw number from the product list, so it is converted before the switch. An
    // unknown one moves on by a single product, which logs each such product with its own key.
    const std::optional<EPDType> section = EPDTypeFrom(type);
    if (!section) {
      engine::log::warning("lobby: shop product ", list[i].keyId, " has the unknown type ", type, "; skipped");
      ++i;
      continue;
    }
    switch (*section) {
      case EPDType::STARTER:
        setStarter(content, i);
        end = i + 1;  // one at a time: a further starter product refills the section
        break;
      case EPDType::PACKAGE: setPackages(content, i, end); break;
      case EPDType::GEM: setGems(content, i, end); break;
      case EPDType::GOLD: setGolds(content, i, end); break;
      case EPDType::BOX: setChests(content, i, end); break;
      case EPDType::SPECIAL: setPlatinumPacks(content, i, end); break;
      case EPDType::DAILY: setDailyShop(content, i, end); break;
    }
    i = end;
  }
  // The texts set above are keys where they are plain words.
  for (engine::ui::Label* label : page->GetComponentsInChildren<engine::ui::Label>(true))
    label->setText(localize(label->text()));
  countdownShown_ = -1;  // the countdowns over the localised labels at the next frame
}

void lobbymode::RefreshShopAllUI() { SetShopUI(pageObj[0].get(), 0); }

// With reuse set, items from an earlier fill are found by name and only rewritten, as the starter
// section needs because it persists. Packages pass false since their list was just loaded with the
// pack.
void lobbymode::fillPackRewards(engine::GameObject* list, const std::vector<Reward>& rewards, bool reuse) {
  if (!list) return;
  for (size_t i = 0; i < rewards.size(); ++i) {
    const Reward& r = rewards[i];
    const bool key = r.type == static_cast<int32_t>(RewardType::KEY);
    // The position serves as the object's name, which is what the lookup finds on the next fill.
    const std::string name = std::to_string(i);
    engine::GameObject* item = reuse ? list->Find(name) : nullptr;
    if (!item) {
      // The two templates differ in their labels: a key item has Label_grade, the other
      // Label_name, which is why the text is set in separate branches below.
      item = gm_.uiutil().LoadPrefab(key ? StarterKeyItemPath : StarterCurrencyItemPath, list);
      if (!item) continue;
      item->setName(name);
    }
    setLabel(item, "Label_number", std::to_string(r.count));
    setSprite(item, "item_icon", getRewardIcon(r.type, r.itemcode));
    if (!key) {
      setLabel(item, "Label_name", getRewardName(r.type, r.itemcode));
    } else if (r.itemcode >= 0 && r.itemcode < static_cast<int32_t>(keyGradeString.size())) {
      setLabel(item, "Label_grade", keyGradeString[static_cast<size_t>(r.itemcode)]);
    } else {
      engine::log::warning("lobby: a key reward of grade ", r.itemcode, " names no key");
      setLabel(item, "Label_grade", "");
    }
  }
}

// ---------------------------------------------------------------- sections

void lobbymode::setStarter(engine::GameObject* content, size_t at) {
  const Product& p = gm_.products[at];
  const int32_t key = static_cast<int32_t>(EPDType::STARTER);
  // Looks at the stored section directly instead of calling shopSection, which would load a prefab
  // for a sold-out product only to destroy it again.
  engine::GameObject* section = shopRootItems[key].get();
  if (section && section->isDestroyed()) section = nullptr;
  if (p.soldout) {
    if (section) {
      // The entry goes together with the object, so a later starter product loads a new section.
      // If a sold-out starter is followed by one on sale, the first call removes the section and
      // the second builds it again.
      shopRootItems.erase(key);
      destroyNow(section);
    }
    return;
  }
  section = shopSection(content, EPDType::STARTER);
  if (!section) return;
  wireBuy(section, "bg/btn_purchase", p);
  setLabel(section, "bg/btn_purchase/price", getPriceText(p));
  // The value is a fraction: 0.3 becomes 30 and fills the <0> of the translated pattern.
  // Translation comes first because the pattern with its placeholder is the key.
  setLabel(section, "bg/sale/text", FillPattern(localize("<0>% value"), FixedText(p.value * 100.0, 0), ""));
  fillPackRewards(node(section, "bg/right_info"), p.rewards, true);
}

void lobbymode::setPackages(engine::GameObject* content, size_t from, size_t to) {
  // Unlike the other sections, this one is emptied and built anew at each fill, as the number of
  // packages on sale varies.
  engine::GameObject* section = shopSection(content, EPDType::PACKAGE);
  if (!section) return;
  engine::GameObject* list = node(section, "Scroll View/Content");
  if (!list) return;
  while (list->childCount() > 0) destroyNow(list->child(list->childCount() - 1));
  datamanager* data = gm_.data();
  // Counts the packages really built. Sold-out products and failed loads are left out, so it can
  // be smaller than to - from.
  int32_t shown = 0;
  for (size_t i = from; i < to; ++i) {
    const Product& p = gm_.products[i];
    if (p.soldout) continue;
    engine::GameObject* pack = gm_.uiutil().LoadPrefab(StagePackPath, list);
    if (!pack) continue;
    // The stage is read out of the store id: "pkg_stagepack_3" gives 3, which selects the colour
    // row, the picture "icon_stage_03_3" and the number in the title.
    const int32_t stage = getPidFromStage(p.marketPdId);
    const SOTable::StageInfo* row = data ? data->stages.GetStageInfo(stage) : nullptr;
    // The colour needs three components before it is indexed. The row is also null when the tables
    // are not loaded, and the pack is then still shown and can be bought.
    if (row && row->stagepack_color.size() >= 3) {
      if (engine::GameObject* deco = node(pack, "bg/deco"))
        if (auto* image = deco->GetComponent<engine::ui::Image>())
          image->setColor({row->stagepack_color[0], row->stagepack_color[1], row->stagepack_color[2], 1});
      setSprite(pack, "bg/deco/image", icons.find("icon_stage_" + twoDigits(stage) + "_3"));
    } else {
      // No stage row: the template's colour and picture.
      engine::log::warning("lobby: stage package \"", p.marketPdId, "\" names no stage with a colour (", stage, ")");
    }
    // Named by place in the run, counted from 1 and including sold-out products: with the second
    // of three sold out, the names are 1 and 3.
    pack->setName(std::to_string(i - from + 1));
    if (auto* rect = engine::ui::RectTransform::of(pack)) rect->setSizeDelta({1100, 450});
    setLabel(pack, "bg/btn_purchase/price", localize(getPriceText(p)));
    const std::string title = localize("STAGE") + std::to_string(stage) + "\n" + localize("PACKAGE");
    setLabel(pack, "bg/title_deco/title", title);
    setLabel(pack, "bg/title_deco", title);
    setLabel(pack, "bg/sale/text", FillPattern(localize("<0>% value"), FixedText(p.value * 100.0, 0), ""));
    wireBuy(pack, "bg/btn_purchase", p);
    fillPackRewards(node(pack, "bg/right_info"), p.rewards, false);
    ++shown;
  }
  // With nothing to show the whole section disappears. Its entry is erased first, so the next fill
  // with a package on sale loads it again.
  if (shown == 0) {
    shopRootItems.erase(static_cast<int32_t>(EPDType::PACKAGE));
    destroyNow(section);
    return;
  }
  // The return above guarantees at least one package here, so the argument to init is never
  // negative: three packages pass 2.
  engine::GameObject* view = node(section, "Scroll View");
  if (auto* pages = view ? view->GetComponent<ScrollSnapRect>() : nullptr)
    pages->init(shown - 1);
  else
    engine::log::warning("lobby: the package section has no paged scroll view");
}

void lobbymode::setGems(engine::GameObject* content, size_t from, size_t to) {
  engine::GameObject* section = shopSection(content, EPDType::GEM);
  if (!section) return;
  SetTitleText(section);
  for (size_t i = from; i < to; ++i) {
    const Product& p = gm_.products[i];
    // Slots are fixed nodes numbered from 01 within the run: with from = 4, product 6 goes into
    // item_03. A product beyond the last slot is skipped.
    const std::string item = "product/item_" + twoDigits(static_cast<int32_t>(i - from + 1));
    if (!node(section, item)) continue;
    // Only the first reward is shown. The check is needed because front() on an empty vector is
    // undefined; the price and the button are set either way.
    if (!p.rewards.empty())
      setLabel(section, item + "/bg/text", ExtensionMethod::Format(p.rewards.front().count) + localize("Gems"));
    else
      engine::log::warning("lobby: gem product ", p.keyId, " gives nothing");
    setLabel(section, item + "/bg/btn_purchase/price/Label", getPriceText(p));
    wireBuy(section, item + "/bg/btn_purchase", p);
  }
}

void lobbymode::setGolds(engine::GameObject* content, size_t from, size_t to) {
  engine::GameObject* section = shopSection(content, EPDType::GOLD);
  if (!section) return;
  SetTitleText(section);
  for (size_t i = from; i < to; ++i) {
    const Product& p = gm_.products[i];
    const std::string item = "product/item_" + twoDigits(static_cast<int32_t>(i - from + 1));
    if (!node(section, item)) continue;
    const std::string button = item + "/bg/btn_purchase";
    // A free product shows a word in place of icon and amount. All three nodes are set each time,
    // since the section is kept and a refresh may bring another cost type into the same slot.
    const bool free = isCost(p, ECostType::FREE);
    setActive(section, button + "/icon", !free);
    setActive(section, button + "/text_num", !free);
    setActive(section, button + "/label", free);
    if (!free) {
      setLabel(section, button + "/text_num", xText(getPriceText(p), !isCost(p, ECostType::AD)));
      setSprite(section, button + "/icon", getPriceIcon(p));
    }
    if (!p.rewards.empty()) {
      const Reward& r = p.rewards.front();
      // For a gold reward the grade field carries the hours of patrol: a grade of 2 fills the
      // pattern with 2.
      setLabel(section, item + "/bg/text_top", FillPattern(localize("<0>HRS OF PATROL"), std::to_string(r.grade), ""));
      setLabel(section, item + "/bg/label_num", ExtensionMethod::Format(r.count));
    } else {
      engine::log::warning("lobby: gold product ", p.keyId, " gives nothing");
    }
    wireBuy(section, button, p);
  }
}

void lobbymode::setChests(engine::GameObject* content, size_t from, size_t to) {
  engine::GameObject* section = shopSection(content, EPDType::BOX);
  if (!section) return;
  auto timer = [&](const char* path) -> engine::ui::Label* {
    engine::GameObject* n = node(section, path);
    return n ? n->GetComponent<engine::ui::Label>() : nullptr;
  };
  // Looked up at each fill so the timers belong to the current section; a missing node gives a
  // null timer.
  commonChestTimer = timer("bottom_container/common_chest/btn_one/Label_time/Label");
  premiumChestTimer = timer("bottom_container/premium_chest/btn_one/Label_time/Label");
  // Only <0> is the placeholder, filled with the remaining count; the other tags are colour markup
  // and must survive translation.
  setLabel(section, "top_container/textcontainer/text_left/text02",
           FillPattern(localize("<color=#FFC800>CLASS</color> <color=#e85bff>EPIC</color> EQUIPMENT\nGUARANTEED IN "
                                "<color=#FFC800><0></color> OPENS"),
                       std::to_string(gm_.completeSepic), ""));
  setLabel(section, "top_container/textcontainer/text_left/text03",
           FillPattern(localize("GET <color=#e85bff>EPIC</color> EQUIPMENT IN <color=#FFC800><0></color> OPENS"),
                       std::to_string(gm_.completeepic), ""));
  // Without player data all key counts are 0, so the chests fall back to their prices.
  const PlayerInfo* player = gm_.playerinfo.get();
  const std::array<int32_t, 3> keys = player ? player->BoxKeys : std::array<int32_t, 3>{};
  // Carried from an ad product to the open product right after it, which uses it to choose between
  // the two-button and the one-button layout. The ad product must therefore come first in each
  // pair.
  bool adOnSale = false;
  for (size_t k = 0; k < to - from; ++k) {
    const Product& p = gm_.products[from + k];
    // Products come in pairs per chest: k = 0 and 1 belong to chest 0, k = 2 and 3 to chest 1, and
    // k = 4 gives 2, which is beyond the array.
    const size_t chest = k / 2;
    if (chest >= boxItemParent.size()) {
      engine::log::warning("lobby: chest product ", p.keyId, " is beyond the two chests; skipped");
      continue;
    }
    const std::string n = std::string("bottom_container/") + boxItemParent[chest];
    // Odds popups count chests from 1; the platinum chest uses 3 in setPlatinumPacks. The lambda
    // copies the number because the loop variable is gone by the time of the click.
    const int32_t boxcode = static_cast<int32_t>(chest) + 1;
    wireButton(section, (n + "/Button_i").c_str(), [this, boxcode] { OpenChestOdds(boxcode); });
    if (k % 2 == 0) {
      // The ad product.
      adOnSale = !p.soldout;
      // The two layouts exclude each other: once the ad is used up only btn_one shows, otherwise
      // btn_multi offers the ad and the open button side by side.
      setActive(section, n + "/btn_one", p.soldout);
      setActive(section, n + "/btn_multi", !p.soldout);
      if (!p.soldout) {
        setSprite(section, n + "/btn_multi/btn_ad/icon_ad", getPriceIcon(p));
        wireBuy(section, n + "/btn_multi/btn_ad", p);
      }
      continue;
    }
    // The open product: its keys when the player has some, else its price.
    const std::string button = n + (adOnSale ? "/btn_multi/btn_open" : "/btn_one");
    const int32_t held = chest == 1 ? keys[1] : keys[0];
    if (held >= 1) {
      setSprite(section, button + "/icon_gem", icons.find(chest == 1 ? "icon_key_square_purple" : "icon_key_circle_blue_01"));
      // The second number is what one opening takes: 9 keys read "9/1", while 10 or 12 read
      // "10/10" and "12/10".
      setLabel(section, button + "/text_num", std::to_string(held) + "/" + (held > 9 ? "10" : "1"));
    } else {
      setSprite(section, button + "/icon_gem", getPriceIcon(p));
      setLabel(section, button + "/text_num", getPriceText(p));
    }
    wireBuy(section, button, p);
  }
}

void lobbymode::setPlatinumPacks(engine::GameObject* content, size_t from, size_t to) {
  engine::GameObject* section = shopSection(content, EPDType::SPECIAL);
  if (!section) return;
  SetTitleText(section);
  const PlayerInfo* player = gm_.playerinfo.get();
  const int32_t keys = player ? player->BoxKeys[2] : 0;
  for (size_t i = from; i < to; ++i) {
    const Product& p = gm_.products[i];
    const int32_t n = static_cast<int32_t>(i - from + 1);
    const std::string pack = "top_container/btn/" + twoDigits(n);
    if (!node(section, pack)) continue;
    if (!p.rewards.empty()) setLabel(section, pack + "/bg/text_num", std::to_string(p.rewards.front().count));
    // The first pack costs one key and the later ones ten. With 4 keys the first shows "4/1" and
    // the second still shows its price.
    const bool byKeys = (n == 1 && keys >= 1) || (n > 1 && keys >= 10);
    if (byKeys) {
      setLabel(section, pack + "/bg/text_gold", std::to_string(keys) + (n == 1 ? "/1" : "/10"));
      setSprite(section, pack + "/bg/im_gold", icons.find("icon_key_dia_yellow"));
    } else {
      setLabel(section, pack + "/bg/text_gold", getPriceText(p));
      setSprite(section, pack + "/bg/im_gold", getPriceIcon(p));
    }
    wireBuy(section, pack + "/bg", p);
  }
  wireButton(section, "Button_Magnify", [this] {
    buttonSound();
    PlatinumChestInfosUI();
  });
  wireButton(section, "top_container/Button_Info", [this] { OpenChestOdds(3); });
}

void lobbymode::setDailyShop(engine::GameObject* content, size_t from, size_t to) {
  engine::GameObject* section = shopSection(content, EPDType::DAILY);
  if (!section) return;
  SetTitleText(section);
  if (engine::GameObject* time = node(section, "text_time/time")) dailyTimer = time->GetComponent<engine::ui::Label>();
  engine::GameObject* list = node(section, "product");
  if (!list) return;
  datamanager* data = gm_.data();
  for (size_t k = 0; k < to - from; ++k) {
    const Product& p = gm_.products[from + k];
    // Named by the offset in the run from 0, so a refill finds and rewrites the item instead of
    // adding another.
    const std::string name = std::to_string(k);
    engine::GameObject* item = list->Find(name);
    if (!item) {
      item = gm_.uiutil().LoadPrefab(DailyShopItemPath, list);
      // All items use the same prefab, so a failed load ends the section here rather than failing
      // again for each product.
      if (!item) return;
      item->setName(name);
    }
    // Exactly one of the two faces is on. Everything below lies under bg, so what is filled in for
    // a sold-out product stays hidden.
    setActive(item, "bg", !p.soldout);
    setActive(item, "soldout", p.soldout);
    if (!p.soldout) {
      if (p.rewards.empty()) {
        engine::log::warning("lobby: daily product ", p.keyId, " gives nothing");
      } else {
        const Reward& r = p.rewards.front();
        // The row stays null for gems, gold and keys, for an unknown item and without loaded
        // tables; only an ITEM reward without a row is logged.
        const SOTable::ItemInfo* row =
            r.type == static_cast<int32_t>(RewardType::ITEM) && data ? data->items.GetItemInfo(r.itemcode) : nullptr;
        if (r.type == static_cast<int32_t>(RewardType::ITEM) && !row)
          engine::log::warning("item not found:", r.itemcode);
        // Rewards without a row and designs use the plain layout with an amount; other items get
        // the one with grade colour, background and name.
        if (!row || row->Type == SOTable::ItemInfo::eType::Design) {
          setActive(item, "bg/other", true);
          setActive(item, "bg/item", false);
          setSprite(item, "bg/other/item_icon", getRewardIcon(r.type, r.itemcode));
          setLabel(item, "bg/other/Label_amount", xText(std::to_string(r.count)));
          setLabel(item, "bg/other/title_other/text", getRewardName(r.type, r.itemcode));
        } else {
          setActive(item, "bg/item", true);
          setActive(item, "bg/other", false);
          // The tables need no check here: a non-null row can only have come from them.
          const engine::Color grade = data->gradeColorData.colorOf(r.grade);
          setLabel(item, "bg/item/title_item/text_grade",
                   "<color=#" + ColorHex(grade) + ">" + localize(ItemGradeName(r.grade)) + "</color>");
          setSprite(item, "bg/item/grade_bg/grade_bg", getRewardBgIcon(r.type, r.itemcode, r.grade));
          setSprite(item, "bg/item/grade_bg/icon_item", getRewardIcon(r.type, r.itemcode));
          setLabel(item, "bg/item/title_item/text", localize(row->name));
        }
      }
    }
    // The price, also for sold-out products.
    const std::string button = "bg/btn_purchase";
    if (isCost(p, ECostType::FREE)) {
      setActive(item, button + "/adprice", false);
      setActive(item, button + "/price", false);
      setActive(item, button + "/free", true);
    } else if (isCost(p, ECostType::AD)) {
      setSprite(item, button + "/adprice/icon_ad", getPriceIcon(p));
      setActive(item, button + "/adprice", true);
    } else {
      setActive(item, button + "/adprice", false);
      setSprite(item, button + "/price/icon", getPriceIcon(p));
      setLabel(item, button + "/price/text_num", getPriceText(p));
      setActive(item, button + "/price", true);
    }
    // The discount is a fraction, and a negative one means there is none to show: 0.3 picks the
    // ramp's colour at 0.3 and reads "30%".
    if (p.discount >= 0) {
      setActive(item, button + "/sale", true);
      if (engine::GameObject* badge = node(item, button + "/sale/image"))
        if (auto* image = badge->GetComponent<engine::ui::Image>()) image->setColor(SaleGradient(p.discount));
      setLabel(item, button + "/sale/text", FixedText(p.discount * 100.0, 0) + "%");
    }
    setActive(item, button, true);
    wireBuy(item, button, p);
  }
}

// ---------------------------------------------------------------- after a purchase, and jumps

void lobbymode::RefreshShop(int32_t prevKey, const S_BuyProduct::Product* product) {
  // Both lookups go by the old key, so they must come before the copy below, which may replace
  // keyId.
  const int32_t i = gm_.getProductIndex(prevKey);
  if (i < 0) return;
  const int32_t c = gm_.getProductCartegoryIndex(prevKey);
  // A null product means the list is unchanged and only the page is refilled. Otherwise the entry
  // is updated in place, keeping its position in the run; fields not copied here, such as value,
  // stay as they were.
  if (product) {
    Product& to = gm_.products[static_cast<size_t>(i)];
    to.costType = product->costType;
    to.costValue = product->costValue;
    to.soldout = product->soldout;
    to.marketPdId = product->marketPdId;
    to.keyId = product->keyId;
    to.PdType = product->PdType;
    to.discount = product->discount;
    to.rewards = product->rewards;
  }
  // Fills from the start of the product's category to the end of the list, not just that one
  // section. A negative start or a page that is gone makes the call do nothing.
  SetShopUI(shopTransform.get(), c);
}

void lobbymode::FocusToShopSection(EPDType type) {
  // The page is switched before the section is looked up, so the player reaches the shop even when
  // the section does not exist, as with a sold-out starter pack.
  if (NestedScrollManager* pager = NM.get()) pager->TabClickWithoutVibrate(static_cast<int>(ELobbyPage::Shop));
  engine::GameObject* main = MainUI.get();
  const std::string path = ShopItemPaths(type);
  engine::GameObject* section = main && !path.empty() ? main->Find(path) : nullptr;
  if (!section || section->isDestroyed()) return;
  // The starter pack scrolls to the page's top title instead of to itself, but still only when its
  // section exists.
  engine::GameObject* target = type == EPDType::STARTER ? main->Find(ShopTopTitlePath) : section;
  engine::GameObject* view = main->Find(ShopScrollPath);
  auto* scroll = view ? view->GetComponent<engine::ui::ScrollRect>() : nullptr;
  engine::GameObject* contentNode = view ? view->Find("Viewport/Content") : nullptr;
  auto* content = contentNode ? engine::ui::RectTransform::of(contentNode) : nullptr;
  auto* at = target ? engine::ui::RectTransform::of(target) : nullptr;
  if (!scroll || !content || !at) {
    engine::log::warning("lobby: the shop page has no scroll view to move to a section");
    return;
  }
  // Either size can be 0, for instance before a layout has run, and the checks below then skip
  // that axis instead of dividing by zero.
  const float width = content->width(), height = content->height();
  const engine::Vector3 local = at->localPosition;
  if (width > 0) scroll->setHorizontalNormalizedPosition(local.x / width);
  // Positions run downwards into negative y, and 1 is added so that the top comes out near 1. With
  // a content height of 2000, a section 400 high at y = -1000 gives (-1000 - 200) / 2000 + 1 =
  // 0.4.
  if (height > 0) scroll->setVerticalNormalizedPosition((local.y - at->height() * 0.5f) / height + 1.0f);
}
