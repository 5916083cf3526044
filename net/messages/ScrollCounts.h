#pragma once
// The player's scroll stacks per equipment part, as the equipment list, both level-up answers
// and the initial data send them. Messages take it as a base, so the counts keep their own
// names (m.weaponscroll), and list scrolls() in their field list, where its fields go inline.

#include <cstdint>

struct ScrollCounts {
  int32_t weaponscroll = 0;
  int32_t necklacescroll = 0;
  int32_t glovesscroll = 0;
  int32_t armorscroll = 0;
  int32_t pantsscroll = 0;
  int32_t shoesscroll = 0;

  ScrollCounts& scrolls() { return *this; }

  template <class V>
  void fields(V& v) {
    v(weaponscroll, necklacescroll, glovesscroll, armorscroll, pantsscroll, shoesscroll);
  }
};
