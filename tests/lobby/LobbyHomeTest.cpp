// The home page: the start door by energy, and the top bar it sits under.
#include <gtest/gtest.h>

#include "LobbyFixture.h"

namespace lobbytest {
namespace {

// The cost itself is enough: with a cost of 5, an energy of 5 sends PlayStage for stage 3, while 4
// sends nothing and opens the purchase popup.
TEST_F(LobbyTest, TheStartDoorEntersAtTheEntryCostAndOffersEnergyBelowIt) {
  struct Case {
    const char* name;
    int32_t energy;
    bool enters;
  } cases[] = {{"one below the cost", 4, false}, {"exactly the cost", 5, true}, {"more", 30, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player().Stage.setEnterStageCost(5);
    player().Stage.setCurrentStageLevel(3);
    // Starts at Hard so that the check for Easy proves the press changed it. The change is
    // expected even when the energy is too low to enter.
    player().Stage.CurrenfDifficulty = EDifficulty::Hard;
    player().Energy.Amount = c.energy;
    enter();
    lobbyRequests_.sent.clear();
    ASSERT_TRUE(press(home(), "contents/start_door/btn_start"));
    EXPECT_EQ(player().Stage.CurrenfDifficulty, EDifficulty::Easy);
    EXPECT_EQ(lobbyRequests_.stages, c.enters ? std::vector<int32_t>{3} : std::vector<int32_t>{});
    EXPECT_EQ(uiNode("popup_energy_purchase") != nullptr, !c.enters);
    leave();
    eng_.runFrames(3, 0.5f);  // the energy popup closes itself only through its buttons
    // The popup is removed by hand because the next case would still find it under the root, and
    // the cases that enter expect none.
    if (engine::GameObject* popup = uiNode("popup_energy_purchase")) eng_.scene.Destroy(popup);
    eng_.runFrames(1, 0.1f);
    lobbyRequests_.stages.clear();
  }
}

TEST_F(LobbyTest, TheTopBarRedrawsOnEveryChange) {
  enter();
  struct Case {
    const char* name;
    std::function<void()> change;
    std::function<void()> fire;
    const char* path;
    // Chosen to show the formatting too: 12500 is shortened to 12.5K while 999 stays whole, and
    // 125 seconds is 2 x 60 + 5, so 02:05.
    std::string expected;
  } cases[] = {
      {"gems", [&] { player().Gem = 12500; }, [&] { manager().OnCurrencyChanged.Fire(); },
       lobbymode::TopUIGemTextPath, "12.5K"},
      {"gold", [&] { player().Gold = 999; }, [&] { manager().OnCurrencyChanged.Fire(); },
       lobbymode::TopUIGoldTextPath, "999"},
      {"energy", [&] {
         player().Energy.Amount = 7;
         player().Energy.MaxEnergy = 30;
       },
       [&] { manager().OnEnergyChanged.Fire(); }, lobbymode::TopUIEnergyTextPath, "7/30"},
      {"recharge", [&] { player().Energy.RechargeTime = 125; }, [&] { manager().OnEnergyChanged.Fire(); },
       "SafeArena/top_ui/currency/currency_energy/time/Label", "02:05"},
      {"level", [&] { player().setLevel(9); }, [&] { manager().OnLevelChanged.Fire(); },
       lobbymode::TopUIUserInfoLevelTextPath, "9"},
      {"name from the player", [&] { player().Name = "Rook"; }, [&] { manager().OnLevelChanged.Fire(); },
       lobbymode::TopUIUserInfoNameTextPath, "Rook"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    // Makes sure the expected text was not there beforehand; otherwise the check after the event
    // could pass without any redraw.
    EXPECT_NE(mainText(c.path), c.expected) << "not drawn before the event";
    c.fire();
    EXPECT_EQ(mainText(c.path), c.expected);
  }
}

TEST_F(LobbyTest, TheRechargeCountdownShowsOnlyBelowTheMaximum) {
  enter();
  engine::GameObject* timer = lobby_->MainUI->Find(lobbymode::TopUIEnergyRechargeTimePath);
  ASSERT_NE(timer, nullptr);
  // One below, at and above the maximum of 30. Energy can exceed the maximum, and the countdown
  // stays hidden then as well.
  for (int32_t amount : {29, 30, 31}) {
    SCOPED_TRACE(amount);
    player().Energy.Amount = amount;
    player().Energy.MaxEnergy = 30;
    manager().OnEnergyChanged.Fire();
    EXPECT_EQ(timer->activeSelf(), amount < 30);
  }
}

}  // namespace
}  // namespace lobbytest
