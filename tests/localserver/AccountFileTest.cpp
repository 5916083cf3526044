/*
 * Checks that an account saved by localserver::AccountFile comes back with its values, and how
 * seeded, broken, badly encoded and absent files are treated. Loading happens in the constructor,
 * so each test writes or saves to one path and then opens a new AccountFile on it. A file that
 * cannot be taken as an account makes writable() false, and Save() then refuses. The fixture gives
 * each test a folder of its own and removes it afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "localserver/Account.h"

namespace {

namespace fs = std::filesystem;

class AccountFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder, so tests run side by side do not share an account
    // file.
    dir_ = fs::temp_directory_path() /
           ("account_file_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    path_ = (dir_ / "account.json").string();
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The stream is a temporary, so the text is flushed and the file closed by the end of the
  // statement, before an AccountFile opens it. Earlier content is replaced.
  void write(const std::string& text) { std::ofstream(path_) << text; }
  std::string read() const {
    std::ifstream in(path_);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  fs::path dir_;
  std::string path_;
};

TEST_F(AccountFileTest, SavedAccountIsReadByFieldNameAndLoadsBack) {
  {
    localserver::AccountFile file(path_);
    file.account.gold = 1234;
    file.account.nickname = "Runner";
    file.account.stageRewardInfos = {{2, 1, 1}};
    file.account.equips = {{8, 2004, 1, 3, 5}};
    // worn holds equipment indexes by part: slot 5 names index 8, the piece above whose part is 5.
    file.account.worn = {0, 0, 0, 0, 0, 8};
    ASSERT_TRUE(file.Save());
  }
  auto text = nlohmann::json::parse(read());
  EXPECT_EQ(text["gold"], 1234);
  EXPECT_EQ(text["nickname"], "Runner");
  EXPECT_EQ(text["stageRewardInfos"][0]["stage"], 2);
  // A save leaves no .tmp file beside the account.
  EXPECT_FALSE(fs::exists(path_ + ".tmp"));

  localserver::AccountFile again(path_);
  EXPECT_EQ(again.account.gold, 1234);
  EXPECT_EQ(again.account.nickname, "Runner");
  ASSERT_EQ(again.account.stageRewardInfos.size(), 1u);
  EXPECT_EQ(again.account.stageRewardInfos[0], (StageRewardInfo{2, 1, 1}));
  ASSERT_EQ(again.account.equips.size(), 1u);
  EXPECT_EQ(again.account.equips[0].part, 5);
  EXPECT_EQ(again.account.equips[0].level, 3);
  EXPECT_EQ(again.account.worn[5], 8);
}

TEST_F(AccountFileTest, SeededFileKeepsDefaultsForFieldsItLeavesOut) {
  write(R"({"gem": 70, "unlockStage": 4})");
  localserver::AccountFile file(path_);
  EXPECT_TRUE(file.writable());
  EXPECT_EQ(file.account.gem, 70);
  EXPECT_EQ(file.account.unlockStage, 4);
  // Compared with a default Account and not with a number, so the check still holds if the default
  // changes.
  EXPECT_EQ(file.account.energyMax, localserver::Account{}.energyMax);
}

// A file that is not an account is never written over: the server plays a fresh account
// in memory and the file keeps what it had.
TEST_F(AccountFileTest, UnreadableFileIsLeftAsItIs) {
  // Broken syntax, a wrong top-level type, wrong value types, lists of the wrong length and
  // records lacking fields are refused alike. Reward infos and equipment need their fields, while
  // mails and quests may leave some out, as LobbyProgressLoadsBackByFieldName shows.
  const char* cases[] = {"not json at all",
                         R"([1, 2, 3])",
                         R"({"gold": "lots"})",
                         R"({"stageRewardInfos": [{"stage": 1}]})",
                         R"({"worn": [1, 2]})",
                         R"({"equips": [{"index": 1, "itemcode": 5}]})",
                         R"({"mails": [{"mailId": "x"}]})",
                         R"({"materials": [[1, 2]]})",
                         R"({"challenges": [{"stage": "two"}]})"};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    write(text);
    localserver::AccountFile file(path_);
    EXPECT_FALSE(file.writable());
    EXPECT_EQ(file.account.gold, 0);
    // The account is changed so that a save would have something new to write; the file must still
    // hold the old text.
    file.account.gold = 5;
    EXPECT_FALSE(file.Save());
    EXPECT_EQ(read(), text);
  }
}

TEST_F(AccountFileTest, LobbyProgressLoadsBackByFieldName) {
  {
    localserver::AccountFile file(path_);
    auto& a = file.account;
    a.materials[1][4] = 6;
    a.challenges = {{3, 1, true, 1234}};
    a.quests = {{4, 2, true}};
    a.mails = {{9, "t", "x", 10, 20, true, {{2, 1, 10001, 3}}}};
    a.products = {{5, 1, 2}};
    a.loginCount = 4;
    a.dailyBoxesOpened = {20};
    ASSERT_TRUE(file.Save());
  }
  auto text = nlohmann::json::parse(read());
  EXPECT_EQ(text["mails"][0]["rewards"][0]["itemcode"], 10001);
  EXPECT_EQ(text["challenges"][0]["coolUntil"], 1234);

  // Replaces the saved file with sparse records. The fields left out take their defaults: the
  // reward becomes {0, 5, 0, 0}, the mail is unread and the quest's value is 0.
  write(R"({"mails": [{"mailId": 3, "rewards": [{"type": 0, "count": 5}]}], "quests": [{"qId": 2}]})");
  localserver::AccountFile seeded(path_);
  ASSERT_TRUE(seeded.writable());
  ASSERT_EQ(seeded.account.mails.size(), 1u);
  EXPECT_EQ(seeded.account.mails[0].rewards, (std::vector<Reward>{{0, 5, 0, 0}}));
  EXPECT_FALSE(seeded.account.mails[0].isRead);
  ASSERT_EQ(seeded.account.quests.size(), 1u);
  EXPECT_EQ(seeded.account.quests[0].value, 0);

  {
    // This file object starts from the sparse text above, so the save also shows that a seeded
    // file can be written over.
    localserver::AccountFile file(path_);
    file.account.materials[1][4] = 6;
    file.account.challenges = {{3, 1, true, 1234}};
    ASSERT_TRUE(file.Save());
  }
  localserver::AccountFile again(path_);
  EXPECT_EQ(again.account.materials[1][4], 6);
  ASSERT_EQ(again.account.challenges.size(), 1u);
  EXPECT_TRUE(again.account.challenges[0].completed);
  EXPECT_EQ(again.account.challenges[0].coolUntil, 1234);
}

// Text that is not UTF-8 (seeded by hand, say) still saves, with replacement characters.
TEST_F(AccountFileTest, TextThatIsNotUtf8StillSaves) {
  localserver::AccountFile file(path_);
  // C3 opens a two-byte sequence that never gets its second byte. It is saved as U+FFFD, which is
  // EF BF BD in UTF-8, and the rest of the name is kept.
  file.account.nickname = "Bad\xC3";
  file.account.gold = 42;
  ASSERT_TRUE(file.Save());
  localserver::AccountFile again(path_);
  EXPECT_TRUE(again.writable());
  EXPECT_EQ(again.account.gold, 42);
  EXPECT_EQ(again.account.nickname, "Bad\xEF\xBF\xBD");
}

TEST_F(AccountFileTest, MissingFileStartsFreshAndIsCreatedOnSave) {
  localserver::AccountFile file(path_);
  // An absent file is no error, unlike an unreadable one: the fresh account at level 1 may be
  // saved.
  EXPECT_TRUE(file.writable());
  EXPECT_EQ(file.account.level, 1);
  ASSERT_TRUE(file.Save());
  EXPECT_TRUE(fs::exists(path_));
}

}  // namespace
