/*
 * Lists what the lobby expects from its content: nodes inside prefabs, and the names of clips,
 * sounds, music and icons. Each node entry holds a prefab path, a path below that prefab and a
 * component name, and the last two may be empty. makeNeeds starts with the main screen and several
 * popups, then passes one vector through the helpers, each of which appends its own part. Paths
 * taken from constants of the UI classes follow a change there, while literal paths have to be
 * edited by hand. The public functions build their lists once and return the same ones afterwards.
 */
#include "lobby/LobbyContent.h"

#include <string>

#include "lobby/EnergyPurchaseUI.h"
#include "lobby/SettingsLanguageUI.h"
#include "lobby/SettingsUI.h"
#include "lobby/StartChallengeUI.h"
#include "lobby/lobbymode.h"

namespace {

// ---- Challenge: the page, its card, the start popup and its condition row.
void addChallengeNeeds(std::vector<LobbyNodeNeed>& n) {
  using L = lobbymode;
  using S = StartChallengeUI;
  // The page is picked by a bare index into the lobby's page array, so reordering that array would
  // point these entries at another page. The same holds for the indices 0, 1 and 2 used further
  // down.
  const std::string page = L::pages[3];
  const std::string card = L::ChallengeItemPrefabPath;
  const std::string popup = S::PrefabPath;
  n.push_back({page, L::ChallengeContentPath, ""});
  n.push_back({page, "panel/Scroll View", "ScrollRect"});
  n.push_back({card, "challenge_slot/stage_name/Label_Stage", "Label"});
  // Builds the paths of the card's three items, numbered from 1: the second pass yields
  // "challenge_slot/stage_info_screen/item2" and the nodes under it. The number is appended
  // without a leading zero, unlike the artifact and product slots of other prefabs.
  for (int i = 1; i <= 3; ++i) {
    const std::string item = "challenge_slot/stage_info_screen/item" + std::to_string(i);
    n.push_back({card, item + "/Label", "Label"});
    // The same node appears twice because an entry has room for one component name, and this node
    // is listed with both a Button and an Image.
    n.push_back({card, item + "/icon_stage", "Button"});
    n.push_back({card, item + "/icon_stage", "Image"});
    n.push_back({card, item + "/clear", ""});
    n.push_back({card, item + "/clear/icon_clear", "Button"});
    n.push_back({card, item + "/clear/icon_clear/Label", "Label"});
    // Only items 2 and 3 get an unlock text entry; item 1 has none in this list, so the loop
    // cannot treat the three alike.
    if (i >= 2) n.push_back({card, item + "/unlock_message/img_unlock/Text", "Label"});
  }
  // Every language here has its own lock node with two number nodes below it, so four languages
  // give eight entries. For "KR" the first is
  // "challenge_slot/locked/locked-KR/img_lock_01/Num_01". The shop's language list further down
  // has VN as well, so the two lists are not interchangeable.
  for (const char* language : {"EN", "KR", "CN_T", "CN_S"}) {
    const std::string lock = std::string("challenge_slot/locked/locked-") + language;
    n.push_back({card, lock + "/img_lock_01/Num_01", ""});
    n.push_back({card, lock + "/img_lock_02/Num_01", ""});
  }
  n.push_back({S::ChallengeStartItemPrefabPath, S::InfoIconPath, "Image"});
  n.push_back({S::ChallengeStartItemPrefabPath, "Label", "Label"});
  n.push_back({popup, std::string(S::TitlePath) + "/Label", "Label"});
  n.push_back({popup, S::ContentPath, ""});
  n.push_back({popup, S::RewardPath, ""});
  n.push_back({popup, S::CloseButtonPath, "Button"});
  n.push_back({popup, S::StartButtonPath, "Button"});
  n.push_back({popup, std::string(S::StartButtonPath) + "/Label", "Label"});
  n.push_back({popup, S::AdButtonPath, "Button"});
}

// The mailbox, its items and the detail view.
void addMailNeeds(std::vector<LobbyNodeNeed>& n) {
  using L = lobbymode;
  // Three prefabs share this helper. The close path and the content path are each one constant
  // used for both the mailbox and the detail view, so a change to either constant moves the node
  // in both.
  const std::string box = L::PopUpMailPrefabPath;
  const std::string item = L::MailItemPrefabPath;
  const std::string detail = L::MailDetailPrefabPath;
  // In the mailbox the content path is listed with no component, while in the detail view the same
  // path is listed as a Label. The mail item has an entry with an empty path, which puts the
  // Button on the item itself and not on a child.
  n.insert(n.end(), {
                        {box, L::MailCloseButtonPath, "Button"},
                        {box, L::MailContentPath, ""},
                        {item, "", "Button"},
                        {item, std::string(L::MailReceivedTimePath) + "/Label", "Label"},
                        {item, std::string(L::MailExpireTimePath) + "/Label", "Label"},
                        {item, std::string(L::MailItemTitlePath) + "/Label", "Label"},
                        {item, "mail_icon/open", ""},
                        {item, "mail_icon/enclosed", ""},
                        {detail, L::MailCloseButtonPath, "Button"},
                        {detail, std::string(L::MailTitlePath) + "/Label", "Label"},
                        {detail, L::MailContentPath, "Label"},
                        {detail, L::MailRewardsPath, ""},
                        {detail, L::MailRewardsContentPath, "ContentSizeFitter"},
                        {detail, L::MailAcquireButtonPath, "Button"},
                        {detail, std::string(L::MailAcquireButtonPath) + "/Label", "Label"},
                        {detail, L::MailAcquiredButtonPath, ""},
                        {detail, std::string(L::MailAcquiredButtonPath) + "/Label", "Label"},
                        {detail, L::MailOKButtonPath, "Button"},
                        {detail, std::string(L::MailOKButtonPath) + "/Label", "Label"},
                    });
}

// The DNA page, its rows, the detail popup and the shortage popup's lobby nodes.
void addDnaNeeds(std::vector<LobbyNodeNeed>& n) {
  using L = lobbymode;
  // This page index comes from the enum and not from a literal number, so it keeps its meaning as
  // long as the enum and the page array are changed together.
  const std::string page = L::pages[static_cast<int>(ELobbyPage::Dna)];
  const std::string row = L::DnaItemPrefabPath;
  const std::string details = L::PopUpDnaDetailsPrefabPath;
  const std::string shortage = L::PopUpDnaShortagePrefabPath;
  // This prefix ends with a slash and its users add none. The shop helper has a prefix of the same
  // name without the slash, so lines copied from one to the other need the slash adjusted.
  const std::string ways = "panel/content/bottom/acquisition_based_movement/";
  // Besides the page, the row and the popups, the last entry belongs to the main screen's prefab,
  // because the red dot of the tab is listed there and not in the page.
  n.insert(n.end(), {
                        {page, "panel/Scroll View", "ScrollScript"},
                        {page, L::DNAContentPath, ""},
                        {row, "level/Label", "Label"},
                        {row, "gauge_right", ""},
                        {details, "panel", ""},
                        {details, "panel/title/Label", "Label"},
                        {details, "panel/content/Label", "Label"},
                        {details, L::DnaPurchaseButtonPath, "Button"},
                        {details, std::string(L::DnaPurchaseButtonPath) + "/Label", "Label"},
                        {details, std::string(L::DnaPurchaseButtonPath) + "/icon", "Image"},
                        {details, "btn_x", "Button"},
                        {shortage, "panel/btn_x", "Button"},
                        {shortage, "panel/title/Label", "Label"},
                        {shortage, "panel/content/top/shortage_item/shortage_item_bg", "Image"},
                        {shortage, "panel/content/top/shortage_item/shortage_item_bg/item_icon", "Image"},
                        {shortage, "panel/content/top/Label", "Label"},
                        {shortage, "panel/content/bottom/title/Label", "Label"},
                        {shortage, ways + "purchase/btn_move", "Button"},
                        {shortage, ways + "game_play/btn_move", "Button"},
                        {L::_mainUIPrefabPath, L::DnaTabRedDotPath, ""},
                    });
  // Four slots with four entries each, 16 in all. The zero is part of the literal, so slot 3
  // becomes "items/artifact_03"; a tenth slot would come out as "items/artifact_010".
  for (int i = 1; i <= 4; ++i) {
    const std::string slot = "items/artifact_0" + std::to_string(i);
    n.insert(n.end(), {{row, slot, "Button"},
                       {row, slot + "/artifact_icon", "Image"},
                       {row, slot + "/locked", ""},
                       {row, slot + "/popup", ""}});
  }
}

// The equipment page, its item cell and the equipment tab's marks.
void addEquipmentNeeds(std::vector<LobbyNodeNeed>& n) {
  using L = lobbymode;
  const std::string main = L::_mainUIPrefabPath;
  const std::string page = L::pages[1];
  const std::string cell = L::EquipmentItemPrefabPath;
  for (const char* mark : {L::EquipmentTabDotPath, L::EquipmentTabArrowPath, L::EquipmentTabFeedbackPath})
    n.push_back({main, mark, ""});
  // The equipment slots of the page repeat the same nodes, and each slot path from the lobby's
  // array becomes the prefix of six entries. A slot added to that array is therefore covered
  // without a change here.
  for (const char* slot : L::equipmentpath) {
    const std::string s = slot;
    n.push_back({page, s + "/bg_item_grade", "Button"});
    n.push_back({page, s + "/bg_item_grade", "Image"});
    n.push_back({page, s + "/bg_item_grade/icon_item", "Image"});
    // The level, quality and arrow paths are relative to the slot. The level and quality constants
    // return below for the inventory cell, where they start at the cell's own root, so both
    // layouts have to keep the same names for these nodes.
    n.push_back({page, s + "/" + L::ItemLevelPath, "Label"});
    n.push_back({page, s + "/" + L::ItemQualityPath, ""});
    n.push_back({page, s + "/" + L::ItemArrowPath, ""});
  }
  n.push_back({page, L::PreviewPath, ""});
  n.push_back({page, L::PreviewWeaponPath, "Image"});
  n.push_back({page, std::string(L::ForcePath) + "/Label", "Label"});
  n.push_back({page, std::string(L::HPPath) + "/Label", "Label"});
  n.push_back({page, L::EquipmentSortButtonPath, "Dropdown"});
  n.push_back({page, L::EquipmentMergeButtonPath, "Button"});
  n.push_back({page, std::string(L::EquipmentMergeButtonPath) + "/Label", "Label"});
  n.push_back({page, std::string(L::EquipmentMergeButtonPath) + "/red_dot", ""});
  for (const char* list : {L::EquipmentInventoryPath, L::EquipmentInventoryScrollPath, L::EquipmentInventoryMaterialsPath})
    n.push_back({page, list, ""});
  for (const char* title : L::EquipmentInventorySeperatorPath) n.push_back({page, std::string(title) + "/Label", "Label"});
  n.push_back({cell, "", "Button"});
  n.push_back({cell, L::ItemGradePath, "Image"});
  n.push_back({cell, L::ItemIconPath, "Image"});
  n.push_back({cell, L::ItemTypePath, "Image"});
  n.push_back({cell, L::ItemLevelPath, "Label"});
  n.push_back({cell, L::ItemQualityPath, ""});
  n.push_back({cell, L::ItemFeedbackPath, ""});
  n.push_back({cell, "MAX", ""});
  n.push_back({cell, "EQUIPPED", ""});
}

// The quest popup, its rows and its reward boxes.
void addQuestNeeds(std::vector<LobbyNodeNeed>& n) {
  using L = lobbymode;
  const std::string popup = L::PopUpQuestPrefabPath;
  const std::string row = L::QuestItemPrefabPath;
  const std::string box = L::QuestRewardBoxPrefabPath;
  // The row's grade and icon paths are the constants that the equipment cell and the reward item
  // use too, so changing one of them moves the node in several prefabs. The achievements panel is
  // listed here and not in the loop below, as it has no time label or trophy entries.
  n.insert(n.end(), {
                        {popup, std::string(L::QuestTitlePath) + "/Label", "Label"},
                        {popup, L::CloseButtonPath, "Button"},
                        {popup, L::QuestBubbleCloseButtonPath, "Button"},
                        {popup, L::AchievementsPanelPath, ""},
                        {popup, L::AchievementsContentPath, ""},
                        {popup, L::AchievementsAcquireAllButtonPath, "Button"},
                        {row, L::ItemGradePath, "Image"},
                        {row, L::ItemIconPath, "Image"},
                        {row, L::ItemAmountPath, "Label"},
                        {row, "content/Label", "Label"},
                        {row, "content/gauge/bg/fill", "Image"},
                        {row, "content/gauge/current/Label", "Label"},
                        {row, "content/gauge/achieve/Label", "Label"},
                        {row, "btn_move", "Button"},
                        {row, "btn_acquire", "Button"},
                        {row, "image_check", ""},
                        {box, "btn_Box", "Button"},
                        {box, "btn_Box/Label", "Label"},
                        {box, "btn_Box/RedDot", ""},
                        {box, "btn_Box/On_Box", ""},
                        {box, "Tool_Popup", ""},
                        {box, "Tool_Popup/Btn_Group", ""},
                    });
  // The daily and weekly panels have the same build, so one loop gives six entries to each. For
  // "weekly" the time label becomes "panel/content/weekly/time/Label", and the tab word is the
  // only part that changes.
  for (const char* tab : {"daily", "weekly"}) {
    const std::string panel = std::string("panel/content/") + tab;
    n.insert(n.end(), {{popup, panel + "/time/Label", "Label"},
                       {popup, panel + "/Scroll View/Viewport/Content", ""},
                       {popup, panel + "/btn_acquire_all", "Button"},
                       {popup, panel + "/trophy/Star_icon/Label", "Label"},
                       {popup, panel + "/trophy/gauge/bg/fill", "Image"},
                       {popup, panel + "/trophy/rewards", ""}});
  }
  // Each of the three tabs has a button for its selected and its unselected side, and each button
  // has a red dot, which makes twelve entries. The tab word is used twice in a path, as in
  // "panel/tab/weekly/unselected/btn_weekly".
  for (const char* tab : {"daily", "weekly", "achievements"})
    for (const char* side : {"selected", "unselected"}) {
      const std::string button = std::string("panel/tab/") + tab + "/" + side + "/btn_" + tab;
      n.insert(n.end(), {{popup, button, "Button"}, {popup, button + "/red_dot", ""}});
    }
}

// ---- Shop: the page, its sections and items, the purchase popups and the chest opening.
void addShopNeeds(std::vector<LobbyNodeNeed>& n) {
  using L = lobbymode;
  const std::string page = L::pages[0];
  const std::string content = L::ShopContentPath;
  n.push_back({page, "bg/Scroll View", "ScrollScript"});
  n.push_back({page, content, ""});
  // Titles are separate nodes for each language. Each pass adds one node for the page's top title
  // and one for each of four sections, so five languages give 25 entries; under a section the node
  // for "VN" is "title/im_text_VN".
  for (const char* lang : {"EN", "KR", "CN_T", "CN_S", "VN"}) {
    n.push_back({page, content + std::string("/top_title/bg/title/im_text_") + lang, ""});
    // The section prefabs are reached by their position in the lobby's shop array. Positions 0, 1
    // and 4 have no title entries and are covered further down. Inserting a section in the middle
    // of that array would shift the positions after it, here and below.
    for (const char* section : {L::ShopItem[2], L::ShopItem[3], L::ShopItem[5], L::ShopItem[6]})
      n.push_back({section, std::string("title/im_text_") + lang, ""});
  }
  const std::string starter = L::ShopItem[0];
  n.insert(n.end(), {{starter, "bg/btn_purchase", "Button"},
                     {starter, "bg/btn_purchase/price", "Label"},
                     {starter, "bg/sale/text", "Label"},
                     {starter, "bg/right_info", ""}});
  // Both item prefabs have a number and an icon, but their third text differs: the key item is
  // listed with "Label_grade", the currency item with "Label_name", and so these two stay outside
  // the loop.
  for (const char* item : {L::StarterKeyItemPath, L::StarterCurrencyItemPath}) {
    n.push_back({item, "Label_number", "Label"});
    n.push_back({item, "item_icon", "Image"});
  }
  n.push_back({L::StarterKeyItemPath, "Label_grade", "Label"});
  n.push_back({L::StarterCurrencyItemPath, "Label_name", "Label"});
  n.push_back({L::ShopItem[1], "Scroll View", "ScrollSnapRect"});
  n.push_back({L::ShopItem[1], "Scroll View/Content", ""});
  const std::string pack = L::StagePackPath;
  n.insert(n.end(), {{pack, "bg/deco", "Image"},
                     {pack, "bg/deco/image", "Image"},
                     {pack, "bg/btn_purchase", "Button"},
                     {pack, "bg/btn_purchase/price", "Label"},
                     {pack, "bg/title_deco", "Label"},
                     {pack, "bg/title_deco/title", "Label"},
                     {pack, "bg/sale/text", "Label"},
                     {pack, "bg/right_info", ""}});
  // Two sections with the same three product slots are handled in one pass, but their nodes
  // differ. In position 2 the price is a Label below "price"; in position 3 the button has an
  // icon, a "text_num" and a separate "label" node. That makes three and six entries per slot, 27
  // in all.
  for (int i = 1; i <= 3; ++i) {
    const std::string item = "product/item_0" + std::to_string(i);
    n.push_back({L::ShopItem[2], item + "/bg/text", "Label"});
    n.push_back({L::ShopItem[2], item + "/bg/btn_purchase", "Button"});
    n.push_back({L::ShopItem[2], item + "/bg/btn_purchase/price/Label", "Label"});
    n.push_back({L::ShopItem[3], item + "/bg/btn_purchase", "Button"});
    n.push_back({L::ShopItem[3], item + "/bg/btn_purchase/icon", "Image"});
    n.push_back({L::ShopItem[3], item + "/bg/btn_purchase/text_num", "Label"});
    n.push_back({L::ShopItem[3], item + "/bg/btn_purchase/label", ""});
    n.push_back({L::ShopItem[3], item + "/bg/text_top", "Label"});
    n.push_back({L::ShopItem[3], item + "/bg/label_num", "Label"});
  }
  const std::string chest = L::ShopItem[4];
  n.insert(n.end(), {{chest, "top_container/textcontainer/text_left/text02", "Label"},
                     {chest, "top_container/textcontainer/text_left/text03", "Label"},
                     {chest, "top_container/Button_Info", "Button"},
                     {chest, "Button_Magnify", "Button"}});
  // The two pack buttons sit under numbered nodes: "01" gives "top_container/btn/01/bg". The
  // button is on that node itself, its two texts and its image one level below.
  for (const char* pack2 : {"01", "02"}) {
    const std::string p = std::string("top_container/btn/") + pack2 + "/bg";
    n.insert(n.end(), {{chest, p, "Button"},
                       {chest, p + "/text_num", "Label"},
                       {chest, p + "/text_gold", "Label"},
                       {chest, p + "/im_gold", "Image"}});
  }
  // Each chest box repeats the same eleven nodes under its own parent. "btn_one" and the
  // "btn_multi" group, with its ad button and its open button, are listed side by side, since the
  // entries do not depend on which of them is showing.
  for (const char* box : L::boxItemParent) {
    const std::string b = std::string("bottom_container/") + box;
    n.insert(n.end(), {{chest, b + "/Button_i", "Button"},
                       {chest, b + "/btn_one", "Button"},
                       {chest, b + "/btn_one/Label_time/Label", "Label"},
                       {chest, b + "/btn_one/icon_gem", "Image"},
                       {chest, b + "/btn_one/text_num", "Label"},
                       {chest, b + "/btn_multi", ""},
                       {chest, b + "/btn_multi/btn_ad", "Button"},
                       {chest, b + "/btn_multi/btn_ad/icon_ad", "Image"},
                       {chest, b + "/btn_multi/btn_open", "Button"},
                       {chest, b + "/btn_multi/btn_open/icon_gem", "Image"},
                       {chest, b + "/btn_multi/btn_open/text_num", "Label"}});
  }
  const std::string daily = L::ShopItem[6];
  n.push_back({daily, "text_time/time", "Label"});
  n.push_back({daily, "product", ""});
  const std::string item = L::DailyShopItemPath;
  // The item has two content branches, "bg/other" and "bg/item", and several price nodes on one
  // button: ad, currency, free and sale. All are listed, since this list is built once and knows
  // nothing of the goods on offer.
  n.insert(n.end(), {{item, "bg", ""},
                     {item, "soldout", ""},
                     {item, "bg/other/item_icon", "Image"},
                     {item, "bg/other/Label_amount", "Label"},
                     {item, "bg/other/title_other/text", "Label"},
                     {item, "bg/item/title_item/text_grade", "Label"},
                     {item, "bg/item/title_item/text", "Label"},
                     {item, "bg/item/grade_bg/grade_bg", "Image"},
                     {item, "bg/item/grade_bg/icon_item", "Image"},
                     {item, "bg/btn_purchase", "Button"},
                     {item, "bg/btn_purchase/adprice/icon_ad", "Image"},
                     {item, "bg/btn_purchase/price/icon", "Image"},
                     {item, "bg/btn_purchase/price/text_num", "Label"},
                     {item, "bg/btn_purchase/free", ""},
                     {item, "bg/btn_purchase/sale/image", "Image"},
                     {item, "bg/btn_purchase/sale/text", "Label"}});
  const std::string buy = L::PopUpPurchasePrefabPath;
  n.insert(n.end(), {{buy, "panel/title/Label", "Label"},
                     {buy, "panel/content/top/purchase_item/PurchaseItemBG", "Image"},
                     {buy, "panel/content/top/purchase_item/PurchaseItemBG/ItemIcon", "Image"},
                     {buy, "panel/content/top/Label", "Label"},
                     {buy, "panel/content/bottom/btn_purchase", "Button"},
                     {buy, "panel/content/bottom/btn_purchase/icon", "Image"},
                     {buy, "panel/content/bottom/btn_purchase/icon/Label", "Label"},
                     {buy, "panel/btn_x", "Button"}});
  const std::string shortage = L::PopUpShortagePrefabPath;
  // There is no slash at the end this time, so each use starts with one. In this popup "game_play"
  // is listed as a bare node, while the DNA shortage popup has a button below it.
  const std::string ways = "panel/content/bottom/acquisition_based_movement";
  n.insert(n.end(), {{shortage, "panel/btn_x", "Button"},
                     {shortage, "panel/title/Label", "Label"},
                     {shortage, "panel/content/top/shortage_item/shortage_item_bg", "Image"},
                     {shortage, "panel/content/top/shortage_item/shortage_item_bg/item_icon", "Image"},
                     {shortage, "panel/content/top/Label", "Label"},
                     {shortage, "panel/content/bottom/title/Label", "Label"},
                     {shortage, ways + "/game_play", ""},
                     {shortage, ways + "/purchase/btn_move", "Button"}});
  const std::string gotcha = L::ShopGotchaPrefabPath;
  // The empty path puts the Animator on the root of the opening screen. The item window is listed
  // with literal paths, so a change to the cell constants leaves this part as it is.
  n.insert(n.end(), {{gotcha, "", "Animator"},
                     {gotcha, "Bottom/Tapbutton/button", "Button"},
                     {gotcha, "skip", "Button"},
                     {gotcha, "window/Sequip_item/grade_bg", "Image"},
                     {gotcha, "window/Sequip_item/grade_bg/icon_item", "Image"},
                     {gotcha, "window/Sequip_item/type_bg/icon_type", "Image"},
                     {gotcha, "window/Sequip_item/icon_s", ""},
                     {gotcha, "topwindow/Label", "Label"}});
}

// ---- Patrol: the patrol popup and its quick-earnings popup.
void addPatrolNeeds(std::vector<LobbyNodeNeed>& n) {
  using L = lobbymode;
  const std::string patrol = L::PopUpPatrolPrefabPath;
  const std::string quick = L::PopUpQuickPatrolPrefabPath;
  // The patrol popup and the quick popup keep their reward list under the same path, so one string
  // serves both; if one layout changes, it needs a string of its own.
  const std::string rewards = "panel/content/patrol_rewards/Scroll View/Viewport/Content";
  n.push_back({patrol, L::PatrolCloseButtonPath, "Button"});
  n.push_back({patrol, L::PatrolClaimButtonPath, "Button"});
  n.push_back({patrol, std::string(L::PatrolClaimButtonPath) + "/Label", "Label"});
  n.push_back({patrol, L::PatrolQuickButtonPath, "Button"});
  n.push_back({patrol, "panel/content/patrol_time/Label", "Label"});
  n.push_back({patrol, "panel/content/patrol_time/Label/Label", "Label"});
  n.push_back({patrol, "panel/content/earning_per_hour/gold/num/Label", "Label"});
  n.push_back({patrol, "panel/content/earning_per_hour/exp/num/Label", "Label"});
  n.push_back({patrol, rewards, ""});
  n.push_back({quick, "panel/content/Label", "Label"});
  n.push_back({quick, rewards, ""});
  n.push_back({quick, "panel/btn_bottom/btn_ad_free", "Button"});
  n.push_back({quick, "panel/btn_bottom/btn_ad_free/bg/Label", "Label"});
  n.push_back({quick, "panel/btn_bottom/btn_purchase_energy", "Button"});
  n.push_back({quick, "panel/btn_bottom/btn_purchase_energy/bg/Label", "Label"});
  n.push_back({quick, "panel/btn_bottom/btn_purchase_energy/icon/Label", "Label"});
  n.push_back({quick, "panel/btn_x", "Button"});
}

// ---- Daily attendance: the calendar and its warning.
void addAttendanceNeeds(std::vector<LobbyNodeNeed>& n) {
  using L = lobbymode;
  const std::string daily = L::PopUpDailyRewardsPrefabPath;
  const std::string warning = L::PopUpDailyRewardsWarningPrefabPath;
  n.push_back({daily, "panel/panel_top/btn_x", "Button"});
  // Seven days are split over two rows: days 1 to 4 are under "top", 5 to 7 under "bottom". Day 5
  // becomes "panel/panel_top/content/bottom/day_05". Moving a day to the other row in the prefab
  // means moving the limit in the condition below.
  for (int d = 1; d <= 7; ++d) {
    const std::string cell =
        std::string(d <= 4 ? "panel/panel_top/content/top/day_0" : "panel/panel_top/content/bottom/day_0") +
        std::to_string(d);
    n.push_back({daily, cell + "/Label", "Label"});
    n.push_back({daily, cell + "/red_dot", ""});
    n.push_back({daily, cell + "/received", ""});
  }
  // Ends with a slash, as the gauge and the reward boxes add their parts straight to it.
  const std::string streak = "panel/panel_bottom/content/consecutive_attendance_rewards/";
  n.push_back({daily, streak + "gauge/bg/fill", "Image"});
  // Six boxes, each with a button, a label and three bare nodes, make 30 entries. In the third
  // pass the "open" node ends in "rewards/reward_03/open".
  for (int i = 1; i <= 6; ++i) {
    const std::string box = streak + "rewards/reward_0" + std::to_string(i);
    n.push_back({daily, box, "Button"});
    n.push_back({daily, box + "/Label", "Label"});
    for (const char* part : {"/closed", "/open", "/red_dot"}) n.push_back({daily, box + part, ""});
  }
  const std::string bubble = "panel/panel_bottom/content/mobi/bubble";
  n.push_back({daily, bubble + "/Label", "Label"});
  n.push_back({daily, bubble + "/btn_ad_free", "Button"});
  n.push_back({daily, bubble + "/btn_ad_free/Label", "Label"});
  for (const char* button : {"panel/btn_x", "panel/btn_bottom/btn_yes", "panel/btn_bottom/btn_no"})
    n.push_back({warning, button, "Button"});
}

// The merge screen, its warning and bursts.
void appendMergeNeeds(std::vector<LobbyNodeNeed>& n) {
  using L = lobbymode;
  const std::string merge = L::EquipmentMergePrefabPath;
  const std::string confirm = L::PopUpConfirmPrefabPath;
  // Adds the five nodes of one item cell. The second argument is the cell's place in the layout;
  // when it is empty the cell is the layout's root, and no slash is put in front of the names.
  // With "drawer_top/item_left/item" the level label becomes "drawer_top/item_left/item/lv_num".
  // The list is captured by reference, so each call appends to the caller's vector.
  auto cellNodes = [&](const std::string& layout, const std::string& at) {
    const std::string prefix = at.empty() ? "" : at + "/";
    n.push_back({layout, prefix + L::ItemGradePath, "Image"});
    n.push_back({layout, prefix + L::ItemIconPath, "Image"});
    n.push_back({layout, prefix + "type_bg/icon_type", "Image"});
    n.push_back({layout, prefix + "lv_num", "Label"});
    n.push_back({layout, prefix + L::ItemQualityPath, ""});
  };
  n.push_back({L::EquipmentItemPrefabPath, "EQUIPPED/Label", "Label"});  // the page's cell, as the list shows it
  for (const char* path : {"bg",
                           "bg_result",
                           "bottom_result",
                           "bottom_result/type_result",
                           "bottom_result/type_result_multy",
                           "top_result",
                           "top_result/type_result",
                           "top_result/type_result_multy",
                           "EquipmentFeedback",
                           L::SlotItemInfoPath,
                           "top_merge/type_merge/slot_item_info/top",
                           "top_merge/type_merge/slot_item_info/mid",
                           L::SlotItemBotPath,
                           "top_merge/type_merge/slot_material",
                           "top_merge/type_merge/slot_material/left_slot",
                           "top_merge/type_merge/slot_material/right_slot",
                           "top_merge/type_merge/slot_material/center_slot",
                           "top_merge/type_merge/img_plus",
                           "bottom_merge/bg/type_merge/Template",
                           "bottom_merge/bg/type_merge/Scroll View",
                           L::MergeListContentPath,
                           "bottom_result/type_result_multy/Scroll View/Viewport/Content"})
    n.push_back({merge, path, ""});
  for (const char* path :
       {"bg/btn_back", "bg/btn_merge", "bottom_merge/bg/type_merge/filter",
        "bottom_merge/bg/type_merge/closepopup", "bottom_merge/bg/type_merge/Template/btn_all_top",
        L::MergeAllButtonPath, "bottom_result/type_result/type_result/btn"})
    n.push_back({merge, path, "Button"});
  for (const char* path :
       {"top_merge/type_merge/Label", "top_merge/type_merge/slot_item_info/top/Label",
        "top_merge/type_merge/slot_item_info/mid/power/text_power/Label",
        "bottom_merge/bg/type_merge/filter/Label",
        "bottom_merge/bg/type_merge/Template/btn_all_top/Text (TMP)", "EquipmentFeedback/Label",
        "EquipmentFeedback/Label/Rank", "EquipmentFeedback/Label/Rank/LabelNum", L::BotSlotInfoTitlePath,
        "bottom_result/type_result/type_result/top/max_level/bg/Label",
        "bottom_result/type_result/type_result/top/max_level/lv/current_lv/Label",
        "bottom_result/type_result/type_result/top/max_level/lv/upgrade_lv/Label"})
    n.push_back({merge, path, "Label"});
  // The space and the parentheses are part of the node's name, and the path has to repeat them
  // exactly.
  n.push_back({merge, "EquipmentFeedback/Label/Rank/LabelNum/item_icon (1)", "Image"});
  n.push_back({merge, std::string(L::MergeAllButtonPath) + "/red_dot", ""});
  // This node is also in the bare list above; here it is listed a second time to name its
  // ScrollRect.
  n.push_back({merge, "bottom_merge/bg/type_merge/Scroll View", "ScrollRect"});
  for (const char* path : L::mergesortbutton) n.push_back({merge, path, "Toggle"});
  for (const char* path : L::mergeslotpath) n.push_back({merge, path, ""});
  // A braced list has one element type, so both path lists must have the same type, length
  // included if it is part of the type. A list that grows alone has to get a loop of its own, like
  // the option paths below.
  for (const auto& paths : {L::SlotItemMidLevelPaths, L::BotSlotInfoPowerPaths})
    for (const char* path : paths) n.push_back({merge, std::string(path) + "/Label", "Label"});
  for (const char* path : L::BotSlotInfoOptionPaths)
    n.push_back({merge, std::string(path) + "/Label", "Label"});
  // The drawer's cell and the cells of both result arrays have the same build, so the lambda
  // writes them all. Each call adds five entries.
  cellNodes(merge, "drawer_top/item_left/item");
  for (const char* path : L::resultSlotPath) cellNodes(merge, path);
  for (const char* path : L::MergeAllResultSlotPaths) cellNodes(merge, path);
  for (const char* path : {"panel/title/Label", "panel/content/Label", "panel/btn_bottom/btn_confirm/Label",
                           "panel/btn_bottom/btn_cancel/Label"})
    n.push_back({confirm, path, "Label"});
  for (const char* path : {"panel/btn_bottom/btn_confirm", "panel/btn_bottom/btn_cancel", "panel/btn_x"})
    n.push_back({confirm, path, "Button"});
  // Both strings are empty for the two effects: the entry asks for the prefab alone and for
  // nothing inside it.
  n.push_back({L::MergeEffectPath, "", ""});
  n.push_back({L::MergeLargeEffectPath, "", ""});
}

// ---- Settings: the settings popup with its switches, and the language popup and row.
void addSettingsNeeds(std::vector<LobbyNodeNeed>& n) {
  using S = SettingsUI;
  using G = SettingsLanguageUI;
  const std::string popup = lobbymode::PopUpSettingsPrefabPath;
  // The path of the language popup is a constant of the settings popup, while the nodes inside it
  // come from the language popup's own class.
  const std::string languages = S::PopupSettingsLanguage;
  n.push_back({popup, std::string(S::TitlePath) + "/Label", "Label"});
  n.push_back({popup, std::string(S::ContentPath) + "/Label", "Label"});
  n.push_back({popup, std::string(S::PlayerIDPath) + "/Label", "Label"});
  n.push_back({popup, std::string(S::PlayerIDPath) + "/Label/Label", "Label"});
  for (const char* button : {S::ClosePath, S::CopyPath, S::TermsPath, S::PrivacyPath})
    n.push_back({popup, button, "Button"});
  // The close button has no label entry, so this loop runs over three of the four buttons.
  for (const char* label : {S::CopyPath, S::TermsPath, S::PrivacyPath})
    n.push_back({popup, std::string(label) + "/Label", "Label"});
  // The three switches share one layout. Each has a caption, the Toggle, and two labels inside it,
  // one under "Background" and one deeper, under "Checkmark", so a row has four entries and the
  // loop gives twelve.
  for (const char* row : {S::BgmPath, S::SfxPath, S::VibrationPath}) {
    const std::string at(row);
    n.push_back({popup, at + "/Label", "Label"});
    n.push_back({popup, at + "/Toggle", "Toggle"});
    n.push_back({popup, at + "/Toggle/Background/Label", "Label"});
    n.push_back({popup, at + "/Toggle/Background/Checkmark/Label", "Label"});
  }
  n.push_back({popup, std::string(S::LanguagePath) + "/Label", "Label"});
  n.push_back({popup, std::string(S::LanguagePath) + "/Button", "Button"});
  n.push_back({popup, std::string(S::LanguagePath) + "/Button/Label", "Label"});
  n.push_back({languages, std::string(G::TitlePath) + "/Label", "Label"});
  n.push_back({languages, G::CloseButtonPath, "Button"});
  n.push_back({languages, G::ContentPath, ""});
  n.push_back({G::LanguageItem, "", "Button"});
  n.push_back({G::LanguageItem, "Label", "Label"});
}

// Builds the whole list. The initializer holds the main screen, the home page and the popups that
// have no helper of their own; the helpers then append the rest.
std::vector<LobbyNodeNeed> makeNeeds() {
  using L = lobbymode;
  using E = EnergyPurchaseUI;
  const std::string main = L::_mainUIPrefabPath;
  const std::string home = L::pages[2];
  const std::string select = L::PopUpStageSelectPrefabPath;
  const std::string row = L::StageSelectRewardItemPrefabPath;
  const std::string energy = L::PopUpPurchaseEnergyPrefabPath;
  const std::string profile = L::PopUpEditProfilePrefabPath;
  const std::string nickname = L::PopUpEditPlayerNamePrefabPath;
  // The main prefab's root comes twice, once for the scroll manager and once for the ScrollRect,
  // as one entry names one component. In the stage selection the play, left and right buttons each
  // have a plain and an "_on" variant under different parents, and both are listed.
  std::vector<LobbyNodeNeed> n = {
      {main, "", "NestedScrollManager"},
      {main, "", "ScrollRect"},
      {main, "SafeArena", ""},
      {main, "SafeArena/Viewport/Content", ""},
      {main, "Scrollbar Horizontal", "Scrollbar"},
      {main, "SafeArena/Tab/contents/TabSlider", "Slider"},
      {main, L::TopUIUserInfoPortraitPath, "Button"},
      {main, L::TopUIUserInfoNameTextPath, "Label"},
      {main, L::TopUIUserInfoLevelTextPath, "Label"},
      {main, L::TopUIUserInfoExpPath, "Image"},
      {main, L::TopUIGenePath, ""},
      {main, L::TopUIGeneTextPath, "Label"},
      {main, L::TopUiEnergyPath, ""},
      {main, L::TopUIEnergyTextPath, "Label"},
      {main, L::TOPUIEnergyButtonPath, "Button"},
      {main, L::TopUIEnergyRechargeTimePath, ""},
      {main, std::string(L::TopUIEnergyRechargeTimePath) + "/Label", "Label"},
      {main, L::TopUIGemTextPath, "Label"},
      {main, L::TopUIGemButtonPath, "Button"},
      {main, L::TopUIGoldTextPath, "Label"},
      {main, L::TopUIGoldButtonPath, "Button"},
      {home, "contents/setting", "Button"},
      {home, "contents/start_door/btn_start", "Button"},
      {home, "contents/stage_info/img_stage_select", "Button"},
      {home, "contents/stage_info/img_stage_select/Label", "Label"},
      {home, "contents/stage_info/max_survival_time/Label", "Label"},
      {home, "contents/stage_info/max_survival_time/time/Label", "Label"},
      {home, "contents/daily_rewards/img_calander_outline", "Button"},
      {home, "contents/daily_rewards/img_calander_locked", ""},
      {home, "contents/patrol/img_patrol_outline", "Button"},
      {home, "contents/patrol/img_patrol_shadow", ""},
      {home, "contents/quest/img_outline", ""},
      {home, "contents/quest/img_outline/img_btn", "Button"},
      {home, "contents/quest/img_tv_locked", ""},
      {home, "contents/quest/img_GamePad", ""},
      {home, "contents/mail/img_mail_outline", "Button"},
      {home, "contents/mail/img_mail_locked", ""},
      {home, "contents/character_profiles/img_photo_outline", "Button"},
      {home, "contents/start_package/icon_start_package_outline", "Button"},
      {home, "contents/Home_img_Deco/img_Cactus_01", ""},
      {select, "panel/top/bg_btn_x/btn_x", "Button"},
      {select, "panel/top/left/bg_left/content/stage_name/Label", "Label"},
      {select, "panel/top/left/bg_left/content/stage_description/Label", "Label"},
      {select, "panel/top/right/bg_right/btn_play", "Button"},
      {select, "panel/top/right/bg_right_on/btn_play", "Button"},
      {select, "panel/top/left/bg_left/btn_left", "Button"},
      {select, "panel/top/left/bg_left_on/btn_left", "Button"},
      {select, "panel/top/right/bg_right/btn_right", "Button"},
      {select, "panel/top/right/bg_right_on/btn_right", "Button"},
      {select, "panel/bottom/bg/content", ""},
      {row, "mission/condition/icon/time_00", ""},
      {row, "mission/condition/icon/time_01", ""},
      {row, "mission/condition/icon/time_02", ""},
      {row, "mission/condition/number", "Label"},
      {row, "mission/mission_rewards/reward_icon", "Image"},
      {row, "mission/mission_rewards/Label", "Label"},
      {row, "btn_claim/btn_Get", "Button"},
      {row, "btn_claim/btn_Get/Label", "Label"},
      {row, "btn_claim/btn_Gray", ""},
      {row, "btn_claim/btn_Gray/Label", "Label"},
      {row, "btn_claimed", ""},
      {row, "btn_claimed/btn_Gray/Label", "Label"},
      {L::PopUpUnlockStagePrefabPath, "btn_x", "Button"},
      {L::PopUpUnlockStagePrefabPath, "stage_info/stage_icon", "Image"},
      {L::PopUpUnlockStagePrefabPath, "stage_info/Label", "Label"},
      {energy, std::string(E::TitlePath) + "/Label", "Label"},
      {energy, E::PurchaseButtonPath, "Button"},
      {energy, std::string(E::PurchaseButtonPath) + "/icon/Label", "Label"},
      {energy, std::string(E::PurchaseRemainTimePath) + "/Label", "Label"},
      {energy, E::ADButtonPath, "Button"},
      {energy, std::string(E::ADRemainTimePath) + "/Label", "Label"},
      {energy, E::ClostButtonPath, "Button"},
      {profile, "panel/content/name/Label", "Label"},
      {profile, "panel/content/user_id", "Label"},
      {profile, "panel/content/user_id/Label", "Label"},
      {profile, "panel/btn_edit", "Button"},
      {profile, "panel/btn_x", "Button"},
      {nickname, "panel/content/btn_01", "Button"},
      {nickname, "panel/content/btn_01/Label", "Label"},
      {nickname, "panel/content/btn_02", "Button"},
      {nickname, "panel/content/InputField (TMP)", "InputField"},
      {nickname, "panel/btn_x", "Button"},
      {L::PopUpLevelUpPrefabPath, "", "Button"},
      {L::PopUpLevelUpPrefabPath, "title/Label", "Label"},
      {L::PopUpLevelUpPrefabPath, "reward/Label", "Label"},
      {L::PopUpLevelUpPrefabPath, "Label", "Label"},
      {L::PopUpLevelUpPrefabPath, "level_bg/Label", "Label"},
      {L::PopUpLevelUpPrefabPath, "reward/Scroll View/Viewport/Content", ""},
      {L::PopUpRewardPrefabPath, "", "Button"},
      {L::PopUpRewardPrefabPath, "Scroll View/Viewport/Content", ""},
      {L::RewardItemPrefabPath, L::ItemGradePath, "Image"},
      {L::RewardItemPrefabPath, L::ItemIconPath, "Image"},
      {L::RewardItemPrefabPath, L::ItemAmountPath, "Label"},
      {L::RewardItemPrefabPath, L::ItemQualityPath, "Image"},
  };
  // Tab buttons count from 0, so the five passes give "Btn0" to "Btn4". The two icons of each are
  // listed as bare nodes. The number 5 stands here as a literal and does not follow the page
  // array.
  for (int i = 0; i < 5; ++i) {
    const std::string tab = "SafeArena/Tab/contents/Btn" + std::to_string(i);
    n.push_back({main, tab, "Button"});
    n.push_back({main, tab + "/icon", ""});
    n.push_back({main, tab + "/icon_selected", ""});
  }
  // Here each page prefab itself is asked for, so a page has an entry even if no helper names a
  // node in it.
  for (const char* page : L::pages) n.push_back({page, "", ""});
  // Each helper only appends, so the order of these calls sets the order of the entries and
  // nothing more. A new helper has to be called here, or its nodes never reach the list.
  addChallengeNeeds(n);
  addMailNeeds(n);
  addDnaNeeds(n);
  addEquipmentNeeds(n);
  addQuestNeeds(n);
  addShopNeeds(n);
  addPatrolNeeds(n);
  addAttendanceNeeds(n);
  appendMergeNeeds(n);
  addSettingsNeeds(n);
  return n;
}

}  // namespace

const std::vector<LobbyNodeNeed>& lobbyNodeNeeds() {
  // Built on the first call and kept until the program ends; C++ runs the initialisation once even
  // if several threads arrive together. Callers get a reference to the one vector, so there is no
  // copy.
  static const std::vector<LobbyNodeNeed> needs = makeNeeds();
  return needs;
}

const std::vector<std::string>& lobbyClips() {
  // "popupoutro" is the clip that the energy popup plays when it closes; a clip renamed there has
  // to be renamed here too.
  static const std::vector<std::string> clips = {"popupintro", "popupintro2", "popupoutro",
                                                 "popup_stage_select_02intro"};
  return clips;
}

const std::vector<std::string>& lobbySounds() {
  // Names stand without folder or extension, and a new lobby sound has to be added here by hand,
  // since nothing collects them from the code.
  static const std::vector<std::string> sounds = {"page_transition", "stage_start", "buy", "shop_box_common",
                                                  "shop_box_platinum", "mergestart", "merge", "mergecomplete"};
  return sounds;
}

const std::vector<std::string>& lobbyMusic() {
  static const std::vector<std::string> music = {"lobby"};
  return music;
}

const std::vector<std::string>& lobbyIcons() {
  // Keep the comma after every name: two string literals without one between them are joined by
  // the language into a single name, with no error, and the list would lose both icons.
  static const std::vector<std::string> icons = {
      "icon_bg_common", "icon_bg_rare", "icon_bg_epic", "icon_bg_legend", "icon_gem_03", "icon_gold_03",
      "icon_energy_02", "icon_dna", "icon_challenge_revival_token", "icon_exp_03", "icon_scroll_random",
      "icon_equipment_random", "icon_key_circle_blue_01", "icon_key_square_purple", "icon_key_dia_yellow",
      "icon_reviveCoin", "icon_medal", "icon_dna_03", "icon_weapon", "icon_necklace", "icon_gloves", "icon_armor",
      "icon_pants", "icon_shoes",
      // ---- Challenge
      "icon_challenge_info_madness", "icon_challenge_info_devastation", "icon_challenge_info_rage",
      "icon_challenge_info_fear", "icon_challenge_info_disaster",
      // the equipment page
      "icon_bg_empty", "icon_bg_empty_plus", "icon_bg_uncommon", "icon_bg_epic1", "icon_bg_epic2",
      "icon_bg_legend1", "icon_bg_legend2", "icon_bg_legend3", "icon_bg_mythic", "icon_bg_mythic1",
      "icon_bg_alternative_epic", "icon_bg_alternative_legend", "icon_bg_alternative_mythic",
      // ---- Shop
      "icon_shop_ad_01", "icon_sword", "icon_hp",
      // ---- Daily attendance
      "icon_received", "icon_red_dot", "icon_box_closed", "icon_box_open", "icon_mobi"};
  return icons;
}
