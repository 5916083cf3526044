#pragma once
// The clear and fail requests' body from what the stage counted:
//
//   network.Send(MakeStageResult<C_ClearStage>(stage, boxGold, dropGold, equips, scrolls, mobs,
//   bosses, 59.7f));
//
// The monster count comes before the boss count here, the other way round on the wire; the
// survival time goes as whole seconds, truncated toward zero (a time that no int64 holds,
// or not a number, goes as 0 rather than converting undefined).

#include <cmath>
#include <cstdint>

template <class Result>
Result MakeStageResult(int32_t stageValue, int32_t skillBoxGold, int32_t dropgold, int32_t dropequip,
                       int32_t dropscroll, int32_t killMonster, int32_t killBoss, float survivalTime) {
  Result r;
  r.stageValue = stageValue;
  r.skillboxGold = skillBoxGold;
  r.dropGold = dropgold;
  r.dropEquip = dropequip;
  r.dropScroll = dropscroll;
  r.recordtime = std::isfinite(survivalTime) && std::fabs(survivalTime) < 9.0e18f
                     ? static_cast<int64_t>(survivalTime)
                     : 0;
  r.killboss = killBoss;
  r.killmob = killMonster;
  return r;
}
