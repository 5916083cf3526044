#pragma once
// Buying a shop product: the request names the product, the answer carries what it gave,
// the product's new state and the player's currencies and chest keys afterwards.

#include <cstdint>
#include <string>
#include <vector>

#include "net/wire/Packet.h"
#include "net/wire/Reward.h"

// A product's kind and shop section.
enum class EPDType : int32_t { STARTER = 0, PACKAGE = 1, GEM = 2, GOLD = 3, BOX = 4, SPECIAL = 5, DAILY = 6 };

// How a product is paid for.
enum class ECostType : int32_t { FREE = 1, AD = 2, GOLD = 3, GEM = 4, None = 5 };

struct C_BuyProduct : Packet<C_BuyProduct, Protocols::C_BuyProduct> {
  int32_t pdcode = 0;   // keyId of the product
  std::string pdtoken;  // the game always sends "-1"
  template <class V>
  void fields(V& v) {
    v(pdcode, pdtoken);
  }
};

struct S_BuyProduct : Packet<S_BuyProduct, Protocols::S_BuyProduct> {
  using Reward = ::Reward;
  struct Product {
    using Reward = ::Reward;
    int32_t keyId = 0;
    int32_t PdType = 0;  // EPDType
    std::string marketPdId;
    int32_t costType = 0;  // ECostType
    float costValue = 0;
    std::vector<Reward> rewards;
    float discount = 0;  // sale fraction; negative shows no sale tag
    float value = 0;
    bool soldout = false;
    template <class V>
    void fields(V& v) {
      v(keyId, PdType, marketPdId, costType, costValue, rewards, discount, value, soldout);
    }
  };

  int32_t pdkey = 0;     // the product the answer is about
  int32_t denyCode = 0;  // 1 success, 101 not enough currency
  // On success what the purchase gave; with 101 the shortfall, one record per missing
  // currency (type 0 gems, 1 gold).
  std::vector<Reward> rewards;
  std::vector<Product> products;  // the product's new state, in the first entry
  int32_t completeepic = 0;       // chest openings left until an epic item
  int32_t completeSepic = 0;      // ... until a guaranteed epic item of class S
  int32_t gold = 0;
  int32_t gem = 0;
  int32_t commonkey = 0;
  int32_t premiumkey = 0;
  int32_t platinumkey = 0;
  template <class V>
  void fields(V& v) {
    v(pdkey, denyCode, rewards, products, completeepic, completeSepic, gold, gem, commonkey, premiumkey,
      platinumkey);
  }
};
