#pragma once
// The lobby: the mode between stages. One object owns every out-of-stage screen: the main
// layout "lobby" with its top bar, the pager and five pages (shop, equipment, home,
// challenge, DNA), and the lobby's popups.
//
//   gm.SetModeFactory(GameMode::LobbyMode, [&] { return std::make_unique<lobbymode>(gm, &requests); });
//   gm.setmode(GameMode::LobbyMode);    // init: layout, pages, start-up requests, subscriptions
//   lobby->NM->targetPage = ELobbyPage::Challenge;   // optional, before the first frame
//
// init subscribes its handlers to the events of gamemanager and release removes exactly
// those; an event fired after release reaches nothing of the lobby. Requests go through
// ILobbyRequests (nullptr: logged and dropped). Main thread only. The operations of pages
// that come later log once when called.
//
// Member definitions are split by screen: lobbymode.cpp (the shell), lobbyTopBar.cpp (top
// bar and profile), lobbyHome.cpp (home page, stage select, new-stage presentation),
// lobbyEquipment.cpp (equipment page and inventory), lobbyEquipmentPopup.cpp (equipment popup,
// level-up answers, reset popup), lobbyMerge.cpp (the merge screen, merge execution and merge
// all; rules in MergeRules).

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/ESfxType.h"
#include "core/GameEvent.h"
#include "core/ILobbyOperations.h"
#include "core/PlayerInfo.h"
#include "core/Settings.h"
#include "core/tables/queststring.h"
#include "core/gameprocess.h"
#include "engine/core/Handle.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Vector3.h"
#include "lobby/LobbyClock.h"
#include "lobby/LobbyIcons.h"
#include "lobby/LobbyRequests.h"
#include "lobby/NestedScrollManager.h"
#include "net/messages/MailMessages.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
class Dropdown;
class InputField;
class Label;
}  // namespace ui
}  // namespace engine

namespace SOTable {
struct StageInfo;
}

class gamemanager;
class AnimationPlayer;
struct ItemInfo;

// The consecutive-login gauge of a login count: its fill, the cycle's base day (milestone i
// stands for base + 2i) and whether the count starts a new cycle. Counts below 0 count as 0;
// a positive multiple of 100 closes the cycle of days 91 to 100.
struct AttendanceGauge {
  float fill = 0;
  int32_t base = 0;
  bool restart = false;
};
AttendanceGauge AttendanceGaugeOf(int32_t loginCount);

class lobbymode : public gameprocess, public ILobbyOperations {
 public:
  // Layouts (below "ui/prefab/").
  static constexpr const char* _mainUIPrefabPath = "lobby";
  static constexpr const char* PopUpLevelUpPrefabPath = "lobbyitem/popup_level_up";
  static constexpr const char* PopUpRewardPrefabPath = "lobbyitem/popup_reward";
  static constexpr const char* PopUpEditProfilePrefabPath = "lobbyitem/popup_edit_profile";
  static constexpr const char* PopUpEditPlayerNamePrefabPath = "lobbyitem/popup_edit_nickname";
  static constexpr const char* PopUpSettingsPrefabPath = "lobbyitem/popup_settings";
  static constexpr const char* PopUpPurchaseEnergyPrefabPath = "lobbyitem/popup_energy_purchase";
  static constexpr const char* PopUpStageSelectPrefabPath = "lobbyitem/popup_stage_select_02";
  static constexpr const char* StageSelectRewardItemPrefabPath = "lobbyitem/stage_select_reward_item";
  static constexpr const char* PopUpUnlockStagePrefabPath = "lobbyitem/popup_unlock_stage";
  static constexpr const char* RewardItemPrefabPath = "lobbyitem/equipment_item/item_reward";
  static constexpr std::array<const char*, 5> pages = {"lobbyitem/shop", "lobbyitem/equipment", "lobbyitem/home_02",
                                                       "lobbyitem/challenge", "lobbyitem/dna"};
  // Parent of the five pages, below the UI root.
  static constexpr const char* lobbyPagePath = "lobby/SafeArena/Viewport/Content";
  static constexpr float kPageHeightMargin = 313.0f;  // the top bar and the tab bar

  // Nodes of a reward item.
  static constexpr const char* ItemGradePath = "grade_bg";
  static constexpr const char* ItemIconPath = "grade_bg/icon_item";
  static constexpr const char* ItemAmountPath = "grade_bg/num/Label";
  static constexpr const char* ItemQualityPath = "icon_s";
  static constexpr const char* X_STRING = "x";

  // Top bar nodes, below MainUI.
  static constexpr const char* TopUIUserInfoPortraitPath = "SafeArena/top_ui/user_info/portrait_name/portrait";
  static constexpr const char* TopUIUserInfoNameTextPath = "SafeArena/top_ui/user_info/portrait_name/name_bg/Label";
  static constexpr const char* TopUIUserInfoLevelTextPath = "SafeArena/top_ui/user_info/level/Label";
  static constexpr const char* TopUIUserInfoExpPath = "SafeArena/top_ui/user_info/exp/bg/green_bar";
  static constexpr const char* TopUIGenePath = "SafeArena/top_ui/currency/currency_oil";
  static constexpr const char* TopUIGeneTextPath = "SafeArena/top_ui/currency/currency_oil/quantity/bg/num_Text (TMP)";
  static constexpr const char* TopUiEnergyPath = "SafeArena/top_ui/currency/currency_energy";
  static constexpr const char* TopUIEnergyTextPath = "SafeArena/top_ui/currency/currency_energy/quantity/bg/Label";
  static constexpr const char* TOPUIEnergyButtonPath =
      "SafeArena/top_ui/currency/currency_energy/quantity/currency_icon";
  static constexpr const char* TopUIEnergyRechargeTimePath = "SafeArena/top_ui/currency/currency_energy/time";
  static constexpr const char* TopUIGemTextPath = "SafeArena/top_ui/currency/currency_gem/quantity/bg/Label";
  static constexpr const char* TopUIGemButtonPath = "SafeArena/top_ui/currency/currency_gem/quantity/currency_icon";
  static constexpr const char* TopUIGoldTextPath = "SafeArena/top_ui/currency/currency_gold/quantity/bg/Label";
  static constexpr const char* TopUIGoldButtonPath = "SafeArena/top_ui/currency/currency_gold/quantity/currency_icon";

  static constexpr int32_t EDIT_NAME_COST = 100;
  static constexpr int32_t NAME_LENGTH_LIMIT = 15;  // UTF-16 code units
  static constexpr int32_t kOpenLevel = 3;           // quest, patrol, attendance, mail, package

  // Sway periods and the tilt window, seconds.
  static constexpr float kSwayShake = 0.2f;

  // The block of one language in a text with a block per language ("<en_US>...</en_US>").
  class MyTranslation {
   public:
    // The last block of `language` (case-insensitive tags, across lines); none without one.
    static std::optional<std::string> getRegText(const std::string& txt, ELanguage language);
  };

  explicit lobbymode(gamemanager& gm, ILobbyRequests* requests = nullptr);
  ~lobbymode() override;

  void init() override;
  void update() override;
  void release() override;

  // The shell's subscriptions while the lobby runs (0 before init and after release).
  std::size_t subscriptionCount() const { return subscriptions_.size(); }

  // ---- Shell
  void LoadIcons();
  std::shared_ptr<engine::ui::Sprite> getRewardBgIcon(int32_t reward, int32_t itemcode, int32_t grade);
  std::shared_ptr<engine::ui::Sprite> getRewardIcon(int32_t reward, int32_t itemcode);
  void OnEnergyAcquired(int32_t amount);
  void OnPatrolRewardAcquired(const S_PatrolReward& packet);
  void OnStageRewardAcquired(const S_StageRewardGet& packet);
  void OnMailRewardAcquired(const S_GetMailReward& packet);
  void RefreshShopAllUI();
  // After a language change: every label under the UI root localised again, the pages rebuilt.
  void reset();
  void print(const std::string& log);

  // ---- Pager (the top-bar switch) and pages of later screens
  void SwitchTopUI(bool bIsDnaPage);
  void FocusToShopSection(EPDType type);
  void FocusToChallengeSection();
  void FocusToDnaSection();
  void SetShopUI(engine::GameObject* page, int32_t section);
  void SetWeaponsUI();
  void SetChallengeUI(engine::GameObject* page);
  void SetDnaUI(engine::GameObject* page);
  void RefreshChallengeUI();
  void RefreshParts();
  void SetReward(const S_Patrol& packet);
  void SetTime(int64_t remainFullTime, int64_t remainOneTime);
  void RefreshDailyRewardsUI();
  void SetDailyRewardsUI();
  void SetEquipmentActivation(int32_t inventoryPosition);
  void SetEquipmentLevelDownUI(const S_ResetExpected& packet);
  void OnResetRewardAcquired(const S_ResetEquip& packet);
  void SetMailInfo(const S_MailList& packet);

  // ---- Top bar and profile
  void SetTopUI();
  void RefreshTopUI();
  void OpenEnergyPurchase(bool buttonSound);
  void OpenProfile();
  void OpenNicknameEdit();
  void FreeNameChange();
  void PaidNameChange();
  void OnNicknameAnswer();
  // A name the lobby sends: different from the current one, at most 15 UTF-16 units.
  bool NameChangeAllowed(const std::string& name) const;
  static std::size_t Utf16Length(const std::string& utf8);

  // ---- Settings
  // The settings popup (home page); its documents open through `openUrl` (empty: the
  // desktop's opener), which tests set.
  void OpenSettings();
  std::function<bool(const std::string&)> openUrl;

  // ---- Home page and stage select
  void SetHomeUI(engine::GameObject* page);
  void SetStageUI();
  void SetInteractable();
  void StartStage();
  void OpenStageSelect();
  void SetSelectStageUI(engine::GameObject* popup);
  void SetStageInfo(int32_t stageLevel);
  void SetStageInfo(const S_StageRewardGet& packet);
  void UnlockNewStageAfterUpdate(int32_t newStageLevel);
  void EnqueueUnlockStageAfterUpdateAction(std::function<void()> action);
  void ProcessUnlockStageAfterUpdateActions();

  // ---- Challenge
  static constexpr const char* ChallengeItemPrefabPath = "lobbyitem/challenge_item";
  static constexpr const char* ChallengeContentPath = "panel/Scroll View/Viewport/Content";  // below the page
  static constexpr const char* ChallengeScrollViewPath = "SafeArena/Viewport/Content/challenge/panel/Scroll View";
  void SetChallengeLocked(engine::GameObject* item, int32_t stageLevel, bool bIsActive);
  // The start popup of a variant (a wired card button).
  void OpenStartChallenge(int32_t stageLevel, EDifficulty difficulty);
  // ---- Mail
  static constexpr const char* PopUpMailPrefabPath = "lobbyitem/popup_mail";
  static constexpr const char* MailItemPrefabPath = "lobbyitem/mail_item";
  static constexpr const char* MailDetailPrefabPath = "lobbyitem/popup_mail_detail_view";
  static constexpr const char* MailReceivedTimePath = "received_time";
  static constexpr const char* MailExpireTimePath = "expiration_time";
  static constexpr const char* MailItemTitlePath = "title";
  static constexpr const char* MailTitlePath = "panel/title";
  // The list in the mailbox; the body's label in the detail view.
  static constexpr const char* MailContentPath = "panel/content/Scroll View/Viewport/Content";
  static constexpr const char* MailRewardsPath = "panel/content/item_rewards";
  static constexpr const char* MailRewardsContentPath = "panel/content/item_rewards/Scroll View/Viewport/Content";
  static constexpr const char* MailAcquireButtonPath = "panel/btn_bottom/btn_acquire";
  static constexpr const char* MailAcquiredButtonPath = "panel/btn_bottom/btn_acquired";
  static constexpr const char* MailOKButtonPath = "panel/btn_bottom/btn_ok";
  static constexpr const char* MailCloseButtonPath = "panel/btn_x";
  // A mail's text in one language: the block's first line and the rest after it. A block of
  // one line is both; a text without the language's block gives two empty strings.
  struct MailText {
    std::string title, body;
  };
  static MailText MailTextOf(const std::string& mailtext, ELanguage language);
  // The day a mail was sent, in the device's local time: "yyyy-MM-dd".
  static std::string MailDate(int64_t sendTime);
  void SetMailUI(engine::GameObject* popup);
  void OpenMailbox();
  // The detail view of one mail; an unread one is claimed first.
  void OpenMailDetail(const S_MailList::Mail& mail);
  std::vector<S_MailList::Mail> Mails;  // the last list answer, in its order

  // ---- DNA page
  static constexpr const char* DnaItemPrefabPath = "lobbyitem/dna_item";
  static constexpr const char* PopUpDnaDetailsPrefabPath = "lobbyitem/popup_dna_confirm";
  static constexpr const char* PopUpDnaShortagePrefabPath = "lobbyitem/popup_shop_shortage";
  static constexpr const char* DNAContentPath = "panel/Scroll View/Viewport/Content";
  static constexpr const char* DnaTabRedDotPath = "SafeArena/Tab/contents/Btn4/red_dot";
  static constexpr const char* DnaScrollViewPath = "SafeArena/Viewport/Content/dna/panel/Scroll View";
  static constexpr const char* DnaPurchaseButtonPath = "panel/content/btn_purchase";
  // An effect value as the detail popup shows it: below 1 a percentage rounded half to even,
  // otherwise the plain decimal ("0.125" -> "12", "3.5" -> "3.5").
  static std::string DnaValueText(float value);
  // Whether the step before (artifact, slot) is owned: the Third of the artifact before for a
  // First (none before the first artifact), the slot before for a Second or Third.
  bool DnaPreviousStepOwned(int32_t artifact, EArtifactType slot) const;
  void OpenDnaDetails(int32_t artifact, EArtifactType slot, engine::GameObject* slotNode);
  void CanDnaUnlock();
  void SetDnaUIStatus();
  engine::Handle<engine::GameObject> popup;  // the open DNA detail popup
  bool bCanDnaUnlock = false;
  // ---- Equipment page and inventory (lobbyEquipment.cpp)
  static constexpr const char* EquipmentItemPrefabPath = "lobbyitem/equipment_item/item";
  static constexpr const char* PopUpEquipmentOptionPrefabPath = "lobbyitem/popup_equipment_option";
  static constexpr const char* ItemTypePath = "type_bg/icon_type";
  static constexpr const char* ItemLevelPath = "lv_num";
  static constexpr const char* ItemArrowPath = "arrow";
  static constexpr const char* ItemFeedbackPath = "icon_feedback";
  // Slot nodes of the page by EParts.
  static constexpr std::array<const char*, 6> equipmentpath = {
      "top/equip_info/left/slot_weapon", "top/equip_info/left/slot_necklace", "top/equip_info/left/slot_gloves",
      "top/equip_info/right/slot_armor", "top/equip_info/right/slot_pants",   "top/equip_info/right/slot_shoes"};
  static constexpr const char* ForcePath = "top/equip_info/bottom/attack/bg";
  static constexpr const char* HPPath = "top/equip_info/bottom/hp/bg";
  static constexpr const char* PreviewPath = "top/Ravad";
  static constexpr const char* PreviewWeaponPath = "top/Ravad/weapon";
  static constexpr const char* EquipmentSortButtonPath = "bottom/bg/btn_filter/Dropdown";
  static constexpr const char* EquipmentMergeButtonPath = "bottom/bg/btn_combine/Button";
  static constexpr const char* EquipmentInventoryPath = "bottom/bg/panel/Scroll View/Viewport/Content/inventory";
  static constexpr const char* EquipmentInventoryScrollPath = "bottom/bg/panel/Scroll View/Viewport/Content/scroll";
  static constexpr const char* EquipmentInventoryMaterialsPath =
      "bottom/bg/panel/Scroll View/Viewport/Content/materials";
  static constexpr std::array<const char*, 2> EquipmentInventorySeperatorPath = {
      "bottom/bg/panel/Scroll View/Viewport/Content/seperator1",
      "bottom/bg/panel/Scroll View/Viewport/Content/seperator2"};
  // Hint marks of the equipment tab button, below MainUI.
  static constexpr const char* EquipmentTabDotPath = "SafeArena/Tab/contents/Btn1/red_dot";
  static constexpr const char* EquipmentTabArrowPath = "SafeArena/Tab/contents/Btn1/red_Arrow";
  static constexpr const char* EquipmentTabFeedbackPath = "SafeArena/Tab/contents/Btn1/red_Feedback";
  // EParts to the slot order of every item sort of the lobby.
  static constexpr std::array<int32_t, 6> partsSortMap = {0, 2, 4, 1, 3, 5};
  // EParts to the part icon.
  static constexpr std::array<const char*, 6> PartsIcons = {"icon_weapon", "icon_necklace", "icon_gloves",
                                                            "icon_armor",  "icon_pants",    "icon_shoes"};

  void SetParts();
  void SetInventory();
  void SortInventory();
  void SetDesignsUI();
  void SetSubMaterialsUI();
  void SetWeaponsUIStatus();
  bool CanEquipmentLevelUp(const ItemInfo& equipment);
  bool CanEquipmentFeedback(const ItemInfo& equipment);
  // The first position holding `index`, else -1.
  static int32_t findIndex(const std::vector<int32_t>& ranks, int32_t index);
  // Adds 1 to every rank >= currentindex except the one at ignoreIndex.
  static void changeIndex(int32_t ignoreIndex, int32_t currentindex, std::vector<int32_t>& ranks);
  // Ranks that tie are made consecutive in list order (findIndex and changeIndex).
  static void spreadTiedRanks(std::vector<int32_t>& ranks);
  void OnDropdownClicked();
  // Fills an item cell: S mark, part icon, item icon, background, level (hidden below 0).
  void SetItem(engine::GameObject* item, ItemGrade grade, int32_t level, int32_t id);
  // Fills the open equipment popup for the item and binds its buttons.
  void SetEquipmentOptionUI(const std::shared_ptr<ItemInfo>& selectedItem);
  // The tap on a slot or a cell: the equipment popup for the item.
  void OpenEquipmentOption(const std::shared_ptr<ItemInfo>& item);
  // The sprite of an item icon from the item sheet; nullptr when the sheet has none.
  std::shared_ptr<engine::ui::Sprite> itemIcon(const std::string& name) const;

  std::shared_ptr<engine::ui::Sprite> PartsDefaultGradeImage, PartsDefaultIconImage;
  engine::Handle<engine::ui::Dropdown> SortDropdown;
  engine::Handle<engine::ui::Button> MergeButton;
  bool bCanWeaponsMerge = false, bCanWeaponsLevelUp = false, bCanWeaponsFeedback = false;
  // The equipment cells of the grid in creation order, and the inventory position each shows.
  std::vector<engine::Handle<engine::GameObject>> inventoryItems;
  std::vector<int32_t> inventoryItemPositions;
  engine::Handle<engine::GameObject> equipmentOptionPopup;

  // ---- Equipment popup (lobbyEquipmentPopup.cpp)
  static constexpr const char* PopUpDowngradePrefabPath = "lobbyitem/popup_equipment_downgrade";
  // The option row layout is OptionItemPrefabPath of the shop's block (the same row).
  static constexpr float RewardItemScale = 0.7f;
  // What one opening of the equipment popup shares with its buttons and the reset popup.
  struct EquipmentPopupState {
    std::shared_ptr<ItemInfo> selectedItem;
    const SOTable::ItemInfo* itemInfo = nullptr;
    std::optional<EParts> parts;  // none for a row part outside the six slots
    ItemGrade itemGrade = ItemGrade::Common;
    std::string gradeName;  // "icon_bg_" + the grade in lower case
    bool bIsLevelReset = false;
  };
  void RefreshEquipmentPopup(const std::shared_ptr<ItemInfo>& item);
  void SetLevelResetUI(engine::GameObject* popup, EquipmentPopupState& state);
  void SetGradeResetUI(engine::GameObject* popup, EquipmentPopupState& state);
  // An option's shown number: the hundredfold rounded half to even, or a float of 1 or more
  // truncated; the item's own first-value rules on top.
  static int32_t OptionValue(float value);
  static std::array<int32_t, 3> OptionValues(const SOTable::ItemInfo& row, size_t slot);
  // Epic1 and above except Legend and Mythic, whose grade reset gives nothing back.
  static bool GradeResettable(ItemGrade grade);
  // The next level is affordable and below the grade's cap.
  bool CanAffordLevelUp(const ItemInfo& item) const;

  engine::Handle<engine::GameObject> equipmentDowngradePopup;
  std::shared_ptr<EquipmentPopupState> equipmentPopupState;

  // ---- Merge screen, merge execution and merge all (lobbyMerge.cpp)
  static constexpr const char* EquipmentMergePrefabPath = "popup/equipment_merge";
  static constexpr const char* PopUpConfirmPrefabPath = "lobbyitem/popup_confirm";
  static constexpr const char* MergeEffectPath = "Uieffect/pop";
  static constexpr const char* MergeLargeEffectPath = "Uieffect/pop_Large";
  enum class MegeStatus : int32_t { WAITMAINITEM = 0, WAITSUBITEM = 1, MERGEITEM = 2 };
  // The filter toggles by EParts.
  static constexpr std::array<const char*, 6> mergesortbutton = {
      "bottom_merge/bg/type_merge/Template/weapon", "bottom_merge/bg/type_merge/Template/necklace",
      "bottom_merge/bg/type_merge/Template/gloves", "bottom_merge/bg/type_merge/Template/armor",
      "bottom_merge/bg/type_merge/Template/pants",  "bottom_merge/bg/type_merge/Template/shoes"};
  // The slot holders: the main item, then the one material's, then the two materials'.
  static constexpr std::array<const char*, 4> mergeslotpath = {
      "drawer_top/item_right/center", "top_merge/type_merge/slot_material/center_slot/center",
      "top_merge/type_merge/slot_material/left_slot/center",
      "top_merge/type_merge/slot_material/right_slot/center"};
  // The merged item, then where the consumed items are shown flying into it.
  static constexpr std::array<const char*, 4> resultSlotPath = {
      "top_result/type_result/mid/slot_item/item_top", "top_result/type_result/mid/item_right",
      "top_result/type_result/bottom/item_bottom_left", "top_result/type_result/bottom/item_bottom_right"};
  // Merge all's centre, then its five orbiting items.
  static constexpr std::array<const char*, 6> MergeAllResultSlotPaths = {
      "top_result/type_result_multy/slot_item/item_top", "top_result/type_result_multy/item_top_right",
      "top_result/type_result_multy/item_top_left",      "top_result/type_result_multy/item_bottom_right",
      "top_result/type_result_multy/item_bottom_left",   "top_result/type_result_multy/item_bottom_center"};
  static constexpr const char* SlotItemInfoPath = "top_merge/type_merge/slot_item_info";
  static constexpr const char* SlotItemBotPath = "top_merge/type_merge/slot_item_info/bottom";
  static constexpr std::array<const char*, 3> SlotItemMidLevelPaths = {
      "top_merge/type_merge/slot_item_info/mid/max_level/text_max_lv",
      "top_merge/type_merge/slot_item_info/mid/max_level/current_lv",
      "top_merge/type_merge/slot_item_info/mid/max_level/upgrade_lv"};
  static constexpr std::array<const char*, 3> BotSlotInfoPowerPaths = {
      "bottom_result/type_result/type_result/top/power/bg",
      "bottom_result/type_result/type_result/top/power/lv/current_lv",
      "bottom_result/type_result/type_result/top/power/lv/upgrade_lv"};
  static constexpr std::array<const char*, 2> BotSlotInfoOptionPaths = {
      "bottom_result/type_result/type_result/option_info/bg",
      "bottom_result/type_result/type_result/option_info/description"};
  static constexpr const char* BotSlotInfoTitlePath = "bottom_result/type_result/type_result/title/Label";
  static constexpr const char* MergeListContentPath =
      "bottom_merge/bg/type_merge/Scroll View/Viewport/Content";
  static constexpr const char* MergeAllButtonPath = "bottom_merge/bg/type_merge/btn_combine/Button";

  // Sets a loaded merge layout up: the list of mergeable items, the filter, merge all.
  void mergeUI(engine::GameObject* popup);
  // The merge hint of the equipment page (the argument is not read); the page raises its mark.
  bool CanEquipmentMerge(const ItemInfo* item = nullptr);
  // May the item be chosen now: as the main item while none is chosen, else as a material.
  bool mergeVisible(int32_t id, int32_t grade);
  void setmergeLst(engine::GameObject* content);
  // One list cell for unit `cell` of the inventory item at `position`.
  void SetItem(engine::GameObject* content, engine::GameObject* equipItem, int32_t position, int32_t cell,
               const SOTable::ItemInfo& row);
  void setMegeStatus(MegeStatus status);
  void SortMergeLst();
  bool hasSGradeItem();
  // Sends the filled merge and starts its presentation; once per opening of the screen.
  void mergeItems();
  void CanEquipmentMergeAll();
  void SetMergeAllUIStatus();

  engine::Handle<engine::GameObject> megePopup, mergeRewardPopup;
  MegeStatus mergeStatus = MegeStatus::WAITMAINITEM;
  std::vector<engine::Handle<engine::GameObject>> mergeItemLst;  // cell number k is mergeItemLst[k]
  std::map<int32_t, int32_t> itemMapper;                         // cell number to inventory position
  std::vector<int32_t> mergeSlots = {-1, -1, -1};                // cell number per slot, -1 empty
  std::vector<std::string> currentMergeSlotPath;                 // empty until the main item is chosen
  int32_t mergeslotIndex = 0;
  int32_t mergedItemID = -1, mergedItemGrade = -1, mergeItemParts = -1;
  int32_t sortIndex = 0;  // kept from one opening to the next
  bool bCanWeaponsMergeAll = false;

  // ---- Shop (page 0): sections built from the server's product list, buying, chest popups
  using Product = S_InitializeDatas::Product;
  static constexpr const char* ShopContentPath = "bg/Scroll View/Viewport/Content";
  static constexpr const char* ShopScrollPath = "SafeArena/Viewport/Content/shop/bg/Scroll View";
  static constexpr const char* ShopTopTitlePath = "SafeArena/Viewport/Content/shop/bg/Scroll View/Viewport/Content/top_title";
  // The section layouts by EPDType; BOX and SPECIAL share the chest section.
  static constexpr std::array<const char*, 7> ShopItem = {
      "lobbyitem/shop_item/starters_pack", "lobbyitem/shop_item/package",        "lobbyitem/shop_item/gem",
      "lobbyitem/shop_item/gold",          "lobbyitem/shop_item/platinum_chest", "lobbyitem/shop_item/platinum_chest",
      "lobbyitem/shop_item/daily_shop"};
  static constexpr const char* StarterKeyItemPath = "lobbyitem/shop_item/starterpackitem/item_gradekey";
  static constexpr const char* StarterCurrencyItemPath = "lobbyitem/shop_item/starterpackitem/item_currency";
  static constexpr const char* StagePackPath = "lobbyitem/shop_item/stage_pack";
  static constexpr const char* DailyShopItemPath = "lobbyitem/shop_item/daliyshopitem/item";
  static constexpr const char* PopUpPurchasePrefabPath = "lobbyitem/popup_shop_purchase";
  static constexpr const char* PopUpShortagePrefabPath = "lobbyitem/popup_shop_shortage";
  static constexpr const char* ShopGotchaPrefabPath = "shopgotcha";
  static constexpr const char* PopUpPlatinumChestInfoPrefabPath = "lobbyitem/popup_shop_Sequipinfo";
  static constexpr const char* ChestOddsPrefabPath = "lobbyitem/New_Popup_CommonChest";
  static constexpr const char* ChestOddsRowPrefabPath = "lobbyitem/New_CommonChest_Render";
  static constexpr const char* OptionItemPrefabPath = "lobbyitem/popup_equipment_optionitem/optionitem";
  static constexpr std::array<const char*, 3> keyName = {"Common Key", "Premium Key", "Platinum Key"};
  static constexpr std::array<const char*, 3> keyGradeString = {"Common", "Premium", "Platinum"};
  static constexpr std::array<const char*, 2> boxItemParent = {"common_chest", "premium_chest"};
  static constexpr std::array<const char*, 2> gotchaStartState = {"shopgotcha_idle_common", "shopgotcha_idle_premium"};
  // The section nodes under the main UI, by EPDType.
  static std::string ShopItemPaths(EPDType type);

  std::shared_ptr<engine::ui::Sprite> getPriceIcon(const Product& product);
  static std::string getPriceText(const Product& product);
  std::string getRewardName(int32_t reward, int32_t itemcode);
  static int32_t getPidFromStage(const std::string& pid);
  void SetTitleText(engine::GameObject* section);
  void RefreshShop(int32_t prevKey, const S_BuyProduct::Product* product);
  void BuyButtonClick(const Product& product);
  void PlatinumChestInfosUI();
  void OpenChestOdds(int32_t boxcode);

  engine::Handle<engine::GameObject> shopTransform;
  std::map<int32_t, engine::Handle<engine::GameObject>> shopRootItems;
  bool disableBuy = false;  // the buy lock: one purchase at a time
  int32_t rewardCount = 0;  // the chest reward on show

  // ---- Quests and achievements
  static constexpr const char* PopUpQuestPrefabPath = "lobbyitem/popup_quest";
  static constexpr const char* QuestItemPrefabPath = "lobbyitem/quest_item";
  static constexpr const char* QuestRewardBoxPrefabPath = "lobbyitem/Popup_Qeust_ToolCheck";
  static constexpr const char* QuestTitlePath = "panel/title";
  static constexpr const char* DailyPanelPath = "panel/content/daily";
  static constexpr const char* DailyTimePath = "panel/content/daily/time";
  static constexpr const char* WeeklyPanelPath = "panel/content/weekly";
  static constexpr const char* WeeklyTimePath = "panel/content/weekly/time";
  static constexpr const char* AchievementsPanelPath = "panel/content/achievements";
  static constexpr const char* DailyContentPath = "panel/content/daily/Scroll View/Viewport/Content";
  static constexpr const char* WeeklyContentPath = "panel/content/weekly/Scroll View/Viewport/Content";
  static constexpr const char* AchievementsContentPath = "panel/content/achievements/Scroll View/Viewport/Content";
  static constexpr const char* DailyTabSelectedPath = "panel/tab/daily/selected";
  static constexpr const char* DailyTabUnselectedPath = "panel/tab/daily/unselected";
  static constexpr const char* WeeklyTabSelectedPath = "panel/tab/weekly/selected";
  static constexpr const char* WeeklyTabUnselectedPath = "panel/tab/weekly/unselected";
  static constexpr const char* AchievementsTabSelctedPath = "panel/tab/achievements/selected";
  static constexpr const char* AchievementsTabUnselectedPath = "panel/tab/achievements/unselected";
  static constexpr const char* DailyAcquireAllButtonPath = "panel/content/daily/btn_acquire_all";
  static constexpr const char* WeeklyAcquireAllButtonPath = "panel/content/weekly/btn_acquire_all";
  static constexpr const char* AchievementsAcquireAllButtonPath = "panel/content/achievements/btn_acquire_all";
  static constexpr const char* CloseButtonPath = "panel/btn_x";
  static constexpr const char* QuestBubbleCloseButtonPath = "btn_x";
  // A unit's reward can be taken: its goal is reached and it is not taken yet.
  static bool QuestClaimable(const S_InitializeDatas2::QuestUnit& unit) { return unit.qValue >= unit.qGoalValue && !unit.isGet; }
  // The reset timers' texts at `now` (UTC): "13h 00m" and "06d 13h 00m" in the current language.
  std::string DailyQuestTimeText(std::chrono::system_clock::time_point now) const;
  std::string WeeklyQuestTimeText(std::chrono::system_clock::time_point now) const;
  void OpenQuests();
  void SetQuestUI(engine::GameObject* popup);
  void SetQuestInfo();
  void SetQuestClaimStatus();
  void SetQuestNotification();
  void SetQuestDefaultTab(EQuestType type);
  void RefreshQuestUI();
  void OnQuestMoveTo(SOTable::QuestString::eType type);
  void OnCompleteQuest(EQuestType questType, engine::GameObject* item, int32_t amount);
  bool bIsDailyQuestComplete = false, bIsWeeklyQuestComplete = false, bIsAchievementsQuestComplete = false;
  engine::Handle<engine::ui::Button> CloseButton, DailyTabSelectedButton, DailyTabUnselectedButton,
      DailyAcquireAllButton, WeeklyTabSelectedButton, WeeklyTabUnselectedButton, WeeklyAcquireAllButton,
      AchievementsTabSelectedButton, AchievementsTabUnselectedButton, AchievementsAcquireAllButton;
  engine::Handle<engine::GameObject> questBubble;  // the one open reward-box bubble
  // ---- Patrol
  static constexpr const char* PopUpPatrolPrefabPath = "lobbyitem/popup_patrol";
  static constexpr const char* PopUpQuickPatrolPrefabPath = "lobbyitem/popup_patrol_quick_earnings";
  static constexpr const char* PatrolCloseButtonPath = "panel/btn_x";
  static constexpr const char* PatrolClaimButtonPath = "panel/btn_bottom/btn_claim";
  static constexpr const char* PatrolQuickButtonPath = "panel/btn_bottom/btn_quick_earnings";
  static constexpr int32_t AD_MAX_COUNT = 1;      // quick patrols a day, by ad
  static constexpr int32_t ENERGY_MAX_COUNT = 3;  // quick patrols a day, by energy
  // The home button's: the popup loaded, wired, its intro played.
  void OpenPatrol();
  void SetPatrolUI(engine::GameObject* popup);
  void InitializePatrol();
  void SetPatrolInfo();
  void SetPatrolQuickUI();
  // "<0>h <1>m <2>s" past an hour, else "<0>m <1>s"; two digits each.
  std::string PatrolElapsedText(std::chrono::seconds elapsed) const;
  // What the claim button shows while closed: "<0>m <1>s", or "<0>s" under a minute.
  std::string PatrolWaitText(std::chrono::seconds require) const;
  // The number of the quick popup's energy price label ("x15"); 0 when it is not one.
  int32_t QuickPatrolPrice(engine::GameObject* popup) const;
  engine::Handle<engine::ui::Button> PatrolCloseButton, PatrolClaimButton, PatrolQuickButton;
  std::chrono::seconds normalMaxTime{24 * 3600};
  std::chrono::seconds quickMaxTime{0};
  std::chrono::seconds elapsedTime{0};
  std::chrono::seconds requireTime{0};
  std::array<int32_t, 4> rewards{}, rewardsQuick{};  // gold, experience, scrolls, equipment
  int32_t goldPerHour = 0, expPerHour = 0, adRemain = 0, energyRemain = 0;

  // ---- Daily attendance
  static constexpr const char* PopUpDailyRewardsPrefabPath = "lobbyitem/popup_daily_rewards";
  static constexpr const char* PopUpDailyRewardsWarningPrefabPath = "lobbyitem/popup_daily_rewards_warning";
  // The calendar loaded into dailyRewardsPopup with its intro clip; then SetDailyRewardsUI.
  void OpenDailyRewards(const char* intro);
  void SetDailyRewardsInfo();
  bool bIsConsecutvieRewardsRestarted = false;  // the streak was just restored by an ad

  // ---- ILobbyOperations
  void ViewInsufficient(const S_BuyProduct& packet) override;
  void ViewInsufficient(const S_UnlcokDna& packet) override;
  void ViewReward(const S_BuyProduct& packet) override;
  void ViewReward(const S_UpgradeOneEquip& packet) override;
  void ViewReward(const S_UpgradeAllEquip& packet) override;
  void EquipmentLevelUp(const S_LevelUpEquip& packet) override;
  void EquipmentLevelUp(const S_LevelUpAllEquip& packet) override;
  void UnlockNewStage(const S_ClearStage& packet) override;
  void ViewRewards(const S_CounterCheck& packet) override;
  void ViewRewards(const S_QuestRewardGet& packet) override;
  void ViewRewards(const S_QuestAllRewardGet& packet) override;
  void ViewRewards(const S_AchieveRewardGet& packet) override;
  void UpdateQuest(const S_QuestAndAchieveChange& packet) override;
  void CompleteQuest(const S_GetQuestTrophy& packet) override;
  void UnlockDna(const S_UnlcokDna& packet) override;
  void OnLevelUp(const S_LevelUpReward& packet) override;
  void SetTutorialLevel(int32_t level) override;

  // ---- State
  engine::Handle<engine::GameObject> MainUI;
  std::array<engine::Handle<engine::GameObject>, 5> pageObj;
  engine::Handle<NestedScrollManager> NM;
  LobbyIcons icons;
  std::string lastExecutedDate;
  float safeWidth = 0, safeHeight = 0;
  // The wall clock the countdowns and the daily check read (UTC); tests set it.
  std::function<std::chrono::system_clock::time_point()> utcNow = [] { return std::chrono::system_clock::now(); };

  // Home buttons and the sways.
  engine::Handle<engine::ui::Button> SettingsButton, StartButton, StageButton, DailyRewardButton, PatrolButton,
      QuestButton, MailButton, PackageBtton, CharacterFrameButton;
  bool swayDirection = false, mailSwayDirection = false, stageSwayDirection = false;
  float patrolAnimationTime = 0, questAnimationTime = 0, mailAnimationTime = 0, stageAnimationTime = 0;
  bool bCanClaimQuestRewards = false, bCanClaimMailRewards = false, bCanClaimStageRewards = false;
  double elapsedMinutes = 0;  // the patrol's elapsed time
  std::function<void(float)> mergeAnimation;

  // Countdown labels of the shop page, when it has them.
  engine::Handle<engine::ui::Label> dailyTimer, commonChestTimer, premiumChestTimer;

  // Popups the release closes.
  engine::Handle<engine::GameObject> selectStagePopup, questPopup, dailyRewardsPopup, mailPopup, popupPatrol,
      popupQuickPatrol;

  // Stage select and new stages.
  int32_t TempStageLevel = 1;
  std::deque<std::function<void()>> unlockStageAfterUpdateActionsQueue;

  // Top bar and profile.
  std::string nickname;
  std::string tempName;
  engine::Handle<engine::GameObject> popupProfile, popupEdit;
  engine::Handle<engine::ui::InputField> nameField;

  gamemanager& manager() const { return gm_; }
  ILobbyRequests* requests() const { return requests_; }
  // The tutorial script of the lobby: started by init for a step of 0 or more.
  std::function<void(int32_t step)> startTutorial;
  std::function<void()> processTutorial;
  // The player's new level for the running script's "level" (SetTutorialLevel).
  std::function<void(int32_t level)> tutorialLevel;

 private:
  void subscribeAll();
  void loadPages();
  void placePage(size_t i);
  void placeContent();
  void followSafeArea();
  void readSafeArea();
  void runCountdowns();
  void dailyCheck(const LobbyTime& now);
  void runSways(float dt);
  void sway(engine::GameObject* node, float& clock, float period, float tilt, float dt);

  // A popup with its clip player: intro played, outro loaded.
  engine::GameObject* openClipPopup(const char* path, const char* intro);
  void closeClipPopup(engine::GameObject* popup);
  // One reward item per record with a count under `list`; `each` sees every item made.
  void fillRewards(engine::GameObject* list, const std::vector<Reward>& rewards,
                   const std::function<void(engine::GameObject*, const Reward&)>& each = {});
  void setRewardItem(engine::GameObject* item, const std::shared_ptr<engine::ui::Sprite>& background,
                     const std::shared_ptr<engine::ui::Sprite>& icon, int64_t count);
  engine::GameObject* openRewardPopup(const char* path, ESfxType sound);
  // The reward popup's close action after ButtonSelect; the popup is destroyed at once.
  void onRewardPopupClose(engine::GameObject* popup, std::function<void()> then);

  void wireButton(engine::GameObject* root, const char* path, std::function<void()> action);
  engine::GameObject* node(engine::GameObject* root, const std::string& path) const;
  void setLabel(engine::GameObject* root, const std::string& path, const std::string& text) const;
  void setActive(engine::GameObject* root, const std::string& path, bool on) const;
  std::string localize(const std::string& key) const;
  void buttonSound() const;

  // Challenge: variant i (1 to 3) of the card of stage index k.
  void fillChallengeVariant(engine::GameObject* card, int32_t k, int32_t i, const SOTable::StageInfo* row);

  // Patrol: a cell per non-zero amount under `list`, replacing the cells there.
  void fillPatrolRewards(engine::GameObject* list, const std::array<int32_t, 4>& amounts);

  // Daily attendance: day d (1 to 7) of the calendar; the close button; the ad restore.
  void fillDayCell(int32_t d);
  void closeDailyRewards();
  void restoreStreak();

  void fillStageRewardRow(engine::GameObject* row, int32_t stage, int32_t k);
  // Equipment popup.
  void fillOptions(engine::GameObject* popup, const SOTable::ItemInfo& row, ItemGrade grade);
  void equipFromPopup(const EquipmentPopupState& state);
  void takeOffEquipment(const EquipmentPopupState& state);
  // OnEquippedOneParam with the inventory position of the item of this server index.
  void fireEquipped(int32_t serverIndex);
  void levelUpFromPopup(const EquipmentPopupState& state, bool asFarAsPossible);
  void applyLevelUp(const EquipLevelUpResult& packet);
  void openResetPopup(const std::shared_ptr<EquipmentPopupState>& state);
  void showResetTab(engine::GameObject* popup, bool level);
  void confirmReset(const EquipmentPopupState& state);
  // Equipment page: the design or material stacks with a count into their list.
  void fillStacks(const char* containerPath, SOTable::ItemInfo::eType type);

  // Quests: the reward popup of a box, claim-all or achievement answer ("popupopen" first
  // unless `sound` is false); closing it asks for the currencies.
  void openQuestRewards(const std::vector<Reward>& rewards, bool sound = true);
  void openUnlockStagePopup(int32_t stage, std::function<void()> onClose);

  // Shop sections; each takes the run of products [from, to) of its type.
  void setStarter(engine::GameObject* content, size_t at);
  void setPackages(engine::GameObject* content, size_t from, size_t to);
  void setGems(engine::GameObject* content, size_t from, size_t to);
  void setGolds(engine::GameObject* content, size_t from, size_t to);
  void setChests(engine::GameObject* content, size_t from, size_t to);
  void setPlatinumPacks(engine::GameObject* content, size_t from, size_t to);
  void setDailyShop(engine::GameObject* content, size_t from, size_t to);
  engine::GameObject* shopSection(engine::GameObject* content, EPDType type);
  void fillPackRewards(engine::GameObject* list, const std::vector<Reward>& rewards, bool reuse);
  void setSprite(engine::GameObject* root, const std::string& path, const std::shared_ptr<engine::ui::Sprite>& sprite);
  void wireBuy(engine::GameObject* root, const std::string& path, const Product& product);
  void sendBuy(int32_t keyId);
  void openPurchaseConfirm(const Product& product);
  void openShopRewardPopup(const S_BuyProduct& packet, bool summary);
  void showChestReward(engine::GameObject* gotcha, const Reward& reward, int32_t startType);
  void fillPlatinumDetails(engine::GameObject* popup, const S_InitializeDatas::Platinum_chestInfo& entry);
  bool shopLogged(const std::string& what);

  // ---- Merge (lobbyMerge.cpp)
  struct MergeMover {
    engine::Handle<engine::GameObject> node;
    engine::Vector3 start;
  };
  struct MergeFlight {
    engine::Handle<engine::GameObject> copy, cell;
    size_t slot = 0;
    float e = 0;
  };
  // The inventory item a cell was made for; none (logged) when the inventory changed since.
  std::shared_ptr<ItemInfo> mergeItemOfCell(int32_t cell) const;
  const SOTable::ItemInfo* itemRow(int32_t id) const;
  void setImage(engine::GameObject* root, const std::string& path,
                const std::shared_ptr<engine::ui::Sprite>& sprite);
  void bindMergeFilter(engine::GameObject* popup);
  void chooseMergeCell(int32_t cell);
  void removeMergeSlot(size_t slot);
  void stepMergeFlight(float dt);
  void landMergeFlight();
  void showMergePreview();
  void setMergeCellsInteractable();
  void onMergeButton();
  void openMergeWarning();
  void fillAllRewards(engine::GameObject* list, const std::vector<Reward>& rewards);
  void mergeBurst(const char* layout, engine::Vector3 at);
  void burstMergeMovers();
  void playAtCamera(const std::string& sound);
  engine::Vector3 cameraForward() const;
  engine::Vector3 worldPosition(const std::string& path) const;
  std::vector<std::shared_ptr<ItemInfo>> mergeCellItems_;            // the record each cell was made for
  std::vector<engine::Handle<engine::GameObject>> mergeSlotCopies_;  // the slotted copies by slot
  std::optional<MergeFlight> mergeFlight_;
  std::vector<MergeMover> mergeMovers_;
  bool mergeSent_ = false;

  gamemanager& gm_;
  ILobbyRequests* requests_;
  EventSubscriptions subscriptions_;
  int frames_ = 0;
  int64_t countdownShown_ = -1;  // the minute the countdown labels show
  std::array<engine::ui::Label*, 3> countdownLabels_{};
  std::set<std::string> shopLogged_;
  engine::Lifetime life_;
};
