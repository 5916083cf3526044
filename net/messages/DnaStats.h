#pragma once
// The DNA stat values the server sends with a stage start, a challenge start and both DNA
// answers, in this order. Messages take it as a base, so the values keep their own names
// (m.atk); a message whose wire order is this one lists stats() in its field list, where
// its fields go inline, and a message that interleaves other values lists them one by one.
//
//   struct S_CheckDna : Packet<S_CheckDna, Protocols::S_CheckDna>, DnaStats {
//     template <class V> void fields(V& v) { v(NormalValue, SpecialValue, stats(), dropEquip); }
//   };

struct DnaStats {
  float atk = 0;
  float hp = 0;
  float def = 0;
  float meatHeal = 0;
  float skillPlus = 0;     // above 0: a free skill pick when a stage loads
  float skillEefresh = 0;  // skill-card refreshes a stage allows
  float moveSpeed = 0;
  float meatHealPercent = 0;
  float eyesightPercent = 0;
  float immortal = 0;  // above 0: the first killing hit of a stage leaves 1 health
  float levelUpHeal = 0;
  float critical = 0;  // chance of doubled damage
  float multiplyN = 0;
  float multiplyM = 0;
  float statsUp = 0;
  float bulletSize = 0;
  float bulletSpeed = 0;

  DnaStats& stats() { return *this; }

  template <class V>
  void fields(V& v) {
    v(atk, hp, def, meatHeal, skillPlus, skillEefresh, moveSpeed, meatHealPercent, eyesightPercent, immortal,
      levelUpHeal, critical, multiplyN, multiplyM, statsUp, bulletSize, bulletSpeed);
  }
};
