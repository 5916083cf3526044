// The shop page built from the server's product list: sections in list order, prices and
// keys, sold-out marks, the daily shop's badges, the stage packages' pages, the countdowns,
// the jump to a section and product data that points nowhere.
#include <gtest/gtest.h>

#include "LobbyShopSupport.h"
#include "core/ExtensionMethod.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "lobby/ShopFormat.h"
#include "ui/ScrollSnapRect.h"

namespace lobbytest {
namespace {

using R = RewardType;

// Sections stand in the order in which their first product appears in the list. The eight products
// make five sections after top_title, because the two daily ones share a section and so do the BOX
// and SPECIAL ones.
TEST_F(LobbyShopTest, SectionsFollowTheListAndChestsAndPacksShareOneSection) {
  setProducts({daily(1, ECostType::FREE, gold(500)), daily(2, ECostType::AD, gems(20)),
               product(3, EPDType::GOLD, ECostType::GEM, 50, {gold(5000)}),
               product(4, EPDType::BOX, ECostType::AD, 0, {chestItem(0)}),
               product(5, EPDType::BOX, ECostType::GEM, 150, {chestItem(0)}),
               product(8, EPDType::SPECIAL, ECostType::GEM, 300, {chestItem(2)}),
               product(6, EPDType::STARTER, ECostType::GOLD, 10000, {gems(300), keys(1, 2)}),
               product(7, EPDType::GEM, ECostType::None, 0, {gems(100)})});
  enter();
  engine::GameObject* list = content();
  ASSERT_NE(list, nullptr);
  std::vector<std::string> names;
  for (int i = 0; i < list->childCount(); ++i) names.push_back(list->child(i)->name());
  EXPECT_EQ(names, (std::vector<std::string>{"top_title", "daily_shop", "gold", "platinum_chest", "starters_pack",
                                             "gem"}));
  // Both types must map to the one node, so that a lookup by either type finds the shared section.
  EXPECT_EQ(lobby_->shopRootItems.at(int(EPDType::BOX)).get(), lobby_->shopRootItems.at(int(EPDType::SPECIAL)).get());
  // The starter pack's rewards: a currency row and a key row, by position.
  engine::GameObject* starter = list->Find("starters_pack");
  EXPECT_EQ(text(starter, "bg/btn_purchase/price"), "10000");
  EXPECT_EQ(text(starter, "bg/sale/text"), "300% value");
  EXPECT_EQ(text(starter, "bg/right_info/0/Label_name"), "Gems");
  EXPECT_EQ(text(starter, "bg/right_info/0/Label_number"), "300");
  EXPECT_EQ(text(starter, "bg/right_info/1/Label_grade"), "Premium");
  EXPECT_EQ(text(starter, "bg/right_info/1/Label_number"), "2");
  // A rebuild reuses every section.
  engine::Handle<engine::GameObject> gold(list->Find("gold"));
  lobby_->RefreshShopAllUI();
  EXPECT_TRUE(gold);
  EXPECT_EQ(list->childCount(), 6);
}

TEST_F(LobbyShopTest, ProductDataThatPointsNowhereIsLoggedAndShowsNothing) {
  // The capture has to exist before enter(), since the messages are written while the page is
  // built.
  engine::LogCapture log;
  // A bad product must not stop the ones after it. Two BOX products belong to a chest, so 4 to 7
  // fill both chests and 8 is left over. Gem products take the item nodes in turn, so the fourth,
  // product 12, looks for item_04 and finds none.
  setProducts({product(1, EPDType::GOLD, ECostType::GOLD, 10, {}),                 // no reward
               product(2, 42, ECostType::GEM, 10, {gems(1)}),                       // no such section
               product(3, EPDType::STARTER, ECostType::GEM, 10, {keys(9, 1)}),       // no such key
               product(4, EPDType::BOX, ECostType::AD, 0, {chestItem(0)}), product(5, EPDType::BOX, ECostType::GEM, 1, {}),
               product(6, EPDType::BOX, ECostType::AD, 0, {}), product(7, EPDType::BOX, ECostType::GEM, 1, {}),
               product(8, EPDType::BOX, ECostType::AD, 0, {}),                      // a third chest
               product(9, EPDType::GEM, ECostType::GEM, 1, {gems(1)}), product(10, EPDType::GEM, ECostType::GEM, 1, {gems(1)}),
               product(11, EPDType::GEM, ECostType::GEM, 1, {gems(1)}),
               product(12, EPDType::GEM, ECostType::GEM, 1, {gems(1)}),             // no fourth gem node
               product(13, EPDType::PACKAGE, ECostType::GEM, 1, {gems(1)}, "pack_stagepack_99"),
               daily(14, ECostType::GEM, {int(R::ITEM), 1, 777, 2})});             // no such item
  enter();
  EXPECT_TRUE(log.contains("unknown type 42"));
  EXPECT_TRUE(log.contains("a key reward of grade 9 names no key"));
  EXPECT_TRUE(log.contains("chest product 8 is beyond the two chests"));
  EXPECT_TRUE(log.contains("gold product 1 gives nothing"));
  EXPECT_TRUE(log.contains("no node \"product/item_04\""));
  EXPECT_TRUE(log.contains("names no stage with a colour (99)"));
  EXPECT_TRUE(log.contains("item not found:777"));
  // Nodes are still built where the data fails: the unknown key leaves an empty grade text, and
  // stage 99 keeps its title although no stage gives it a colour.
  EXPECT_EQ(text(content(), "starters_pack/bg/right_info/0/Label_grade"), "");
  EXPECT_EQ(text(content(), "package/Scroll View/Content/1/bg/title_deco/title"), "STAGE99\nPACKAGE");
}

TEST_F(LobbyShopTest, ASoldOutStarterPackRemovesItsSectionAndTheJumpOnlySwitchesPages) {
  setProducts({product(6, EPDType::STARTER, ECostType::GOLD, 10000, {gems(300)}),
               product(3, EPDType::GOLD, ECostType::GEM, 50, {gold(5000)})});
  enter();
  ASSERT_NE(content()->Find("starters_pack"), nullptr);
  S_BuyProduct::Product sold = answerState(manager().products[0]);
  sold.soldout = true;
  lobby_->RefreshShop(6, &sold);
  // Both checks come without a frame in between: the section has to leave the page and the map
  // within the call, or a later jump could find a section that is already removed.
  EXPECT_EQ(content()->Find("starters_pack"), nullptr);
  EXPECT_EQ(lobby_->shopRootItems.count(int(EPDType::STARTER)), 0u);
  // Another tab is selected first so that the switch back to index 0, the shop page, can be seen.
  lobby_->NM->TabClickWithoutVibrate(2);
  lobby_->FocusToShopSection(EPDType::STARTER);
  EXPECT_EQ(lobby_->NM->targetIndex, 0);
  // A section that exists: the page scrolls to it.
  eng_.runFrames(2, 0.1f);
  auto* scroll = lobby_->pageObj[0]->Find("bg/Scroll View")->GetComponent<engine::ui::ScrollRect>();
  // From position 1, a scroll to a section further down lowers the value; an exact position would
  // depend on the layout.
  scroll->setVerticalNormalizedPosition(1);
  lobby_->FocusToShopSection(EPDType::GOLD);
  EXPECT_LT(scroll->verticalNormalizedPosition(), 1.0f);
}

TEST_F(LobbyShopTest, ChestOpenButtonsShowKeysOrThePrice) {
  // The limits are 1 and 10 keys. Without keys the gem price is shown, from 1 to 9 the text is the
  // keys over one opening, and from 10 on the keys over ten, so 12 keys read 12/10.
  struct Case {
    const char* name;
    int32_t common, premium;
    const char* commonText;
    const char* premiumText;
  } cases[] = {
      {"no keys: the prices", 0, 0, "150", "300"},
      {"one to nine keys: /1", 1, 9, "1/1", "9/1"},
      {"ten and more: /10", 10, 12, "10/10", "12/10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The counts are stored by chest: common, premium, platinum.
    player().BoxKeys = {c.common, c.premium, 0};
    // The common chest's ad is on sale (its open product sits in btn_multi), the premium's not.
    setProducts({product(1, EPDType::BOX, ECostType::AD, 0, {chestItem(0)}),
                 product(2, EPDType::BOX, ECostType::GEM, 150, {chestItem(0)}),
                 product(3, EPDType::BOX, ECostType::AD, 0, {chestItem(1)}, "", true),
                 product(4, EPDType::BOX, ECostType::GEM, 300, {chestItem(1)})});
    enter();
    engine::GameObject* chest = content()->Find("platinum_chest");
    ASSERT_NE(chest, nullptr);
    // btn_multi and btn_one are alternatives, chosen by whether the ad product is sold out, so the
    // texts and icons below are read under a different path for each chest.
    EXPECT_TRUE(chest->Find("bottom_container/common_chest/btn_multi")->activeSelf());
    EXPECT_FALSE(chest->Find("bottom_container/common_chest/btn_one")->activeSelf());
    EXPECT_TRUE(chest->Find("bottom_container/premium_chest/btn_one")->activeSelf());
    EXPECT_EQ(text(chest, "bottom_container/common_chest/btn_multi/btn_open/text_num"), c.commonText);
    EXPECT_EQ(text(chest, "bottom_container/premium_chest/btn_one/text_num"), c.premiumText);
    EXPECT_EQ(sprite(chest, "bottom_container/common_chest/btn_multi/btn_open/icon_gem"),
              c.common ? "icon_key_circle_blue_01" : "icon_gem_03");
    EXPECT_EQ(sprite(chest, "bottom_container/premium_chest/btn_one/icon_gem"),
              c.premium ? "icon_key_square_purple" : "icon_gem_03");
    // The page is built on entering, so the lobby is left and a frame run before the next case
    // sets its products.
    leave();
    eng_.runFrames(1, 0.1f);
  }
}

TEST_F(LobbyShopTest, PlatinumPacksTakeKeysFromOneAndTenKeys) {
  // The two packs have different limits. The single pack takes a key from 1 on and still reads
  // 10/1 at ten keys, while the ten pack keeps its gem price up to 9 keys and turns to 10/10 at
  // ten.
  struct Case {
    int32_t keys;
    const char* one;
    const char* ten;
  } cases[] = {{0, "300", "2700"}, {1, "1/1", "2700"}, {9, "9/1", "2700"}, {10, "10/1", "10/10"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    player().BoxKeys = {0, 0, c.keys};
    setProducts({product(1, EPDType::SPECIAL, ECostType::GEM, 300, {chestItem(2)}),
                 product(2, EPDType::SPECIAL, ECostType::GEM, 2700, {chestItem(2, 10)})});
    enter();
    engine::GameObject* chest = content()->Find("platinum_chest");
    EXPECT_EQ(text(chest, "top_container/btn/01/bg/text_gold"), c.one);
    EXPECT_EQ(text(chest, "top_container/btn/02/bg/text_gold"), c.ten);
    EXPECT_EQ(text(chest, "top_container/btn/02/bg/text_num"), "10");
    EXPECT_EQ(sprite(chest, "top_container/btn/02/bg/im_gold"), c.keys >= 10 ? "icon_key_dia_yellow" : "icon_gem_03");
    leave();
    eng_.runFrames(1, 0.1f);
  }
}

TEST_F(LobbyShopTest, GoldPricesShowTheirKind) {
  // A free product shows the label node and no amount; the others show text_num and an icon. An ad
  // has no number, while gem and gold prices get an x and keep their fraction, so 1.5 reads x1.5.
  struct Case {
    ECostType cost;
    float value;
    bool label;
    const char* amount;
    const char* icon;
  } cases[] = {{ECostType::FREE, 0, true, "", ""},
               {ECostType::AD, 0, false, "AD", "icon_shop_ad_01"},
               {ECostType::GEM, 50, false, "x50", "icon_gem_03"},
               {ECostType::GOLD, 1.5f, false, "x1.5", "icon_gold_03"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(lobbymode::getPriceText(product(0, EPDType::GOLD, c.cost, c.value, {})));
    // The fourth reward field, a grade for items, gives the patrol hours of a gold reward: 6
    // becomes "6HRS OF PATROL".
    setProducts({product(3, EPDType::GOLD, c.cost, c.value, {{int(R::GOLD), 125000, 0, 6}})});
    enter();
    engine::GameObject* item = content()->Find("gold/product/item_01/bg");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Find("btn_purchase/label")->activeSelf(), c.label);
    EXPECT_EQ(item->Find("btn_purchase/text_num")->activeSelf(), !c.label);
    if (!c.label) {
      EXPECT_EQ(text(item, "btn_purchase/text_num"), c.amount);
      EXPECT_EQ(sprite(item, "btn_purchase/icon"), c.icon);
    }
    EXPECT_EQ(text(item, "text_top"), "6HRS OF PATROL");
    EXPECT_EQ(text(item, "label_num"), ExtensionMethod::Format(125000));
    leave();
    eng_.runFrames(1, 0.1f);
  }
}

TEST_F(LobbyShopTest, DailyItemsShowSoldOutPricesAndSaleBadges) {
  // The discount tells three cases apart: -1 is no sale, 0 is a sale with a 0% badge, and 0.3 is
  // one of 30%. A test for a discount above zero would lose the first badge.
  setProducts({daily(1, ECostType::FREE, gold(500), 0), daily(2, ECostType::AD, gems(20), -1),
               daily(3, ECostType::GEM, {int(R::ITEM), 1, fixture::kWeapon, 3}, 0.3f),
               daily(4, ECostType::GOLD, {int(R::ITEM), 2, fixture::kScroll, 0}, -1, true)});
  enter();
  engine::GameObject* list = content()->Find("daily_shop/product");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->childCount(), 4);
  auto active = [&](int k, const char* path) { return list->Find(std::to_string(k) + "/" + path)->activeSelf(); };
  // Free with a 0 discount: a "0%" badge.
  EXPECT_TRUE(active(0, "bg/btn_purchase/free"));
  EXPECT_FALSE(active(0, "bg/btn_purchase/price"));
  EXPECT_TRUE(active(0, "bg/btn_purchase/sale"));
  EXPECT_EQ(text(list, "0/bg/btn_purchase/sale/text"), "0%");
  EXPECT_EQ(text(list, "0/bg/other/Label_amount"), "x500");
  EXPECT_EQ(text(list, "0/bg/other/title_other/text"), "Gold");
  // An ad with no sale: the badge is left as the layout has it.
  EXPECT_TRUE(active(1, "bg/btn_purchase/adprice"));
  EXPECT_FALSE(active(1, "bg/btn_purchase/sale"));
  // An equipment item for gems at 30 %: the item view with its grade's name and colour.
  EXPECT_TRUE(active(2, "bg/item"));
  EXPECT_FALSE(active(2, "bg/other"));
  EXPECT_EQ(text(list, "2/bg/btn_purchase/price/text_num"), "10");
  EXPECT_EQ(text(list, "2/bg/btn_purchase/sale/text"), "30%");
  const std::string hex = ColorHex(data_->gradeColorData.colorOf(3));
  EXPECT_EQ(text(list, "2/bg/item/title_item/text_grade"), "<color=#" + hex + ">Epic</color>");
  auto* badge = list->Find("2/bg/btn_purchase/sale/image")->GetComponent<engine::ui::Image>();
  // The badge fades as the discount grows: the alpha is 1 - 0.3.
  EXPECT_NEAR(badge->color().a, 0.7f, 1e-4);
  // Sold out: the mark over the card.
  EXPECT_FALSE(active(3, "bg"));
  EXPECT_TRUE(active(3, "soldout"));
}

TEST_F(LobbyShopTest, StagePackagesArePagesOfTheProductsOnSale) {
  // The packages take their colour from the stage rows, so these are replaced before enter(). The
  // id is the stage number and starts at 1.
  data_->stages.setItems([] {
    std::vector<SOTable::StageInfo> rows(fixture::kStages);
    for (int i = 0; i < fixture::kStages; ++i) {
      rows[i].id = i + 1;
      rows[i].stagepack_color = {0.5f, 0.25f, 1.0f};
    }
    return rows;
  }());
  // The stage number comes from the market id; the x before the 4 is passed over. The sold-out
  // second product gets no page but still uses up a position, so two pages remain, with a gap in
  // their names.
  setProducts({product(1, EPDType::PACKAGE, ECostType::GEM, 500, {gems(1000)}, "p_stagepack_2"),
               product(2, EPDType::PACKAGE, ECostType::GEM, 700, {gems(2000)}, "p_stagepack_3", true),
               product(3, EPDType::PACKAGE, ECostType::GEM, 900, {gems(3000), keys(2, 1)}, "p_stagepack_x_4")});
  enter();
  engine::GameObject* pages = content()->Find("package/Scroll View/Content");
  ASSERT_NE(pages, nullptr);
  ASSERT_EQ(pages->childCount(), 2);
  EXPECT_EQ(pages->child(0)->name(), "1");
  EXPECT_EQ(pages->child(1)->name(), "3") << "named by position, sold-out products counted";
  EXPECT_EQ(text(pages->child(1), "bg/title_deco/title"), "STAGE4\nPACKAGE");
  EXPECT_EQ(text(pages->child(1), "bg/btn_purchase/price"), "900");
  EXPECT_EQ(pages->child(1)->Find("bg/right_info")->childCount(), 2);
  const engine::Color deco = pages->child(0)->Find("bg/deco")->GetComponent<engine::ui::Image>()->color();
  EXPECT_EQ(deco, (engine::Color{0.5f, 0.25f, 1.0f, 1}));
  auto* snap = content()->Find("package/Scroll View")->GetComponent<ScrollSnapRect>();
  EXPECT_EQ(snap->_pageCount, 2);
  EXPECT_EQ(snap->currentPage(), 1) << "the last page first";
  // Every package sold: the section goes.
  for (Product& p : manager().products) p.soldout = true;
  lobby_->RefreshShopAllUI();
  EXPECT_EQ(content()->Find("package"), nullptr);
}

TEST_F(LobbyShopTest, CountdownsRunOnTheUtcClock) {
  // The daily and common timers run to the next UTC midnight, the premium one to the midnight that
  // ends Sunday. At Sunday 23:59 it has 0 days left, and one minute later, on Monday, it starts
  // again at 6 days.
  struct Case {
    const char* name;
    int weekday, hour, minute;  // weekday: 0 Sunday
    const char* daily;
    const char* common;
    const char* premium;
  } cases[] = {
      {"Sunday 23:59", 0, 23, 59, "<color=#eeff00>00</color>h <color=#eeff00>01</color>m", "FREE TIMER: 00H 01M",
       "FREE TIMER: 0D 00H"},
      {"Monday 00:00", 1, 0, 0, "<color=#eeff00>23</color>h <color=#eeff00>00</color>m", "FREE TIMER: 23H 00M",
       "FREE TIMER: 6D 23H"},
      {"Sunday 12:00", 0, 12, 0, "<color=#eeff00>11</color>h <color=#eeff00>00</color>m", "FREE TIMER: 11H 00M",
       "FREE TIMER: 0D 11H"},
  };
  setProducts({daily(1, ECostType::FREE, gold(500)), product(4, EPDType::BOX, ECostType::AD, 0, {chestItem(0)}),
               product(5, EPDType::BOX, ECostType::GEM, 150, {chestItem(0)})});
  enter();
  eng_.runFrames(1, 0.1f);  // the mode's loading frame
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 2026-12-27 is a Sunday.
    lobby_->utcNow = [c] {
      using namespace std::chrono;
      return sys_days{year{2026} / 12 / 27} + days{c.weekday} + hours{c.hour} + minutes{c.minute};
    };
    // The labels are rewritten during a frame, so one must pass after the clock changes.
    eng_.runFrames(1, 0.1f);
    EXPECT_EQ(lobby_->dailyTimer->text(), c.daily);
    EXPECT_EQ(lobby_->commonChestTimer->text(), c.common);
    EXPECT_EQ(lobby_->premiumChestTimer->text(), c.premium);
  }
}

TEST(ShopFormat, ConversionsOfServerValues) {
  // The result is the first number after the stagepack token: in stagepack_x_12_5 the x is passed
  // over and the 5 ignored. 0 stands for no stage and covers a missing token as well as a number
  // that does not fit.
  EXPECT_EQ(getPidFromStage("pkg_stagepack_3"), 3);
  EXPECT_EQ(getPidFromStage("stagepack_x_12_5"), 12);
  EXPECT_EQ(getPidFromStage("3_stagepack"), 0) << "numbers before the token do not count";
  EXPECT_EQ(getPidFromStage("stagepack_99999999999"), 0) << "too big for an int";
  EXPECT_EQ(getPidFromStage(""), 0);
  // FixedText rounds the half in 12.5 up to 13, where OptionNumbers goes to the even neighbour 12.
  // 0.3f times 100 is slightly above 30 and must not show it, and -0.2 must not become "-0".
  EXPECT_EQ(FixedText(0.3f * 100.0, 0), "30");
  EXPECT_EQ(FixedText(12.5, 0), "13");
  EXPECT_EQ(FixedText(-0.2, 0), "0");
  EXPECT_EQ(FixedText(0.125, 4), "0.1250");
  EXPECT_EQ(PlainNumber(1350.0f), "1350");
  EXPECT_EQ(PlainNumber(0.1f), "0.1");
  // 11 is the last grade with a name; a number outside the range gives an empty text instead of a
  // read beyond the names.
  EXPECT_EQ(ItemGradeName(11), std::string("Mythic1"));
  EXPECT_EQ(ItemGradeName(12), std::string(""));
  EXPECT_EQ(ItemGradeName(-1), std::string(""));
  EXPECT_EQ(PartIconName(SOTable::ItemInfo::eParts::Necklace), "icon_necklace");
  // Each part becomes two upper-case hex digits in the order red, green, blue, alpha: 0.7843137 x
  // 255 is 200, which is C8.
  EXPECT_EQ(ColorHex({1, 0.7843137f, 0, 1}), "FFC800FF");
  // Alpha falls evenly as 1 - t, but the colour does not: at 0.65 it is already halfway between
  // the colours at 0.5 and 1.0, where an even blend would get there at 0.75.
  struct Ramp {
    float t;
    engine::Color color;
  } ramp[] = {{0.0f, {1, 0.92156863f, 0.015686275f, 1}},
              {0.5f, {1, 0.5f, 0, 0.5f}},
              {0.65f, {0.75f, 0.25f, 0.25f, 0.35f}},
              {1.0f, {0.5f, 0, 0.5f, 0}}};
  for (const Ramp& r : ramp) {
    SCOPED_TRACE(r.t);
    const engine::Color c = SaleGradient(r.t);
    EXPECT_NEAR(c.r, r.color.r, 1e-4);
    EXPECT_NEAR(c.g, r.color.g, 1e-4);
    EXPECT_NEAR(c.b, r.color.b, 1e-4);
    EXPECT_NEAR(c.a, r.color.a, 1e-4);
  }
}

}  // namespace
}  // namespace lobbytest
