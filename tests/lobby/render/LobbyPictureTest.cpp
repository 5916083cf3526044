// The lobby drawn headless on llvmpipe over the shipped content: the home page under the top
// bar and tabs, the stage select popup, the energy purchase popup and the settings popup. A missing reference, or
// UPDATE_REFERENCES=1, writes the picture to tests/lobby/render/references/ and fails, so
// every new reference is looked at before it is committed.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <chrono>
#include <memory>

#include "core/ExtensionMethod.h"
#include "core/Settings.h"
#include "core/gamemanager.h"
#include "engine/anim/Animator.h"
#include "core/tables/datamanager.h"
#include "core/uiUtil.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiLayouts.h"
#include "engine/ui/UiSystem.h"
#include "lobby/lobbymode.h"
#include "tests/support/ScreenCheck.h"

namespace {

// Each test drives the lobby over a hand-filled player state and compares the drawn frame with a
// stored reference. The base fixture builds settings, tables, UI and camera, fills the player and
// only then enters LobbyMode; the shop and merge fixtures add their own state on top and refresh
// or open their screen. Server answers are imitated by firing the game manager's events or by
// calling the lobby's view methods. A test presses buttons by their path in the object tree, lets
// settle() run the animations out and calls matches(). The graphics device is shared by the whole
// process, while the engine, scene and player are made anew for each test.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

// The device is created on the first call and kept until the process ends; each fixture's renderer
// is built on its backend.
engine::GraphicsDevice& Device() {
  static std::unique_ptr<engine::GraphicsDevice> device = engine::GraphicsDevice::create(
      {.width = kWidth, .height = kHeight, .title = "lobby pictures", .headless = true});
  if (!device) std::abort();  // nothing else can run; the log says why
  return *device;
}

// Without GAME_SOURCE_DIR the path is ./resources, so the tests then have to be started from the
// source root.
std::filesystem::path shippedResources() {
  const char* source = std::getenv("GAME_SOURCE_DIR");
  return std::filesystem::path(source ? source : ".") / "resources";
}

std::filesystem::path tempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lobby-pictures-XXXXXX").string();
  // mkdtemp replaces the six X characters in the buffer itself, which is why the pattern is a
  // writable string and not a literal.
  return mkdtemp(pattern.data());
}

class LobbyPictures : public ::testing::Test {
 protected:
  LobbyPictures() : renderer_(Device().backend()) {}
  ~LobbyPictures() override {
    // The lobby is left while the objects it was given still exist: members are destroyed in
    // reverse order, so requests_ would be gone before eng_ and its scene. gm_ is null if SetUp
    // stopped before creating it.
    if (gm_) gm_->setmode(gamemanager::GameMode::None);
    // renderer_ is declared after ui_ and so is destroyed first; the two have to be parted before
    // that.
    ui_.detachRenderer();
    std::error_code ec;
    // The error_code overload reports a failed delete without throwing, since an exception leaving
    // a destructor would end the process.
    std::filesystem::remove_all(folder_, ec);
  }

  void SetUp() override {
    // The settings file lies in this test's own folder, so no test sees values stored by another
    // one.
    store_ = std::make_unique<engine::SettingsStore>(folder_ / "settings.json");
    settings_ = std::make_unique<StoredSettings>(*store_);
    // The component types enter the scene's registry before the objects and the mode that use them
    // are created.
    engine::ui::registerUiComponents(eng_.scene.registry());
    registerLobbyComponents(eng_.scene.registry());
    engine::Animator::Register(eng_.scene.registry());  // the chest opening
    {
      // The capture is scoped to this block, so it covers the table load and nothing after it.
      engine::LogCapture quiet;
      data_.load();
    }
    gm_ = eng_.scene.CreateObject("gamemanager")->AddComponent<gamemanager>();
    gm_->Bind(data_, *settings_);
    gm_->MakePlayerInfo();
    gm_->playerStep = -1;
    engine::GameObject* root = eng_.scene.CreateObject("uiroot");
    root->AddComponent<engine::ui::Canvas>();
    // Tests look popups up by path from this object, popup_mail and popup_patrol for example.
    gm_->uiroot = root;
    texts_ = std::make_unique<ExtensionMethod>(eng_, gm_->LocalSettings, data_.i18n);
    uiUtil::UseGameTexts(ui_);
    // The UI is laid out at the same size as the device's picture, 540 by 960.
    ui_.setScreenSize(kWidth, kHeight);
    ui_.attachRenderer(renderer_);
    engine::GameObject* camera = eng_.scene.CreateObject("UICamera");
    auto* cam = camera->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 5;
    cam->nearClipPlane = 1;
    cam->farClipPlane = 1000;
    root->layer = engine::Layers::UI;
    root->GetComponent<engine::ui::Canvas>()->setWorldCamera(cam);

    // The player is filled before setmode() below, so the lobby starts with these numbers. A test
    // that changes them later has to refresh the page, fire the matching event or open a popup
    // afterwards.
    PlayerInfo& p = *gm_->playerinfo;
    p.Name = "Veteran";
    p.setLevel(7);
    p.CurrentExpFillAmount = 0.4f;
    p.Gem = 12500;
    p.Gold = 3400;
    // One less than the stage cost of 5 set below. The start door therefore offers the energy
    // purchase popup, which EnergyPurchaseFromTheStartDoor depends on.
    p.Energy.Amount = 4;
    p.Energy.MaxEnergy = 30;
    p.Energy.RechargeTime = 245;
    p.Energy.PurchaseRemainCount = 2;
    p.Energy.ADRemainCount = 0;
    p.Stage.setClearStageLevel(2);
    p.Stage.setUnlockStageLevel(3);
    p.Stage.setCurrentStageLevel(2);
    p.Stage.setEnterStageCost(5);
    gm_->stageRewards = {{0, 1, 0, 0, 0}, {120, 0, 0, 30, 0}, {300, 0, 1, 0, 0},
                         {0, 0, 0, 0, 500}, {180, 0, 0, 50, 0}, {420, 0, 2, 0, 0}};
    // The records read stage, mission, state: on stage 2, mission 2 is claimable (1) while mission
    // 1 carries -1.
    gm_->setStageRewardInfos({{2, 1, -1}, {2, 2, 1}});
    // setmode() gets the lobby from this factory. The raw pointer is noted before ownership is
    // handed over, so lobby_ is null until the mode is entered and must not be used once it has
    // been left.
    gm_->SetModeFactory(gamemanager::GameMode::LobbyMode, [this] {
      auto mode = std::make_unique<lobbymode>(*gm_, &requests_);
      lobby_ = mode.get();
      return mode;
    });
    gm_->setmode(gamemanager::GameMode::LobbyMode);
    settle();
  }

  // Clips and the pager run to their end.
  void settle() {
    // 40 steps of 0.05 s move the game on by 2 s however fast the machine is, so a picture taken
    // afterwards is repeatable. A clip longer than that would be caught midway.
    for (int i = 0; i < 40; ++i) eng_.runFrame(0.05f);
  }
  // Calls the button's Press() directly, with no pointer position involved, so a button covered by
  // a popup can be pressed too. A null root, a wrong path and an object without a Button fail the
  // same assertion. That assertion only leaves this helper: the test itself carries on after the
  // failure.
  void press(engine::GameObject* root, const char* path) {
    engine::GameObject* n = root ? root->Find(path) : nullptr;
    auto* b = n ? n->GetComponent<engine::ui::Button>() : nullptr;
    ASSERT_NE(b, nullptr) << path;
    b->Press();
  }
  ::testing::AssertionResult matches(const std::string& name) {
    // A frame of zero length lets the scene take in changes made since the last frame without
    // moving clips or countdowns on. The UI is rebuilt after it and before drawing, so the picture
    // holds the latest state.
    eng_.runFrame(0.0f);
    ui_.Rebuild();
    renderer_.renderFrame(eng_.scene.roots());
    Device().Present();
    return test_support::ScreenMatches(Device().backend(), "tests/lobby/render/references", name, 8, 0.01);
  }

  std::filesystem::path folder_ = tempFolder();
  // The fixed seed keeps random choices the same from run to run. eng_ is declared before ui_ and
  // data_ because their initializers take its scene and resources.
  engine::Engine eng_{{.resourcesRoot = shippedResources(), .seed = 1}};
  engine::ui::UiSystem ui_{eng_.scene};
  std::unique_ptr<engine::SettingsStore> store_;
  std::unique_ptr<StoredSettings> settings_;
  datamanager data_{eng_.resources, nullptr};
  std::unique_ptr<ExtensionMethod> texts_;
  engine::Renderer renderer_;
  NoLobbyRequests requests_;
  gamemanager* gm_ = nullptr;
  // Borrowed from the mode that the factory in SetUp made; the fixture does not own it.
  lobbymode* lobby_ = nullptr;
};

TEST_F(LobbyPictures, HomePage) { EXPECT_TRUE(matches("lobby_home")); }

TEST_F(LobbyPictures, StageSelect) {
  // Pages are reached by index: 0 is the shop, 1 the equipment, 2 the home page and 4 the DNA
  // page.
  press(lobby_->pageObj[2].get(), "contents/stage_info/img_stage_select");
  settle();
  EXPECT_TRUE(matches("lobby_stage_select"));
}

TEST_F(LobbyPictures, EnergyPurchaseFromTheStartDoor) {
  press(lobby_->pageObj[2].get(), "contents/start_door/btn_start");  // 4 of 5 energy
  settle();
  EXPECT_TRUE(matches("lobby_energy_purchase"));
}

// ---- Settings: music on, sound off, vibration on, the player id shown.
TEST_F(LobbyPictures, SettingsPopup) {
  // Both values are set before the popup is opened, so it is built with them.
  gm_->playerinfo->GeneratedID = 4021;
  gm_->LocalSettings.bIsSFXOn = false;
  press(lobby_->pageObj[2].get(), "contents/setting");
  settle();
  EXPECT_TRUE(matches("lobby_settings"));
}

// ---- Challenge: stage 1 with Normal and Hard completed, stage 2 not yet, stage 3 locked;
// the Hard popup of stage 2 with its cool-down running.
TEST_F(LobbyPictures, ChallengePage) {
  // Completing Hard is enough for Normal to count as completed as well; no separate call is made
  // for it.
  gm_->playerinfo->CompleteChallengeStage(1, EDifficulty::Hard);
  // The page was set up on entering the lobby, before this completion, so it has to be refreshed
  // to show it.
  lobby_->RefreshChallengeUI();
  lobby_->NM->TabClickWithoutVibrate(static_cast<int>(ELobbyPage::Challenge));
  settle();
  EXPECT_TRUE(matches("lobby_challenge"));
}

TEST_F(LobbyPictures, ChallengeStartPopupCoolingDown) {
  gm_->playerinfo->CompleteChallengeStage(2, EDifficulty::Normal);
  lobby_->OpenStartChallenge(2, EDifficulty::Hard);
  settle();
  // The popup is already open when the failure arrives with 754 s to wait, which is 12 min 34 s.
  // There is no settle() after it, as that would let 2 s of the countdown go by.
  gm_->OnChallengeFailedThreeParams.Fire(2, EDifficulty::Hard, 754);
  EXPECT_TRUE(matches("lobby_challenge_start"));
}

// Two mails, the first unread with rewards; then its detail view.
void mailList(gamemanager& gm) {
  S_MailList list;
  S_MailList::Mail gift;
  gift.mailId = 1;
  gift.mailtext = "<en_US>Welcome back!\nThank you for playing. Here is a gift to start with.</en_US>";
  gift.sendTime = 1767225600;
  gift.deleteTime = 30;
  // A reward reads type, count, item code, grade: 100 gems, 1000 gold, then two of code 1 in type
  // 3.
  gift.rewards = {{0, 100, 0, 0}, {1, 1000, 0, 0}, {3, 2, 1, 0}};
  // The copy keeps the gift's send and delete times, and its rewards too, which is why they are
  // cleared below.
  S_MailList::Mail note = gift;
  note.mailId = 2;
  note.isRead = true;
  note.mailtext = "<en_US>Maintenance notice\nThe server rests on Monday.</en_US>";
  note.rewards.clear();
  list.mails = {gift, note};
  gm.OnMailListOneParam.Fire(list);
}

TEST_F(LobbyPictures, MailboxAndDetail) {
  press(lobby_->pageObj[2].get(), "contents/mail/img_mail_outline");
  // The list is fired only once the mailbox has been opened, in the order a server's answer would
  // arrive.
  mailList(*gm_);
  settle();
  EXPECT_TRUE(matches("lobby_mailbox"));
  engine::GameObject* items = gm_->uiroot->Find("popup_mail/panel/content/Scroll View/Viewport/Content");
  // The count is checked first so that child(0) below is sure to exist; it is the unread gift.
  ASSERT_TRUE(items && items->childCount() == 2);
  press(items->child(0), "");
  settle();
  EXPECT_TRUE(matches("lobby_mail_detail"));
}

TEST_F(LobbyPictures, DnaPageAndDetail) {
  PlayerInfo& p = *gm_->playerinfo;
  // Progress is left midway: the three kinds are evolved at 0, but only First at 1.
  for (EArtifactType kind : {EArtifactType::First, EArtifactType::Second, EArtifactType::Third})
    p.EvolveArtifact(0, kind);
  p.EvolveArtifact(1, EArtifactType::First);
  // The page is filled again because the artifacts were evolved after the lobby had been entered.
  lobby_->SetDnaUI(lobby_->pageObj[4].get());
  lobby_->NM->TabClickWithoutVibrate(4);
  settle();
  EXPECT_TRUE(matches("lobby_dna"));
  engine::GameObject* row = lobby_->pageObj[4]->Find("panel/Scroll View/Viewport/Content/1");
  ASSERT_NE(row, nullptr);
  press(row, "items/artifact_02");
  settle();
  EXPECT_TRUE(matches("lobby_dna_detail"));
}

TEST_F(LobbyPictures, DnaGoldShortage) {
  S_UnlcokDna answer;
  // The shortfall is given by hand as 300 of type 1, gold, so no unlock has to be tried first.
  answer.rewards = {{1, 300, 0, 0}};
  lobby_->ViewInsufficient(answer);
  settle();
  EXPECT_TRUE(matches("lobby_dna_shortage"));
}

// A revolver and armor worn, five more pieces in the bag, designs and materials.
void giveEquipment(gamemanager& gm) {
  PlayerInfo& p = *gm.playerinfo;
  p.Gold = 50000;
  S_EquipList list;
  auto equip = [](int32_t index, int32_t code, ItemGrade grade, int32_t level) {
    S_EquipList::Equipitem e;
    e.index = index;
    e.itemcode = code;
    e.grade = static_cast<int32_t>(grade);
    e.level = level;
    return e;
  };
  // The grades are listed out of order, with Rare both first and last, so that the sorting of the
  // grid shows in the picture.
  list.equipitems = {equip(1, 10001, ItemGrade::Rare, 4),   equip(2, 40001, ItemGrade::Epic, 2),
                     equip(3, 10003, ItemGrade::Legend, 1), equip(4, 20001, ItemGrade::Uncommon, 3),
                     equip(5, 60002, ItemGrade::Common, 1), equip(6, 30001, ItemGrade::Epic1, 7),
                     equip(7, 50001, ItemGrade::Rare, 2)};
  list.weaponscroll = 12;
  list.armorscroll = 3;
  list.epicweapon = 2;
  list.legendshoes = 1;
  p.GetItemFromServer(list);
  // The list has to be taken in before this point. The slots rely on the inventory keeping the
  // list's order: entry 0 is the revolver 10001 and entry 1 the armor 40001.
  p.Parts[static_cast<size_t>(EParts::Weapon)] = p.Inventory[0];
  p.Parts[static_cast<size_t>(EParts::Armor)] = p.Inventory[1];
  // Fired last, when both the bag and the worn slots are complete, so listeners do not draw a
  // half-filled state.
  gm.OnEquipmentChanged.Fire();
}

// The equipment page with a worn revolver and armor, a grid sorted by grade and the stacks.
TEST_F(LobbyPictures, EquipmentPage) {
  giveEquipment(*gm_);
  press(lobby_->MainUI.get(), "SafeArena/Tab/contents/Btn1");
  settle();
  EXPECT_TRUE(matches("lobby_equipment"));
}

TEST_F(LobbyPictures, QuestPopup) {
  using Unit = S_InitializeDatas2::QuestUnit;
  gm_->QuestUnits = {Unit{1, 1, 1, 3, 10, false}, Unit{1, 2, 50, 50, 20, false}, Unit{1, 9, 5, 5, 10, true},
                     Unit{2, 4, 2, 10, 40, false}, Unit{3, 8, 1, 5, 100, false}};
  // 40 points reach the rewards at 20 and 40 but not the one at 100. The first is flagged as
  // taken, so the picture has one taken, one ready and one out of reach.
  gm_->DailyTrophy = 40;
  gm_->DailyQuestrewards = {{20, true, {{0, 10, 0, 0}}}, {40, false, {{1, 500, 0, 0}}},
                            {100, false, {{3, 1, 1, 0}}}};
  gm_->WeeklyQuestrewards = {{50, false, {{0, 50, 0, 0}}}};
  // A fixed clock, 10:30 UTC on a Monday, keeps the remaining times in the popup the same on each
  // run. It is set before the popup opens.
  lobby_->utcNow = [] { return std::chrono::system_clock::time_point(std::chrono::seconds(1798453800)); };
  press(lobby_->pageObj[2].get(), "contents/quest/img_outline/img_btn");
  settle();
  EXPECT_TRUE(matches("lobby_quests"));
}

// ---- Shop: a list with every section, shown from its top and at the chests.
class ShopPictures : public LobbyPictures {
 protected:
  using Product = S_InitializeDatas::Product;
  // Builds one shop entry. The lists are taken by value and moved in, so callers can pass braces,
  // and value is 3.0 throughout.
  static Product product(int32_t key, EPDType type, ECostType cost, float value, std::vector<Reward> rewards,
                         float discount = -1, bool soldout = false, std::string market = "") {
    Product p;
    p.keyId = key;
    p.PdType = static_cast<int32_t>(type);
    p.costType = static_cast<int32_t>(cost);
    p.costValue = value;
    p.rewards = std::move(rewards);
    p.discount = discount;
    p.soldout = soldout;
    p.marketPdId = std::move(market);
    p.value = 3.0f;
    return p;
  }
  void SetUp() override {
    LobbyPictures::SetUp();
    // The hours travel in the reward's fourth field, where an item has its grade: gold(30000, 6)
    // becomes {GOLD, 30000, 0, 6}.
    const auto gold = [](int32_t n, int32_t hours = 0) { return Reward{int32_t(RewardType::GOLD), n, 0, hours}; };
    const auto gems = [](int32_t n) { return Reward{int32_t(RewardType::GEM), n, 0, 0}; };
    const auto item = [](int32_t grade) { return Reward{int32_t(RewardType::ITEM), 1, 10001, grade}; };
    // Chests come in pairs: 41 and 42 offer grade 0 for an ad or 150 gems, 43 and 44 offer grade 1
    // with the ad already sold out. 51 and 52 sell one or ten items for 300 or 2700 gems, so ten
    // cost as much as nine.
    gm_->products = {
        product(6, EPDType::STARTER, ECostType::GOLD, 10000, {gems(300), {int32_t(RewardType::KEY), 2, 1, 0}}),
        product(11, EPDType::PACKAGE, ECostType::GEM, 900, {gems(2000), gold(50000)}, -1, false, "pkg_stagepack_2"),
        product(21, EPDType::GEM, ECostType::None, 0, {gems(100)}),
        product(22, EPDType::GEM, ECostType::None, 0, {gems(550)}),
        product(23, EPDType::GEM, ECostType::None, 0, {gems(1200)}),
        product(31, EPDType::GOLD, ECostType::FREE, 0, {gold(5000, 1)}),
        product(32, EPDType::GOLD, ECostType::GEM, 50, {gold(30000, 6)}),
        product(33, EPDType::GOLD, ECostType::GEM, 150, {gold(125000, 24)}),
        product(41, EPDType::BOX, ECostType::AD, 0, {item(0)}),
        product(42, EPDType::BOX, ECostType::GEM, 150, {item(0)}),
        product(43, EPDType::BOX, ECostType::AD, 0, {item(1)}, -1, true),
        product(44, EPDType::BOX, ECostType::GEM, 300, {item(1)}),
        product(51, EPDType::SPECIAL, ECostType::GEM, 300, {item(2)}),
        product(52, EPDType::SPECIAL, ECostType::GEM, 2700, {Reward{int32_t(RewardType::ITEM), 10, 10001, 2}}),
        product(1, EPDType::DAILY, ECostType::FREE, 0, {gold(500)}, 0),
        product(2, EPDType::DAILY, ECostType::AD, 0, {gems(20)}),
        product(3, EPDType::DAILY, ECostType::GEM, 80, {item(3)}, 0.3f),
        product(4, EPDType::DAILY, ECostType::GOLD, 2000, {gems(50)}, -1, true)};
    gm_->playerinfo->BoxKeys = {3, 0, 0};
    gm_->completeepic = 7;
    gm_->completeSepic = 42;
    lobby_->utcNow = [] {
      using namespace std::chrono;
      // 20:15 UTC leaves 3 h 45 min to midnight on each run.
      return sys_days{year{2026} / 12 / 28} + hours{20} + minutes{15};
    };
    // The base SetUp has already entered the lobby, so the shop is redrawn once products, keys and
    // clock are in place.
    lobby_->RefreshShopAllUI();
    lobby_->NM->TabClickWithoutVibrate(0);
    settle();
  }
};

// The merge screen over a small inventory: a Rare shotgun chosen as the main item with one of
// its two copies slotted, then the merge sent and its result with the reward popup.
class MergePictures : public LobbyPictures {
 protected:
  void SetUp() override {
    LobbyPictures::SetUp();
    // Takes the index first, unlike ItemInfo, which wants it fourth. The two stacks at the end,
    // codes 101 and 201, have no index of their own and pass -1 with a count.
    auto own = [&](int32_t index, int32_t id, ItemGrade grade, int32_t level, int32_t count = 1) {
      gm_->playerinfo->Inventory.push_back(std::make_shared<ItemInfo>(id, grade, level, index, count));
    };
    own(1, 10002, ItemGrade::Rare, 4);
    own(2, 10002, ItemGrade::Rare, 1);
    own(3, 10002, ItemGrade::Rare, 2);
    own(4, 10003, ItemGrade::Epic, 6);
    own(5, 40001, ItemGrade::Uncommon, 3);
    own(6, 60002, ItemGrade::Legend, 9);
    own(7, 10001, ItemGrade::Mythic1, 12);
    own(-1, 101, ItemGrade::Common, 1, 5);
    own(-1, 201, ItemGrade::Epic, 1, 2);
    // The screen is opened after the inventory is filled. Three Rare 10002 are in it, one for the
    // main item and two as its materials.
    lobby_->mergeUI(gm_->uiutil().LoadPrefab(lobbymode::EquipmentMergePrefabPath));
    settle();
  }
  // The cell is a position in mergeItemLst, looked up afresh on each call; at() throws if the list
  // is shorter, which fails the test.
  void choose(int32_t cell) {
    press(lobby_->mergeItemLst.at(static_cast<size_t>(cell)).get(), "");
    settle();
  }
};

TEST_F(ShopPictures, ShopPageTop) { EXPECT_TRUE(matches("lobby_shop_top")); }

TEST_F(ShopPictures, ShopChestsAndDailyShop) {
  lobby_->FocusToShopSection(EPDType::BOX);
  settle();
  EXPECT_TRUE(matches("lobby_shop_chests"));
}

TEST_F(ShopPictures, GoldPurchaseConfirmation) {
  press(lobby_->pageObj[0].get(), "bg/Scroll View/Viewport/Content/gold/product/item_02/bg/btn_purchase");
  settle();
  EXPECT_TRUE(matches("lobby_shop_purchase"));
}

TEST_F(ShopPictures, ChestOddsAndPlatinumItems) {
  // The last numbers of the rows that start with 1 add up to 100: 40 + 30 + 25 + 5. The row that
  // starts with 2 stands apart from them.
  gm_->ChestInfos = {{1, 10001, 0, 40}, {1, 20001, 1, 30}, {2, 30001, 2, 20}, {1, 40001, 2, 25}, {1, 50001, 3, 5}};
  gm_->PlatinumChestInfos = {{int32_t(RewardType::ITEM), 1, 10001, 3}, {int32_t(RewardType::ITEM), 1, 20001, 3},
                             {int32_t(RewardType::ITEM), 1, 30001, 3}, {int32_t(RewardType::ITEM), 1, 60002, 3}};
  engine::GameObject* chest = lobby_->pageObj[0]->Find("bg/Scroll View/Viewport/Content/platinum_chest");
  ASSERT_NE(chest, nullptr);
  press(chest, "bottom_container/common_chest/Button_i");
  settle();
  EXPECT_TRUE(matches("lobby_shop_chest_odds"));
  // The first popup is dismissed through its dim background, or it would still be open for the
  // second picture.
  press(gm_->uiroot->Find("New_Popup_CommonChest"), "dim");
  press(chest, "Button_Magnify");
  settle();
  EXPECT_TRUE(matches("lobby_shop_platinum_items"));
}

TEST_F(ShopPictures, ChestOpening) {
  S_BuyProduct answer;
  // Key 42 is the chest sold for 150 gems in SetUp. A denyCode of 1 goes with a purchase that went
  // through.
  answer.pdkey = 42;
  answer.denyCode = 1;
  answer.rewards = {{int32_t(RewardType::ITEM), 1, 10001, 3}, {int32_t(RewardType::ITEM), 1, 20001, 1}};
  lobby_->ViewReward(answer);
  settle();
  EXPECT_TRUE(matches("lobby_shop_chest_opening"));
}

// The worn revolver's popup, then its reset popup on the level tab with a preview.
TEST_F(LobbyPictures, EquipmentPopupAndItsReset) {
  giveEquipment(*gm_);
  press(lobby_->MainUI.get(), "SafeArena/Tab/contents/Btn1");
  settle();
  press(lobby_->pageObj[1].get(), "top/equip_info/left/slot_weapon/bg_item_grade");
  settle();
  EXPECT_TRUE(matches("lobby_equipment_popup"));
  press(lobby_->equipmentOptionPopup.get(), "panel/content/top/right/btn_reset");
  S_ResetExpected preview;
  // The preview gives back 900 gold and three weapon scrolls, code 101. It is fired after the
  // reset popup has been opened.
  preview.rewards = {{1, 900, 0, 0}, {2, 3, 101, 0}};
  gm_->OnEquipmentLevelDownOneParam.Fire(preview);
  settle();
  EXPECT_TRUE(matches("lobby_equipment_reset"));
}

TEST_F(MergePictures, MainItemAndOneMaterialChosen) {
  choose(0);
  choose(1);
  EXPECT_TRUE(matches("lobby_merge"));
}

TEST_F(MergePictures, MergeResultWithItsRewards) {
  choose(0);
  choose(1);
  choose(2);
  press(lobby_->megePopup.get(), "bg/btn_merge");
  // The merge's answer is made up here and handed straight to ViewReward, with code 1 and the
  // merged item as the only reward.
  S_UpgradeOneEquip answer;
  answer.code = 1;
  answer.rewards = {
      {.type = static_cast<int32_t>(RewardType::ITEM), .count = 1, .itemcode = 10002, .grade = 3}};
  lobby_->ViewReward(answer);
  settle();
  EXPECT_TRUE(matches("lobby_merge_result"));
}

// ---- Patrol: 3 h 25 min accrued; the quick popup with no ad left.
S_Patrol patrolAnswer(int32_t type) {
  S_Patrol p;
  p.type = type;
  p.patrolTime = 7200;
  p.gold = type == 0 ? 1025 : 600;
  p.exp = type == 0 ? 102 : 60;
  p.randomScroll = type == 0 ? 3 : 0;
  p.randomEqipment = type == 0 ? 1 : 0;
  p.hourGold = 300;
  p.hourExp = 30;
  // 86400 - 12307 = 74093 s until full. The 7 s past 3 h 25 min fit RemainOneTime: 293 + 7 = 300
  // s, one step of five minutes.
  p.RemainFullTime = 24 * 3600 - (3 * 3600 + 25 * 60 + 7);
  p.RemainOneTime = 293;
  p.adremain = 0;
  p.energyremain = 2;
  return p;
}

TEST_F(LobbyPictures, PatrolPopup) {
  press(lobby_->pageObj[2].get(), "contents/patrol/img_patrol_outline");
  const S_Patrol answer = patrolAnswer(0);
  gm_->OnPatrolOneParam.Fire(answer);
  // The second event carries just the two countdowns, apart from the earnings in the first.
  gm_->OnPatrolTwoParams.Fire(answer.RemainFullTime, answer.RemainOneTime);
  settle();
  EXPECT_TRUE(matches("lobby_patrol"));
}

TEST_F(LobbyPictures, PatrolQuickPopup) {
  press(lobby_->pageObj[2].get(), "contents/patrol/img_patrol_outline");
  gm_->OnPatrolOneParam.Fire(patrolAnswer(0));
  settle();
  press(gm_->uiroot->Find("popup_patrol"), "panel/btn_bottom/btn_quick_earnings");
  // The quick answer is fired after its popup is opened, as the accrued one was above.
  gm_->OnPatrolOneParam.Fire(patrolAnswer(1));
  settle();
  EXPECT_TRUE(matches("lobby_patrol_quick"));
}

// ---- Daily attendance: day 3 of the calendar received, a broken streak of 12 days.
TEST_F(LobbyPictures, DailyRewardsWithABrokenStreak) {
  // Odd days give gold (type 1) and even days gems (type 0), 100 times the day. Day 7 gets a
  // second row below, so it pays 700 gold and 30 gems.
  for (int32_t d = 1; d <= 7; ++d) gm_->DailyRewards.push_back({d, d % 2, 100 * d, 0, 0});
  gm_->DailyRewards.push_back({7, 0, 30, 0, 0});
  DailyRewardsInfo& daily = gm_->playerinfo->DailyRewards;
  daily.AttendanceStatus = {2, 2, 2, 0, 0, 0, 0};
  daily.ContinuousAttendanceStatus = {0, 2, 0, 0, 0, 0};
  daily.LoginCount = 12;
  daily.bIsContinuousLogin = false;
  press(lobby_->pageObj[2].get(), "contents/daily_rewards/img_calander_outline");
  // The popup is already open here, so the event makes it show the attendance set above.
  gm_->OnDailyRewardsChanged.Fire();
  settle();
  EXPECT_TRUE(matches("lobby_daily_rewards"));
}

}  // namespace
