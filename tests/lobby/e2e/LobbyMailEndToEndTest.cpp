// The mailbox over the network client against a localserver process: the mail button's list,
// an unread mail opened and claimed once, the list answer that follows the claim, and the
// granted gems after the reward popup closes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayouts.h"
#include "engine/ui/UiSystem.h"
#include "lobby/lobbymode.h"
#include "tests/e2e/LobbyClient.h"
#include "tests/lobby/e2e/LobbyServerFixture.h"

namespace {

// One unread mail of 77 gems with an English and a Korean block.
constexpr const char* kSeed = R"({
  "nickname": "Tester", "isNewUser": -1, "level": 4, "gold": 1000, "gem": 500, "energy": 30,
  "attendanceDay": 999999,
  "mails": [{"mailId": 5, "title": "t", "text": "<en_US>Hello\nWorld</en_US><ko_KR>안녕\n세계</ko_KR>",
             "sendTime": 1767225600, "rewards": [{"type": 0, "count": 77}]}]})";

class LobbyMailEndToEnd : public LobbyServerFixture {
 protected:
  const char* seed() const override { return kSeed; }
  // The live items of the open mailbox.
  std::vector<engine::GameObject*> items() {
    std::vector<engine::GameObject*> out;
    engine::GameObject* box = client->gm->uiroot->Find("popup_mail");
    engine::GameObject* list = box ? box->Find(lobbymode::MailContentPath) : nullptr;
    for (int i = 0; list && i < list->childCount(); ++i)
      if (!list->child(i)->isDestroyed()) out.push_back(list->child(i));
    return out;
  }
};

TEST_F(LobbyMailEndToEnd, AnUnreadMailIsClaimedOnceOnOpeningAndItsGemsArrive) {
  gamemanager& gm = *client->gm;
  gm.LocalSettings.Language = ELanguage::EN;
  gm.setmode(gamemanager::GameMode::LobbyMode);
  ASSERT_NE(lobby, nullptr);
  ASSERT_TRUE(frameUntil([&] { return lobby->Mails.size() == 1 && gm.playerinfo->Level() == 4; }));
  EXPECT_TRUE(lobby->bCanClaimMailRewards);

  ASSERT_TRUE(press(lobby->pageObj[2].get(), "contents/mail/img_mail_outline"));
  ASSERT_TRUE(frameUntil([&] { return requestCount("C_MailList") == 2 && items().size() == 1; }));
  EXPECT_EQ(text(items()[0], "title/Label"), "Hello");
  EXPECT_TRUE(items()[0]->Find("mail_icon/enclosed")->activeSelf());

  ASSERT_TRUE(press(items()[0], ""));
  engine::GameObject* view = gm.uiroot->Find("popup_mail_detail_view");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(text(view, lobbymode::MailContentPath), "World");
  // The claim's rewards open the reward popup; the list that follows shows the mail read.
  ASSERT_TRUE(frameUntil([&] {
    return gm.uiroot->Find("popup_reward") != nullptr && !lobby->Mails.empty() && lobby->Mails[0].isRead;
  }));
  EXPECT_EQ(requestCount("C_GetMailReward"), 1);
  EXPECT_FALSE(lobby->bCanClaimMailRewards);
  ASSERT_TRUE(frameUntil([&] { return items().size() == 1 && items()[0]->Find("mail_icon/open")->activeSelf(); }));

  ASSERT_TRUE(press(gm.uiroot->Find("popup_reward"), ""));
  ASSERT_TRUE(frameUntil([&] { return gm.playerinfo->Gem == 577; }));

  // A read mail opens without a second claim.
  ASSERT_TRUE(press(view, lobbymode::MailCloseButtonPath));
  ASSERT_TRUE(press(items()[0], ""));
  const int lists = requestCount("C_MailList");
  ASSERT_TRUE(press(lobby->pageObj[2].get(), "contents/mail/img_mail_outline"));
  ASSERT_TRUE(frameUntil([&] { return requestCount("C_MailList") == lists + 1; }));
  EXPECT_EQ(requestCount("C_GetMailReward"), 1);
}

}  // namespace
