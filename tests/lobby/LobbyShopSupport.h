/*
 * Gives the tests of the shop page their product records and the lookups into the page built from
 * them. A test hands its products to setProducts() before enter(), because the page is built from
 * the manager's list on entering, and then reads the nodes below content().
 */
#pragma once
// The lobby with a product list: records of each kind, the shop page's nodes and the
// pictures they show.

#include <string>
#include <vector>

#include "LobbyFixture.h"
#include "engine/ui/Image.h"

namespace lobbytest {

class LobbyShopTest : public LobbyTest {
 protected:
  using Product = S_InitializeDatas::Product;

  // Rewards are filled by position: type, count, then a key's grade or an item's id, and last the
  // item's grade.
  static Reward gold(int32_t n) { return {static_cast<int32_t>(RewardType::GOLD), n, 0, 0}; }
  static Reward gems(int32_t n) { return {static_cast<int32_t>(RewardType::GEM), n, 0, 0}; }
  static Reward keys(int32_t grade, int32_t n) { return {static_cast<int32_t>(RewardType::KEY), n, grade, 0}; }
  static Reward chestItem(int32_t grade, int32_t n = 1) {
    return {static_cast<int32_t>(RewardType::ITEM), n, fixture::kWeapon, grade};
  }
  // The plain int type lets a test pass a number that is no EPDType, such as 42. A discount of -1
  // means no sale, and the value of 3 is shown as "300% value".
  static Product product(int32_t key, int32_t type, ECostType cost, float value, std::vector<Reward> rewards,
                         std::string market = "", bool soldout = false) {
    Product p;
    p.keyId = key;
    p.PdType = type;
    p.costType = static_cast<int32_t>(cost);
    p.costValue = value;
    p.rewards = std::move(rewards);
    p.marketPdId = std::move(market);
    p.soldout = soldout;
    p.discount = -1;
    p.value = 3.0f;
    return p;
  }
  static Product product(int32_t key, EPDType type, ECostType cost, float value, std::vector<Reward> rewards,
                         std::string market = "", bool soldout = false) {
    return product(key, static_cast<int32_t>(type), cost, value, std::move(rewards), std::move(market), soldout);
  }
  // A daily-shop product; gold and gem prices are 10.
  static Product daily(int32_t key, ECostType cost, Reward reward, float discount = -1, bool soldout = false) {
    Product p = product(key, EPDType::DAILY, cost, 10, {reward}, "", soldout);
    p.discount = discount;
    return p;
  }
  // The fields are given by position, so their order must match S_BuyProduct::Product.
  static S_BuyProduct::Product answerState(const Product& p) {
    return {p.keyId, p.PdType, p.marketPdId, p.costType, p.costValue, p.rewards, p.discount, p.value, p.soldout};
  }

  void setProducts(std::vector<Product> products) { manager().products = std::move(products); }
  engine::GameObject* shop() const { return lobby_->pageObj[0].get(); }
  engine::GameObject* content() const { return shop() ? shop()->Find(lobbymode::ShopContentPath) : nullptr; }
  // A missing node or image gives a text with the path, so a failed comparison names it; an image
  // without a sprite gives an empty string.
  std::string sprite(engine::GameObject* root, const std::string& path) const {
    engine::GameObject* n = root ? root->Find(path) : nullptr;
    auto* image = n ? n->GetComponent<engine::ui::Image>() : nullptr;
    if (!image) return "<no image " + path + ">";
    return image->sprite() ? image->sprite()->name : "";
  }
};

}  // namespace lobbytest
