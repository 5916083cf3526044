/*
 * Checks which calls count as requests and when vibration is reported, through the object's own
 * counter and flag, for a switched-off device, huge steps and patterns without a positive length.
 */
#include "engine/platform/Vibration.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(Vibration, TheSwitchStopsRequestsButNotCancel) {
  engine::Vibration v;
  v.Vibrate({0, 100});
  EXPECT_TRUE(v.vibrating());
  EXPECT_EQ(v.requests(), 1);

  v.setEnabled(false);
  v.Cancel();  // switching off cancels what runs
  EXPECT_FALSE(v.vibrating());
  v.Vibrate({2500, 0, 0, 0, 0});
  v.Vibrate(50);
  EXPECT_FALSE(v.vibrating());
  EXPECT_EQ(v.requests(), 1);

  v.setEnabled(true);
  v.Vibrate(50);
  EXPECT_TRUE(v.vibrating());
  EXPECT_EQ(v.requests(), 2);
}

TEST(Vibration, StepsTooLongToAddUpStillVibrate) {
  engine::Vibration v;
  // The sum of these steps does not fit in int64_t, so plain addition would overflow.
  v.Vibrate({0, INT64_MAX, INT64_MAX});  // "for ever", twice
  EXPECT_TRUE(v.vibrating());
  EXPECT_EQ(v.requests(), 1);
}

TEST(Vibration, AnEmptyPatternIsNoRequest) {
  engine::Vibration v;
  v.Vibrate({0, 0, -5});
  v.Vibrate(std::vector<int64_t>{});
  EXPECT_FALSE(v.vibrating());
  EXPECT_EQ(v.requests(), 0);
}

}  // namespace
