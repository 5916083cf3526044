// The mailbox: mails in the current language, the list answer that redraws the open box,
// and the detail view that claims an unread mail once as it opens.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>
#include <vector>

#include "LobbyFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"

namespace lobbytest {
namespace {

TEST(MailText, TheCurrentLanguagesBlockSplitIntoTitleAndBody) {
  const std::string helloWorld = "<en_US>Hello\nWorld</en_US><ko_KR>안녕\n세계</ko_KR>";
  struct Case {
    const char* name;
    std::string text;
    ELanguage language;
    std::string title, body;
  } cases[] = {
      {"English", helloWorld, ELanguage::EN, "Hello", "World"},
      {"Korean", helloWorld, ELanguage::KR, "안녕", "세계"},
      {"no block of the language, no fallback", helloWorld, ELanguage::CN_S, "", ""},
      {"upper-case tags", "<EN_US>Up\nper</EN_US>", ELanguage::EN, "Up", "per"},
      {"mixed case between the tags", "<vi_vn>Xin\nchao</VI_VN>", ELanguage::VN, "Xin", "chao"},
      {"a body of several lines keeps its feeds", "<zh_TW>T\nline 1\nline 2\n</zh_TW>", ELanguage::CN_T, "T",
       "line 1\nline 2\n"},
      {"two blocks of one language: the last", "<en_US>Old\nold</en_US> x <en_US>New\nnew</en_US>", ELanguage::EN,
       "New", "new"},
      {"one line is title and body", "<zh_CN>Only</zh_CN>", ELanguage::CN_S, "Only", "Only"},
      {"text outside the blocks is ignored", "junk<en_US>A\nB</en_US>more", ELanguage::EN, "A", "B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const lobbymode::MailText text = lobbymode::MailTextOf(c.text, c.language);
    EXPECT_EQ(text.title, c.title);
    EXPECT_EQ(text.body, c.body);
  }
}

// The process's time zone for one scope.
class TimeZone {
 public:
  // The old value is copied into a string at once, because the pointer from getenv may not survive
  // the setenv below.
  explicit TimeZone(const char* zone) {
    if (const char* old = getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    // Makes the C library read the changed variable; without it local time could still use the
    // previous zone.
    tzset();
  }
  // Puts the variable back as it was, removing it if it was not set before. The zone belongs to
  // the whole process, so later tests would otherwise inherit it.
  ~TimeZone() {
    if (old_)
      setenv("TZ", old_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  // Empty means TZ was not set at all, which differs from being set to an empty string.
  std::optional<std::string> old_;
};

// In these zone strings the number is added to local time to get UTC, so JST-9 is nine hours ahead
// and EST5 five hours behind. 1767225599 is 23:59:59 UTC on 2025-12-31 and therefore 08:59:59 on
// the next day in JST-9.
TEST(MailText, TheSendDayIsTheDevicesLocalDate) {
  struct Case {
    const char* zone;
    int64_t sendTime;
    const char* day;
  } cases[] = {
      {"UTC0", 0, "1970-01-01"},
      {"JST-9", 0, "1970-01-01"},
      {"EST5", 0, "1969-12-31"},                  // west of UTC the first second is the day before
      {"UTC0", 1767225599, "2025-12-31"},         // the last second of a year
      {"JST-9", 1767225599, "2026-01-01"},        // already the next day in Tokyo
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.sendTime));
    // A named object, so the zone holds until the end of this turn and covers the call below.
    TimeZone zone(c.zone);
    EXPECT_EQ(lobbymode::MailDate(c.sendTime), c.day);
  }
}

S_MailList::Mail mail(int32_t id, bool read, std::string text, std::vector<Reward> rewards = {}) {
  S_MailList::Mail m;
  m.mailId = id;
  m.isRead = read;
  m.mailtext = std::move(text);
  // 365 days after the epoch, which is 1971-01-01 in UTC but the day before in zones west of it.
  // The test of the list therefore gets its expected date from MailDate and not from a literal.
  m.sendTime = 86400 * 365;
  m.deleteTime = 7;
  m.rewards = std::move(rewards);
  return m;
}

class MailTest : public LobbyTest {
 protected:
  MailTest() {
    player().setLevel(lobbymode::kOpenLevel);
    manager().LocalSettings.Language = ELanguage::EN;
  }
  // Plays the server's answer: the packet goes through the same manager event that the lobby
  // listens to, whether or not the box is open.
  void list(std::vector<S_MailList::Mail> mails) {
    S_MailList packet;
    packet.mails = std::move(mails);
    manager().OnMailListOneParam.Fire(packet);
  }
  engine::GameObject* mailbox() { return uiNode("popup_mail"); }
  // Looked up anew on each call and null while the box is closed. The same path constant names the
  // list in the mailbox and the body label in the detail view, so the root decides which one is
  // found.
  engine::GameObject* items() { return mailbox() ? mailbox()->Find(lobbymode::MailContentPath) : nullptr; }
  engine::GameObject* detail() { return uiNode("popup_mail_detail_view"); }
  // A missing node counts as not shown, just like an inactive one. The node's own flag is read,
  // not that of its parents.
  bool shown(engine::GameObject* root, const std::string& path) {
    engine::GameObject* n = root ? root->Find(path) : nullptr;
    return n && n->activeSelf();
  }
  // The mailbox opened from the home page's button, its frames run.
  void openMailbox() {
    ASSERT_TRUE(press(home(), "contents/mail/img_mail_outline"));
    eng_.runFrames(1, 0.1f);
  }
};

TEST_F(MailTest, TheMailButtonAsksForTheListAndTheAnswerFillsTheOpenBox) {
  enter();
  lobbyRequests_.sent.clear();
  openMailbox();
  // Compares the whole list, so the press must send this one request and no other.
  EXPECT_EQ(lobbyRequests_.sent, std::vector<std::string>{"C_MailList"});
  ASSERT_NE(items(), nullptr);
  EXPECT_EQ(items()->childCount(), 0) << "no list yet";

  list({mail(11, true, "<en_US>Read one\nbody</en_US><ko_KR>읽음\n본문</ko_KR>"),
        mail(12, false, "<ko_KR>한국어만</ko_KR>")});
  eng_.runFrames(1, 0.1f);
  ASSERT_EQ(items()->childCount(), 2);
  engine::GameObject* read = items()->child(0);
  engine::GameObject* unread = items()->child(1);
  EXPECT_EQ(text(read, "title/Label"), "Read one");
  EXPECT_EQ(text(unread, "title/Label"), "") << "no English block";
  EXPECT_EQ(text(read, "expiration_time/Label"), "7");
  EXPECT_EQ(text(read, "received_time/Label"), lobbymode::MailDate(86400 * 365));
  EXPECT_TRUE(shown(read, "mail_icon/open"));
  EXPECT_FALSE(shown(read, "mail_icon/enclosed"));
  EXPECT_FALSE(shown(unread, "mail_icon/open"));
  EXPECT_TRUE(shown(unread, "mail_icon/enclosed"));
  // Mail 12 carries no rewards; being unread is enough to set the flag.
  EXPECT_TRUE(lobby_->bCanClaimMailRewards);

  // The next answer replaces the list whole, in the current language.
  manager().LocalSettings.Language = ELanguage::KR;
  list({mail(11, true, "<en_US>Read one\nbody</en_US><ko_KR>읽음\n본문</ko_KR>")});
  // The frame lets the replaced rows leave the child list before they are counted.
  eng_.runFrames(1, 0.1f);
  ASSERT_EQ(items()->childCount(), 1);
  EXPECT_EQ(text(items()->child(0), "title/Label"), "읽음");
  EXPECT_FALSE(lobby_->bCanClaimMailRewards);

  // Closing plays the outro and the box goes a second later.
  engine::Handle<engine::GameObject> box(mailbox());
  ASSERT_TRUE(press(mailbox(), lobbymode::MailCloseButtonPath));
  // Three steps of 0.2 make 0.6 seconds, still inside the delay of one second. The five steps
  // after that bring it to 1.6, well past it.
  eng_.runFrames(3, 0.2f);
  EXPECT_TRUE(box);
  eng_.runFrames(5, 0.2f);
  EXPECT_FALSE(box);
}

TEST_F(MailTest, TheUnreadFlagSwaysTheMailButtonWithoutTheBoxOpen) {
  enter();
  engine::Transform* button = lobby_->MailButton->gameObject()->transform();
  // Two read mails first, to show that a list alone leaves the button still; the second list
  // differs from it by one unread mail.
  list({mail(1, true, ""), mail(2, true, "")});
  eng_.runFrames(2, 0.05f);
  EXPECT_FALSE(lobby_->bCanClaimMailRewards);
  EXPECT_FLOAT_EQ(button->eulerAngles().z, 0.0f);
  list({mail(1, true, ""), mail(2, false, "")});
  eng_.runFrames(1, 0.05f);
  EXPECT_TRUE(lobby_->bCanClaimMailRewards);
  EXPECT_NE(button->eulerAngles().z, 0.0f);
  EXPECT_EQ(mailbox(), nullptr) << "the answer opens nothing";
}

TEST_F(MailTest, OpeningAnUnreadMailClaimsItOnceAndAReadOneNever) {
  enter();
  openMailbox();
  // The first two reward values are the kind and the count; the third is an item code where the
  // kind is an item.
  list({mail(21, true, "<en_US>Old\nseen</en_US>"), mail(22, false, "<en_US>New\nfresh</en_US>", {{0, 5, 0, 0}})});
  eng_.runFrames(1, 0.1f);
  struct Case {
    const char* name;
    int item;
    std::vector<int32_t> claims;
    const char* title;
    const char* body;
  } cases[] = {{"read", 0, {}, "Old", "seen"}, {"unread", 1, {22}, "New", "fresh"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lobbyRequests_.mailClaims.clear();
    ASSERT_TRUE(press(items()->child(c.item), ""));
    // The claim goes out during the press, before any frame runs. Comparing the whole list also
    // catches a second claim for the same mail.
    EXPECT_EQ(lobbyRequests_.mailClaims, c.claims);
    ASSERT_NE(detail(), nullptr);
    EXPECT_EQ(text(detail(), "panel/title/Label"), c.title);
    EXPECT_EQ(text(detail(), lobbymode::MailContentPath), c.body);
    engine::Handle<engine::GameObject> view(detail());
    ASSERT_TRUE(press(detail(), lobbymode::MailCloseButtonPath));
    // Unlike the mailbox, the detail view has no outro to wait for, so the handle is already false
    // without a frame.
    EXPECT_FALSE(view) << "the detail view goes at once";
    eng_.runFrames(1, 0.1f);
  }
  EXPECT_NE(mailbox(), nullptr) << "closing the detail leaves the box";
}

TEST_F(MailTest, TheDetailShowsRewardsWithClaimedOrOnlyOk) {
  using T = SOTable::ItemInfo::eType;
  using P = SOTable::ItemInfo::eParts;
  // The two table rows differ in scount: the armor has 1 and gets the S mark on its reward cell,
  // the weapon keeps the default and does not. They are in place before the lobby is entered.
  auto sItem = fixture::itemRow(fixture::kArmor, T::Equip, P::Armor);
  sItem.scount = 1;
  data_->items.setItems({fixture::itemRow(fixture::kWeapon, T::Equip, P::Weapon), sItem});
  enter();
  openMailbox();
  // The first mail has four rewards, one of them with a count of 0. That one is skipped, so the
  // cells are 500 of kind 1, then the armor, then the weapon. The second mail has none, which is
  // the case for the plain OK button.
  list({mail(1, true, "<en_US>Gifts</en_US>",
             {{1, 500, 0, 0}, {0, 0, 0, 0}, {2, 1, fixture::kArmor, 3}, {2, 1, fixture::kWeapon, 0}}),
        mail(2, true, "<en_US>Note</en_US>")});
  eng_.runFrames(1, 0.1f);

  ASSERT_TRUE(press(items()->child(0), ""));
  engine::GameObject* view = detail();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(shown(view, lobbymode::MailOKButtonPath));
  EXPECT_FALSE(shown(view, lobbymode::MailAcquireButtonPath));
  // The mail is already read and has rewards, so the view offers nothing to collect and marks them
  // as claimed.
  EXPECT_TRUE(shown(view, lobbymode::MailAcquiredButtonPath));
  EXPECT_EQ(text(view, std::string(lobbymode::MailAcquiredButtonPath) + "/Label"), "CLAIMED");
  engine::GameObject* rewards = view->Find(lobbymode::MailRewardsContentPath);
  ASSERT_EQ(rewards->childCount(), 3) << "no cell for a count of 0";
  EXPECT_EQ(text(rewards->child(0), "grade_bg/num/Label"), "x500");
  EXPECT_FLOAT_EQ(rewards->child(0)->transform()->localScale.x, 0.7f);
  EXPECT_FALSE(shown(rewards->child(0), "icon_s"));
  EXPECT_TRUE(shown(rewards->child(1), "icon_s")) << "an S item";
  EXPECT_FALSE(shown(rewards->child(2), "icon_s"));
  // The count of one reward matters here, not the number of cells: there are three cells, but the
  // first holds 500.
  EXPECT_TRUE(rewards->GetComponent<engine::ui::ContentSizeFitter>()->enabled()) << "a count of 6 or more";
  ASSERT_TRUE(press(view, lobbymode::MailCloseButtonPath));
  eng_.runFrames(1, 0.1f);

  ASSERT_TRUE(press(items()->child(1), ""));
  view = detail();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(shown(view, lobbymode::MailOKButtonPath));
  EXPECT_EQ(text(view, std::string(lobbymode::MailOKButtonPath) + "/Label"), "OK");
  EXPECT_FALSE(shown(view, lobbymode::MailAcquireButtonPath));
  EXPECT_FALSE(shown(view, lobbymode::MailAcquiredButtonPath));
  EXPECT_FALSE(shown(view, lobbymode::MailRewardsPath));
  EXPECT_EQ(text(view, "panel/title/Label"), "Note");
  EXPECT_EQ(text(view, lobbymode::MailContentPath), "Note");
  engine::Handle<engine::GameObject> handle(view);
  // The OK button closes the view at once, in the same way as the close button.
  ASSERT_TRUE(press(view, lobbymode::MailOKButtonPath));
  EXPECT_FALSE(handle);
}

TEST_F(MailTest, RewardsTheTablesDoNotKnowAreLoggedAndKeepTheirAmount) {
  enter();
  openMailbox();
  // The first reward has a known kind with an item code that is not in the table, and 99 and -1
  // are kinds outside the known ones. Each still gets a cell, in list order, so the player sees
  // the amounts.
  list({mail(5, false, "<en_US>Odd</en_US>", {{2, 3, 424242, 0}, {99, 4, 0, 0}, {-1, 2, 0, 0}, {6, 8, 0, 0}})});
  eng_.runFrames(1, 0.1f);
  // Capturing has to start before the press, because the reward cells are built and the unknown
  // code is logged while the view opens.
  engine::LogCapture log;
  ASSERT_TRUE(press(items()->child(0), ""));
  engine::GameObject* rewards = detail()->Find(lobbymode::MailRewardsContentPath);
  ASSERT_EQ(rewards->childCount(), 4);
  std::vector<std::string> amounts;
  for (int i = 0; i < rewards->childCount(); ++i) amounts.push_back(text(rewards->child(i), "grade_bg/num/Label"));
  EXPECT_EQ(amounts, (std::vector<std::string>{"x3", "x4", "x2", "x8"}));
  EXPECT_TRUE(log.contains("424242"));
  // Rewards that cannot be looked up do not hold back the claim of the unread mail.
  EXPECT_EQ(lobbyRequests_.mailClaims, std::vector<int32_t>{5});
}

// The lobby is left with its box open and the answer comes a frame later. Its listener must be off
// the manager's event by then, or the call would reach a lobby that no longer exists.
TEST_F(MailTest, AMailAnswerAfterLeavingReachesNothing) {
  enter();
  openMailbox();
  leave();
  eng_.runFrames(1, 0.1f);
  list({mail(1, false, "<en_US>Late</en_US>")});
  EXPECT_EQ(mailbox(), nullptr) << "released with the lobby";
}

}  // namespace
}  // namespace lobbytest
