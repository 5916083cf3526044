// The lobby's UTC countdowns and the once-a-date attendance check, through the per-frame step.
#include <gtest/gtest.h>

#include "LobbyFixture.h"

namespace lobbytest {
namespace {

using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::system_clock;

// 2026-12-27 00:00 UTC, a Sunday.
const system_clock::time_point kSunday{std::chrono::seconds{1798329600}};

// Each test calls enter(), then giveLabels(), then at(). The labels are made by hand and the clock
// is replaced, so a single frame is enough to rewrite the countdowns for a chosen instant.
class LobbyClockTest : public LobbyTest {
 protected:
  // Three labels of the shop page, as its set-up would hand them over.
  void giveLabels(bool chests = true) {
    eng_.runFrames(1, 0.1f);  // the lobby's loading frame
    engine::GameObject* shop = lobby_->pageObj[0].get();
    auto make = [&](const char* name) {
      engine::GameObject* go = eng_.scene.CreateObject(name, shop);
      engine::ui::RectTransform::ensure(go);
      return go->AddComponent<engine::ui::Label>();
    };
    lobby_->dailyTimer = make("daily");
    // Without the chest labels only the daily countdown has somewhere to write, which is the state
    // the test on missing chest labels needs.
    if (chests) {
      lobby_->commonChestTimer = make("common");
      lobby_->premiumChestTimer = make("premium");
    }
  }
  // The lambda holds t by value, so each read of the clock gives the same instant until the next
  // call of at(). The frame after it lets the lobby's step see the new time.
  void at(system_clock::time_point t) {
    lobby_->utcNow = [t] { return t; };
    eng_.runFrames(1, 0.1f);
  }
};

// The hour shown is 23 minus the UTC hour and the minute is 60 minus the UTC minute, with 60
// written as 00. Monday 13:45 gives 10 and 15. The premium chest counts to the end of Sunday, so
// the same instant reads 6 days and 10 hours.
TEST_F(LobbyClockTest, CountdownsReadTheUtcClockEachFrame) {
  enter();
  giveLabels();
  struct Case {
    const char* name;
    system_clock::time_point t;
    const char* daily;
    const char* common;
    const char* premium;
  } cases[] = {
      {"Sunday 00:00: minute 0 reads 00", kSunday, "<color=#eeff00>23</color>h <color=#eeff00>00</color>m",
       "FREE TIMER: 23H 00M", "FREE TIMER: 0D 23H"},
      {"Monday 13:45", kSunday + hours(24 + 13) + minutes(45), "<color=#eeff00>10</color>h <color=#eeff00>15</color>m",
       "FREE TIMER: 10H 15M", "FREE TIMER: 6D 10H"},
      {"Saturday 23:59", kSunday + hours(6 * 24 + 23) + minutes(59),
       "<color=#eeff00>00</color>h <color=#eeff00>01</color>m", "FREE TIMER: 00H 01M", "FREE TIMER: 1D 00H"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    at(c.t);
    EXPECT_EQ(lobby_->dailyTimer->text(), c.daily);
    EXPECT_EQ(lobby_->commonChestTimer->text(), c.common);
    EXPECT_EQ(lobby_->premiumChestTimer->text(), c.premium);
  }
}

TEST_F(LobbyClockTest, TheAttendanceFlagRisesOncePerDateDuringHourZero) {
  stored_->SetLastExecutedDate("20261226");
  enter();
  giveLabels();
  EXPECT_EQ(lobby_->lastExecutedDate, "20261226");
  // The date already differs from the stored 20261226 here, so only the hour holds the flag down.
  at(kSunday + hours(1));
  EXPECT_FALSE(manager().bCanGetDailyRewards) << "not outside hour 0";
  at(kSunday + minutes(30));
  EXPECT_TRUE(manager().bCanGetDailyRewards);
  EXPECT_EQ(stored_->LastExecutedDate(), "20261227");
  EXPECT_EQ(lobby_->lastExecutedDate, "20261227");
  manager().bCanGetDailyRewards = false;  // the attendance answer
  at(kSunday + minutes(40));
  EXPECT_FALSE(manager().bCanGetDailyRewards) << "the same date stays cleared";
  // This is 00:05 on 28 December: hour 0 again, with 20261227 stored, so the flag may rise once
  // more.
  at(kSunday + hours(24) + minutes(5));
  EXPECT_TRUE(manager().bCanGetDailyRewards) << "the next date";
}

TEST_F(LobbyClockTest, NoAttendanceCheckWithoutTheChestLabels) {
  enter();
  giveLabels(false);
  // 00:10 lies in hour 0, so the hour alone would not stop the check.
  at(kSunday + minutes(10));
  EXPECT_FALSE(manager().bCanGetDailyRewards);
  EXPECT_EQ(lobby_->dailyTimer->text(), "<color=#eeff00>23</color>h <color=#eeff00>50</color>m");
}

TEST_F(LobbyClockTest, SwaysShakeInTheFirstFifthOfASecondAndRestLevel) {
  player().setLevel(5);
  enter();
  lobby_->bCanClaimStageRewards = true;
  lobby_->bCanClaimMailRewards = true;
  eng_.runFrames(1, 0.05f);  // the loading frame
  engine::Transform* stage = lobby_->StageButton->gameObject()->transform();
  engine::Transform* mail = lobby_->MailButton->gameObject()->transform();
  // Euler angles come back in the range 0 to 360, so a tilt of -0.5 reads as 359.5 and is mapped
  // back before the signs are compared.
  auto tilt = [](engine::Transform* t) {
    float z = t->eulerAngles().z;
    return z > 180 ? z - 360 : z;
  };
  std::vector<float> stageTilts, mailTilts;
  for (int i = 0; i < 3; ++i) {
    eng_.runFrames(1, 0.05f);
    stageTilts.push_back(tilt(stage));
    mailTilts.push_back(tilt(mail));
  }
  // Each frame alternates its own side; the stage's first tilt is +0.5 (the flag starts clear).
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(stageTilts[i], i % 2 == 0 ? 0.5f : -0.5f, 1e-3f);
    EXPECT_NEAR(mailTilts[i], i % 2 == 0 ? -1.5f : 1.5f, 1e-3f);
  }
  eng_.runFrames(3, 0.05f);  // past 0.2 s of the period
  EXPECT_NEAR(tilt(stage), 0.0f, 1e-3f);
  EXPECT_NEAR(tilt(mail), 0.0f, 1e-3f);
}

}  // namespace
}  // namespace lobbytest
