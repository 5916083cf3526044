// The mailbox: the server's mails listed with their dates and titles in the current
// language, and the detail view, which claims an unread mail's rewards as it opens.
#include <ctime>
#include <string>

#include "core/gamemanager.h"
#include "core/tables/datamanager.h"
#include "core/uiUtil.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Label.h"
#include "lobby/MailDetailUI.h"
#include "lobby/lobbymode.h"

namespace {

constexpr int32_t kFitterRewardCount = 6;  // from this count on the reward row sizes to its content
constexpr float kMailRewardScale = 0.7f;

}  // namespace

// The text is split at its first line feed: "Gift\nHello\nBye" gives the title "Gift" and the body
// "Hello\nBye". Text without a line feed serves as both title and body, and a mail with no text
// for the language gives two empty strings.
lobbymode::MailText lobbymode::MailTextOf(const std::string& mailtext, ELanguage language) {
  const std::optional<std::string> block = MyTranslation::getRegText(mailtext, language);
  if (!block) return {};
  const std::size_t feed = block->find('\n');
  if (feed == std::string::npos) return {*block, *block};
  return {block->substr(0, feed), block->substr(feed + 1)};
}

// sendTime counts seconds since 1970 and is shown as a day in the device's own time zone, so 86400
// reads 1970-01-02 in UTC but can read 1970-01-01 further west. A time that cannot be converted
// gives an empty label and a warning.
std::string lobbymode::MailDate(int64_t sendTime) {
  const auto seconds = static_cast<std::time_t>(sendTime);
  std::tm local{};
  if (!localtime_r(&seconds, &local)) {
    engine::log::warning("mail: send time ", sendTime, " is not a date");
    return "";
  }
  char text[32];
  const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return std::string(text, n);
}

// Takes over a new mail list. The claim flag is worked out afresh from it, so it drops once every
// mail is read; an unread mail raises it even without rewards. An open mailbox is redrawn at once.
void lobbymode::SetMailInfo(const S_MailList& packet) {
  bCanClaimMailRewards = false;
  Mails = packet.mails;
  for (const S_MailList::Mail& mail : Mails)
    if (!mail.isRead) bCanClaimMailRewards = true;
  if (mailPopup) SetMailUI(mailPopup.get());
}

void lobbymode::OpenMailbox() {
  if (requests_) requests_->MailList();
  buttonSound();
  engine::GameObject* popup = openClipPopup(PopUpMailPrefabPath, "popupintro2");
  if (!popup) return;
  // Draws the mails already held, so the popup is not blank while the request above is under way;
  // the answer then redraws it through SetMailInfo.
  SetMailUI(popup);
  gm_.PlaySfx(ESfxType::PopUpOpen);
}

// Runs both when the mailbox opens and when a list answer arrives while it is open, so it has to
// clear the old rows before it adds new ones.
void lobbymode::SetMailUI(engine::GameObject* popup) {
  if (!popup) return;
  mailPopup = popup;
  engine::Handle<engine::GameObject> handle(popup);
  wireButton(popup, MailCloseButtonPath, [this, handle] {
    buttonSound();
    closeClipPopup(handle.get());
  });
  engine::GameObject* list = node(popup, MailContentPath);
  if (!list) return;
  // The index counts upward against childCount, so this relies on Destroy leaving the child in
  // place until the loop is over. It runs before the check for an empty list, so an emptied
  // mailbox loses its old rows.
  for (int i = 0; i < list->childCount(); ++i) list->scene().Destroy(list->child(i));
  if (Mails.empty()) return;
  engine::GameObject* original = gm_.uiutil().LoadPrefabOnly(MailItemPrefabPath);
  if (!original) {
    engine::log::warning("lobby: no mail item layout \"", MailItemPrefabPath, "\"");
    return;
  }
  const ELanguage language = gm_.LocalSettings.Language;
  for (const S_MailList::Mail& mail : Mails) {
    engine::GameObject* item = engine::Instantiate(*original, list, engine::InstantiateLocal::Reset);
    item->SetActive(true);
    item->transform()->localScale = engine::Vector3{1, 1, 1};
    setLabel(item, std::string(MailReceivedTimePath) + "/Label", MailDate(mail.sendTime));
    setLabel(item, std::string(MailExpireTimePath) + "/Label", std::to_string(mail.deleteTime));
    setLabel(item, std::string(MailItemTitlePath) + "/Label", MailTextOf(mail.mailtext, language).title);
    setActive(item, "mail_icon/open", mail.isRead);
    setActive(item, "mail_icon/enclosed", !mail.isRead);
    // A copy: a later list answer replaces Mails, and rebuilds this list with it.
    wireButton(item, "", [this, mail] { OpenMailDetail(mail); });
  }
}

// The claim for an unread mail goes out before the view is loaded, so it does not depend on the
// layout being found. The mail's read state is not changed here; it follows from the next list
// answer.
void lobbymode::OpenMailDetail(const S_MailList::Mail& mail) {
  if (!mail.isRead) {
    if (requests_)
      requests_->GetMailReward(mail.mailId);
    else
      engine::log::warning("lobby: no request path for the mail claim of ", mail.mailId);
  }
  buttonSound();
  engine::GameObject* view = gm_.uiutil().LoadPrefab(MailDetailPrefabPath);
  if (!view) return;
  view->AddComponent<MailDetailUI>()->gm = &gm_;
  engine::Handle<engine::GameObject> handle(view);
  auto close = [this, handle] {
    buttonSound();
    if (engine::GameObject* open = handle.get()) open->scene().Destroy(open);
  };
  wireButton(view, MailCloseButtonPath, close);

  setLabel(view, std::string(MailOKButtonPath) + "/Label", localize("OK"));
  setLabel(view, std::string(MailAcquireButtonPath) + "/Label", localize("CLAIM"));
  setLabel(view, std::string(MailAcquiredButtonPath) + "/Label", localize("CLAIMED"));
  // The view starts in its claimed state because an unread mail's claim was already requested
  // above. The CLAIM button gets its label but stays hidden.
  setActive(view, MailOKButtonPath, false);
  setActive(view, MailAcquireButtonPath, false);
  setActive(view, MailAcquiredButtonPath, true);

  const MailText text = MailTextOf(mail.mailtext, gm_.LocalSettings.Language);
  setLabel(view, std::string(MailTitlePath) + "/Label", text.title);
  setLabel(view, MailContentPath, text.body);

  engine::GameObject* rewards = node(view, MailRewardsContentPath);
  // A mail without rewards has nothing to show as claimed, so it gets an OK button that closes the
  // view, and the reward area is hidden.
  if (mail.rewards.empty()) {
    setActive(view, MailOKButtonPath, true);
    setActive(view, MailAcquireButtonPath, false);
    setActive(view, MailAcquiredButtonPath, false);
    if (rewards) rewards->SetActive(false);
    setActive(view, MailRewardsPath, false);
    wireButton(view, MailOKButtonPath, close);
    return;
  }
  datamanager* data = gm_.data();
  fillRewards(rewards, mail.rewards, [rewards, data](engine::GameObject* item, const Reward& r) {
    if (r.count >= kFitterRewardCount)
      if (auto* fitter = rewards->GetComponent<engine::ui::ContentSizeFitter>()) fitter->setEnabled(true);
    item->transform()->localScale = engine::Vector3{kMailRewardScale, kMailRewardScale, kMailRewardScale};
    if (r.type != static_cast<int32_t>(RewardType::ITEM) || !data) return;
    const SOTable::ItemInfo* row = data->items.GetItemInfo(r.itemcode);
    // The mark shows only for an item whose table row has scount 1; an item code with no row hides
    // it.
    if (engine::GameObject* mark = item->Find(ItemQualityPath)) mark->SetActive(row && row->scount == 1);
  });
}
