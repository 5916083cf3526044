// The profile and nickname popups, and the energy purchase popup the top bar opens.
#include <gtest/gtest.h>

#include "LobbyFixture.h"
#include "core/Rewarded.h"
#include "engine/platform/AdService.h"
#include "engine/ui/InputField.h"

namespace lobbytest {
namespace {

class LobbyTopBarTest : public LobbyTest {
 protected:
  // Opens the nickname popup through the profile and types `name` over the old one.
  engine::GameObject* typeName(const std::string& name) {
    // Each press depends on the popup before it: portrait, then profile, then the edit button. A
    // null return tells the caller that the chain broke.
    if (!press(lobby_->MainUI.get(), lobbymode::TopUIUserInfoPortraitPath)) return nullptr;
    if (!press(uiNode("popup_edit_profile"), "panel/btn_edit")) return nullptr;
    engine::GameObject* popup = uiNode("popup_edit_nickname");
    engine::GameObject* fieldNode = popup ? popup->Find("panel/content/InputField (TMP)") : nullptr;
    auto* field = fieldNode ? fieldNode->GetComponent<engine::ui::InputField>() : nullptr;
    if (!field) {
      ADD_FAILURE() << "no nickname field";
      return nullptr;
    }
    EXPECT_EQ(field->text(), player().Name);
    // The field is selected and activated before any key is sent, since the key events carry no
    // target of their own.
    ui_.events().SetSelected(fieldNode);
    field->ActivateInputField();
    // One backspace goes out per byte of the old name, so "Rook" takes four. This equals the
    // number of characters only while the old name is ASCII.
    for (size_t i = 0; i < player().Name.size(); ++i) ui_.events().sendBackspace();
    ui_.events().sendText(name);
    ui_.events().sendSubmit();  // editing ends
    return popup;
  }
};

// The limit counts UTF-16 units, not bytes or code points. An emoji outside the basic plane takes
// two: 13 letters and one emoji make 15 and pass, 14 and one make 16 and are held back. An empty
// name is sent too, as the test asks only for a length within the limit and a difference from the
// current name.
TEST_F(LobbyTopBarTest, NicknamesUpToFifteenUtf16UnitsAreSent) {
  struct Case {
    const char* name;
    std::string typed;
    bool sent;
  } cases[] = {
      {"15 letters", "abcdefghijklmno", true},
      {"16 letters", "abcdefghijklmnop", false},
      {"15 CJK characters (45 bytes)", "\xe5\x90\x8d\xe5\x90\x8d\xe5\x90\x8d\xe5\x90\x8d\xe5\x90\x8d\xe5\x90\x8d\xe5"
                                        "\x90\x8d\xe5\x90\x8d\xe5\x90\x8d\xe5\x90\x8d\xe5\x90\x8d\xe5\x90\x8d\xe5\x90"
                                        "\x8d\xe5\x90\x8d\xe5\x90\x8d", true},
      {"13 letters and an emoji (two units)", "abcdefghijklm\xf0\x9f\x98\x80", true},
      {"14 letters and an emoji", "abcdefghijklmn\xf0\x9f\x98\x80", false},
      {"empty differs from the name", "", true},
      {"the same name", "Rook", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player().Name = "Rook";
    // With the free change still unused, btn_01 is the button that sends the name.
    player().bIsNameEdited = false;
    enter();
    // Cleared after entering, so that only requests made through the popup are compared.
    lobbyRequests_.names.clear();
    engine::GameObject* popup = typeName(c.typed);
    ASSERT_NE(popup, nullptr);
    // Taken before the press, because a sent change destroys the popup and the plain pointer could
    // no longer be tested.
    engine::Handle<engine::GameObject> open(popup);
    ASSERT_TRUE(press(popup, "panel/content/btn_01"));
    EXPECT_EQ(lobbyRequests_.names, c.sent ? std::vector<std::string>{c.typed} : std::vector<std::string>{});
    EXPECT_EQ(!open, c.sent) << "the popup closes once a change is sent";
    if (c.sent) {
      // The answer: the server's name and gems; the profile shows the name that was sent.
      player().Name = c.typed;
      // The test plays the server: it stores the new name first and then fires the event, since
      // the listeners redraw both labels from what they find at that moment.
      manager().OnEditNickname.Fire();
      EXPECT_EQ(text(uiNode("popup_edit_profile"), "panel/content/name/Label"), c.typed);
      EXPECT_EQ(mainText(lobbymode::TopUIUserInfoNameTextPath), c.typed);
    }
    leave();
    // A refused name leaves its popups open. They are removed by hand so that uiNode in the next
    // case cannot find one from this case.
    for (const char* name : {"popup_edit_profile", "popup_edit_nickname"})
      if (engine::GameObject* left = uiNode(name)) eng_.scene.Destroy(left);
    eng_.runFrames(1, 0.1f);
  }
}

// Tests both sides of the price: 99 gems send nothing, 100 send one request. The used free change
// also swaps the buttons, hiding btn_01 and showing btn_02.
TEST_F(LobbyTopBarTest, APaidChangeNeedsAHundredGemsOnceTheFreeOneIsUsed) {
  for (int32_t gems : {99, 100}) {
    SCOPED_TRACE(gems);
    player().Name = "Rook";
    player().bIsNameEdited = true;
    player().Gem = gems;
    enter();
    lobbyRequests_.names.clear();
    engine::GameObject* popup = typeName("Knight");
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->Find("panel/content/btn_01")->activeSelf());
    EXPECT_TRUE(popup->Find("panel/content/btn_02")->activeSelf());
    ASSERT_TRUE(press(popup, "panel/content/btn_02"));
    EXPECT_EQ(lobbyRequests_.names.size(), gems >= 100 ? 1u : 0u);
    leave();
    for (const char* name : {"popup_edit_profile", "popup_edit_nickname"})
      if (engine::GameObject* left = uiNode(name)) eng_.scene.Destroy(left);
    eng_.runFrames(1, 0.1f);
  }
}

class EnergyPurchaseTest : public LobbyTest {
 protected:
  // The result of the press is not checked here; if it fails, uiNode finds no popup and the null
  // return is caught by the caller's assertion.
  engine::GameObject* open() {
    press(lobby_->MainUI.get(), lobbymode::TOPUIEnergyButtonPath);
    eng_.runFrames(1, 0.05f);  // the popup's component starts
    return uiNode("popup_energy_purchase");
  }
};

// With 99 gems the request list stays at Check and the pager goes to page 0. With 100 it becomes
// Check, Gem and the pager stays on page 2.
TEST_F(EnergyPurchaseTest, TheBundleNeedsAHundredGemsElseTheShopsGemSection) {
  for (int32_t gems : {99, 100}) {
    SCOPED_TRACE(gems);
    player().Gem = gems;
    // Must be above zero, or the button would be disabled and the gem count would decide nothing.
    player().Energy.PurchaseRemainCount = 2;
    enter();
    lobbyRequests_.energy.clear();
    engine::GameObject* popup = open();
    ASSERT_NE(popup, nullptr);
    // Opening the popup sends a Check by itself, so every expected list below starts with one.
    EXPECT_EQ(lobbyRequests_.energy, std::vector<EEnergyPurchaseType>{EEnergyPurchaseType::Check});
    engine::Handle<engine::GameObject> handle(popup);
    ASSERT_TRUE(press(popup, "panel/content/purchase_bundle/btn_purchase_gem"));
    std::vector<EEnergyPurchaseType> expected = {EEnergyPurchaseType::Check};
    if (gems >= 100) expected.push_back(EEnergyPurchaseType::Gem);
    EXPECT_EQ(lobbyRequests_.energy, expected);
    EXPECT_EQ(lobby_->NM->targetIndex, gems >= 100 ? 2 : 0) << "short of gems: the shop page";
    // Twelve steps of 0.1 make 1.2 seconds, enough to pass the one-second close.
    eng_.runFrames(12, 0.1f);
    EXPECT_FALSE(handle) << "gone a second after any button";
    leave();
    eng_.runFrames(1, 0.1f);
  }
}

TEST_F(EnergyPurchaseTest, CountsOfZeroDisableTheirButtonAndAnswersRedrawThem) {
  player().Energy.PurchaseRemainCount = 0;
  player().Energy.ADRemainCount = 1;
  enter();
  engine::GameObject* popup = open();
  ASSERT_NE(popup, nullptr);
  // Looks the button up again on every call, so the same paths can be read before and after the
  // redraw.
  auto button = [&](const char* path) { return popup->Find(path)->GetComponent<engine::ui::Button>(); };
  const char* gem = "panel/content/purchase_bundle/btn_purchase_gem";
  const char* ad = "panel/content/purchase_piece/btn_ad_free";
  EXPECT_FALSE(button(gem)->interactable());
  EXPECT_TRUE(button(ad)->interactable());
  EXPECT_EQ(text(popup, "panel/content/purchase_bundle/remaining_attempts/Label"), "Remaining Chances: 0");
  // The check's answer while the popup is open.
  player().Energy.PurchaseRemainCount = 3;
  player().Energy.ADRemainCount = 0;
  // Both counts were swapped between zero and non-zero above, so each button has to change state
  // when the event arrives.
  manager().OnEnergyPurchased.Fire();
  EXPECT_TRUE(button(gem)->interactable());
  EXPECT_FALSE(button(ad)->interactable());
  EXPECT_EQ(text(popup, "panel/content/purchase_bundle/remaining_attempts/Label"), "Remaining Chances: 3");
  // Closed: it no longer listens.
  press(popup, "panel/btn_x");
  eng_.runFrames(12, 0.1f);
  // The lobby has not been left at this point, so the popup must have removed its own listener
  // when it closed.
  EXPECT_FALSE(manager().OnEnergyPurchased.HasListeners());
}

TEST_F(EnergyPurchaseTest, AGemOrAdAnswerShowsItsAmountACheckShowsNothing) {
  enter();
  engine::GameObject* list = nullptr;
  // The two events are separate: the first only refreshes counts, while the second carries the
  // amount and opens the reward list with a single "x15" entry.
  manager().OnEnergyPurchased.Fire();  // a check answer fires this one only
  EXPECT_EQ(uiNode("popup_reward"), nullptr);
  manager().OnEnergyAcquiredOneParam.Fire(15);
  list = uiNode("popup_reward/Scroll View/Viewport/Content");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->childCount(), 1);
  EXPECT_EQ(text(list->child(0), "grade_bg/num/Label"), "x15");
}

// The piece for an ad: energy is asked for only when the ad pays, also after the popup has
// gone; an ad closed without its reward asks for nothing.
TEST_F(EnergyPurchaseTest, TheAdPieceIsAskedForOnlyWhenTheAdPays) {
  // Lives on this test's stack while the services hold only its address, so it has to be
  // unregistered before the test returns.
  engine::AdService ads;
  eng_.services.set<engine::AdService>(&ads);
  manager().RewardedADs = manager().gameObject()->AddComponent<Rewarded>();
  // A frame of zero length runs the new component once without moving any timer.
  eng_.runFrames(1, 0.0f);
  player().Energy.ADRemainCount = 1;
  // The unpaid round comes first: if its request stayed pending, the paid round would end with two
  // Ad entries instead of one.
  for (bool pays : {false, true}) {
    SCOPED_TRACE(pays ? "the ad pays" : "closed early");
    enter();
    lobbyRequests_.energy.clear();
    engine::GameObject* popup = open();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(press(popup, "panel/content/purchase_piece/btn_ad_free"));
    // Starting the ad asks for nothing yet; only the Check from opening is there.
    EXPECT_EQ(lobbyRequests_.energy, std::vector<EEnergyPurchaseType>{EEnergyPurchaseType::Check});
    eng_.runFrames(12, 0.1f);  // the popup is gone before the ad ends
    const std::string unit = manager().RewardedADs->AdUnitID;
    // The reward arrives before the ad is hidden. Both rounds end with the hidden call, so closing
    // alone must not count as payment.
    if (pays) ads.DeliverRewardReceived(unit);
    ads.DeliverHidden(unit);
    std::vector<EEnergyPurchaseType> expected = {EEnergyPurchaseType::Check};
    if (pays) expected.push_back(EEnergyPurchaseType::Ad);
    EXPECT_EQ(lobbyRequests_.energy, expected);
    leave();
    eng_.runFrames(1, 0.1f);
  }
  // Clears the address before the local service is destroyed.
  eng_.services.set<engine::AdService>(nullptr);
}

}  // namespace
}  // namespace lobbytest
