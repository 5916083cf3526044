// Merges, mail and the shop: what each takes and gives, and every refusal leaving the account
// as it was.
#include <map>

#include "localserver/RuleTables.h"
#include "tests/localserver/RulesFixture.h"

namespace {

using namespace localserver_test;
using localserver::MailEntry;
using localserver::OwnedEquip;

// The tests call the fixture's rules object with a request, then read the fixture's account
// directly, so a wrong change to the account shows up even where the answer looks right.
class ItemRulesTest : public RulesFixture {};

// Keeps the list's own order, so comparing the result checks which pieces are left and also that
// removing some has not shuffled the rest.
std::vector<int32_t> indices(const std::vector<OwnedEquip>& equips) {
  std::vector<int32_t> out;
  for (const auto& e : equips) out.push_back(e.index);
  return out;
}

// Runs one table of merges, each row on a freshly seeded account. The type picks the variant: 0 is
// MSS, 1 MS, 2 MSA, 3 MAA and 4 MA, where M is the main piece, S another owned piece and A one
// material from the stack.
TEST_F(ItemRulesTest, MergeUsesUpWhatItsVariantNamesAndRaisesTheMainPiece) {
  struct Case {
    const char* name;
    // In index1 and index2 a 0 stands for a material from the stack and -1 for a slot the variant
    // does not use. Owned pieces are numbered from 1, so neither value can be mistaken for a
    // piece.
    int32_t type, main, index1, index2;
    int32_t code;
    // Compared only in rows with code 1. In refused rows it just records the grade the piece
    // already has, or -1 where the main piece is not owned, and the snapshot does the checking.
    int32_t gradeAfter;  // of the main piece
    std::vector<int32_t> left;
    // Starts from the seeded 2 and drops by one for each A the merge uses: MA and MSA leave 1, MAA
    // leaves 0.
    int32_t necklaceStackAfter;
  } cases[] = {
      {"MS", 1, 1, 2, -1, 1, 3, {1, 3, 4, 5, 6, 7, 8, 9}, 2},
      {"MSS", 0, 1, 2, 3, 1, 3, {1, 4, 5, 6, 7, 8, 9}, 2},
      {"MS of another item", 1, 1, 4, -1, 2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 2},
      {"MS of another grade", 1, 1, 5, -1, 2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 2},
      {"MS of a worn piece", 1, 1, 6, -1, 2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 2},
      {"MS of the main piece itself", 1, 1, 1, -1, 2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 2},
      {"MSS naming one piece twice", 0, 1, 2, 2, 2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 2},
      {"MS of a piece not owned", 1, 1, 77, -1, 2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 2},
      {"MA below Epic has no stack", 4, 1, 0, -1, 2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 2},
      {"MA of an Epic piece", 4, 7, 0, -1, 1, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 1},
      {"MAA of an Epic piece", 3, 7, 0, 0, 1, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 0},
      {"MSA, the piece in the second slot", 2, 7, 0, 8, 1, 4, {1, 2, 3, 4, 5, 6, 7, 9}, 1},
      {"MSA, the piece in the first slot", 2, 7, 8, 0, 1, 4, {1, 2, 3, 4, 5, 6, 7, 9}, 1},
      {"MSA without a piece", 2, 7, 0, 0, 2, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 2},
      {"top grade", 4, 9, 0, -1, 2, RuleNumbers::MaxGrade, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 2},
      {"unknown variant", 9, 1, 2, -1, 2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 2},
      {"negative variant", -1, 1, 2, -1, 2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 2},
      {"main piece not owned", 1, 99, 2, -1, 2, -1, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    // Pieces 1 to 3 match in code and grade. Piece 4 differs from them in code alone, 5 in grade
    // and 6 in being worn, so each refusal has a single cause. Pieces 7 and 8 are an Epic pair for
    // the material variants, and 9 already has the last grade. Piece 1 has level 5 so that a level
    // lost in a merge would be noticed.
    account.equips = {{1, 10001, 2, 5, 0}, {2, 10001, 2, 1, 0}, {3, 10001, 2, 1, 0},
                      {4, 10002, 2, 1, 0}, {5, 10001, 1, 1, 0}, {6, 10001, 2, 1, 0},
                      {7, 20001, 3, 1, 1}, {8, 20001, 3, 1, 1}, {9, 20001, RuleNumbers::MaxGrade, 1, 1}};
    // The array is indexed by slot and holds piece indices, with 0 for an empty slot. Piece 6 sits
    // in slot 0, the slot of its code 10001.
    account.worn = {6, 0, 0, 0, 0, 0};
    // The first index is the material's tier, starting at Epic, and the second is the slot, so
    // [0][1] is Epic for slot 1. That is the slot of the 20001 pieces, the ones the material rows
    // merge.
    account.materials[0][1] = 2;  // Epic necklace material
    // Taken after the seeding and before the call, so a refused merge is compared with the exact
    // account it was given, including fields no other line here looks at.
    nlohmann::json before = snapshot();
    C_UpgradeOneEquip request;
    request.type = c.type;
    request.mainindex = c.main;
    request.index1 = c.index1;
    request.index2 = c.index2;
    S_UpgradeOneEquip answer = rules.UpgradeOneEquip(request);
    EXPECT_EQ(answer.code, c.code);
    EXPECT_EQ(indices(account.equips), c.left);
    EXPECT_EQ(account.materials[0][1], c.necklaceStackAfter);
    if (c.code == 1) {
      const OwnedEquip& main = *std::find_if(account.equips.begin(), account.equips.end(),
                                             [&](auto& e) { return e.index == c.main; });
      EXPECT_EQ(main.grade, c.gradeAfter);
      EXPECT_EQ(main.level, c.main == 1 ? 5 : 1);  // a merge keeps the level
      // The reward shows the main piece at its new grade. It is not an extra piece: the index
      // check above would fail if one had been added.
      EXPECT_EQ(answer.rewards, (std::vector<Reward>{item(main.itemcode, c.gradeAfter)}));
    } else {
      // A refusal has to do three things at once: give no reward, leave a reason in why(), and
      // change nothing in the account.
      EXPECT_TRUE(answer.rewards.empty());
      EXPECT_FALSE(rules.why().empty());
      EXPECT_EQ(snapshot(), before);
    }
  }
}

// Pieces 1 and 2 join into 1, and 3 is left without a partner. Pieces 4 and 5 join into 5, because
// 5 is worn, although 4 comes first in the list. Pieces 6 and 7 would be a pair too, but they are
// Epic already and stay apart.
TEST_F(ItemRulesTest, MergeAllJoinsPairsBelowEpicKeepingTheWornPiece) {
  account.equips = {{1, 10001, 0, 1, 0}, {2, 10001, 0, 1, 0}, {3, 10001, 0, 1, 0}, {4, 20001, 1, 1, 1},
                    {5, 20001, 1, 3, 1}, {6, 40001, 3, 1, 3}, {7, 40001, 3, 1, 3}};
  account.worn = {0, 5, 0, 0, 0, 0};
  S_UpgradeAllEquip answer = rules.UpgradeAllEquip();
  EXPECT_EQ(answer.code, 1);
  // One reward for each pair joined, showing the raised piece at its new grade: 0 to 1 for the
  // first pair, 1 to 2 for the second.
  EXPECT_EQ(answer.rewards, (std::vector<Reward>{item(10001, 1), item(20001, 2)}));
  EXPECT_EQ(indices(account.equips), (std::vector<int32_t>{1, 3, 5, 6, 7}));
  EXPECT_EQ(account.equips[0].grade, 1);
  EXPECT_EQ(account.equips[1].grade, 0);
  EXPECT_EQ(account.equips[2].grade, 2);
  // The slot still names piece 5. Had the merge kept piece 4 instead, the slot would point to a
  // piece that no longer exists.
  EXPECT_EQ(account.worn[1], 5);

  // After the first call no pair remains: pieces 1 and 3 now differ in grade, 5 is alone, and 6
  // and 7 are Epic. Having nothing to join is answered with code 2, as a refusal is.
  S_UpgradeAllEquip nothing = rules.UpgradeAllEquip();
  EXPECT_EQ(nothing.code, 2);
  EXPECT_TRUE(nothing.rewards.empty());
}

// One mail for each state that matters: open without an end, claimed, expired, and open with an
// end still ahead. A delete time of 0 means the mail does not expire. The expired mail holds an
// amount of gold found in no other mail, so paying it by mistake would be easy to see.
std::vector<MailEntry> box() {
  return {
      {1, "a", "gold", Start - 100, 0, false, {gold(100)}},
      {2, "b", "claimed", Start - 100, 0, true, {gems(5)}},
      {3, "c", "expired", Start - 100, Start - 1, false, {gold(999)}},
      {4, "d", "scrolls", Start - 100, Start + 86400, false, {item(103, 0, 2)}},
  };
}

class MailRulesTest : public RulesFixture {
 protected:
  // Runs after the fixture's own constructor, so this box replaces whatever mails that one left in
  // the account.
  MailRulesTest() { account.mails = box(); }
};

// Mail 3 is left out, which is why the third entry is mail 4. A claimed mail stays in the list and
// is marked as read.
TEST_F(MailRulesTest, ListShowsEveryMailNotExpired) {
  S_MailList list = rules.MailList();
  ASSERT_EQ(list.mails.size(), 3u);
  EXPECT_EQ(list.mails[0].mailId, 1);
  EXPECT_FALSE(list.mails[0].isRead);
  EXPECT_EQ(list.mails[0].rewards, (std::vector<Reward>{gold(100)}));
  EXPECT_TRUE(list.mails[1].isRead);
  EXPECT_EQ(list.mails[2].mailId, 4);
  EXPECT_EQ(list.mails[2].deleteTime, Start + 86400);
}

TEST_F(MailRulesTest, ClaimPaysAMailOnceAndMinusOneClaimsAll) {
  struct Case {
    const char* name;
    int32_t mailId;
    // False means no answer at all, as for a mail that is expired or not in the box. A mail
    // already claimed is still answered, with no rewards.
    bool answered;
    std::vector<Reward> rewards;
    // The scrolls are read from scrolls[2], the slot that item code 103 pays into.
    int32_t goldAfter, glovesScrollsAfter;
  } cases[] = {
      {"an unclaimed mail", 1, true, {gold(100)}, 100, 0},
      {"a claimed mail", 2, true, {}, 0, 0},
      {"an expired mail", 3, false, {}, 0, 0},
      {"a mail not in the box", 99, false, {}, 0, 0},
      {"every unclaimed mail", -1, true, {gold(100), item(103, 0, 2)}, 100, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one account, so what a row changes is put back by hand. Without this, the
    // mail claimed by the first row would already be read when the last row claims them all.
    account.mails = box();
    account.gold = 0;
    account.scrolls = {};
    C_GetMailReward request;
    request.mailId = c.mailId;
    auto answer = rules.GetMailReward(request);
    ASSERT_EQ(answer.has_value(), c.answered);
    if (answer) {
      // The answer echoes the id that was asked for, so a claim of all mails comes back with -1
      // and not with the id of some mail.
      EXPECT_EQ(answer->mailId, c.mailId);
      EXPECT_TRUE(answer->isRead);
      EXPECT_EQ(answer->rewards, c.rewards);
    }
    EXPECT_EQ(account.gold, c.goldAfter);
    EXPECT_EQ(account.scrolls[2], c.glovesScrollsAfter);
    // Claims the same mail a second time. The second answer is empty and the gold stays at 100, so
    // a repeated request cannot pay twice.
    if (c.mailId == 1) {
      EXPECT_TRUE(account.mails[0].isRead);
      EXPECT_TRUE(rules.GetMailReward(request)->rewards.empty());
      EXPECT_EQ(account.gold, 100);
    }
  }
}

// A seeded reward the server cannot give is logged and skipped; the rest of the mail is paid.
TEST_F(MailRulesTest, RewardsTheServerCannotGiveAreSkipped) {
  // The four numbers of a reward are its type, amount, item code and grade. The seven bad rewards
  // come before the good ones, so a payout that stopped at the first bad one would give nothing
  // and fail the test.
  account.mails = {{5,
                    "",
                    "",
                    0,
                    0,
                    false,
                    {{6, 10, 0, 0},      // trophies only come from quests
                     {2, 1, 5, 0},       // an item code with no slot
                     {2, 1, 10001, 40},  // a grade past the last
                     {2, 1, 201, 0},     // a material below Epic
                     {3, 1, 7, 0},       // no such key
                     {42, 1, 0, 0},      // no such reward type
                     {1, -5, 0, 0},      // a negative amount
                     gems(7),
                     item(204, 6, 3),  // three Legend armor materials
                     {3, 2, 2, 0},     // two platinum keys
                     item(50001, 4)}}};
  C_GetMailReward request;
  request.mailId = 5;
  auto answer = rules.GetMailReward(request);
  ASSERT_TRUE(answer);
  // The answer lists what was really paid, in the mail's order, and not what the mail promised.
  EXPECT_EQ(answer->rewards, (std::vector<Reward>{gems(7), item(204, 6, 3), {3, 2, 2, 0}, item(50001, 4)}));
  EXPECT_EQ(account.gem, 7);
  EXPECT_EQ(account.materials[1][3], 3);
  EXPECT_EQ(account.platinumkey, 2);
  ASSERT_EQ(account.equips.size(), 1u);
  // The slot follows from the item code: 50001 / 10000 - 1 = 4.
  EXPECT_EQ(account.equips[0].part, 4);
  // The first piece of an empty account gets index 1, which leaves 0 free to mean an empty slot
  // or, in a merge, the material stack.
  EXPECT_EQ(account.equips[0].index, 1);
}

// Each row seeds money and earlier purchases, buys once and checks both the answer and the
// account. The rows cover the free, ad, gem and gold prices, the daily and lifetime stocks, and a
// store product, which is refused here.
TEST_F(ItemRulesTest, PurchasesPayTheirPriceWithinTheStock) {
  struct Case {
    const char* name;
    int32_t product;
    // boughtToday counts against a daily stock and boughtEver against a lifetime one. With a stock
    // of three ads a day, 2 bought leaves one and 3 leaves none.
    int32_t gold, gem, boughtToday, boughtEver;
    bool nextDay;
    // 1 is a completed purchase, 2 a refusal, and 101 too little money. With 101 the rewards hold
    // the missing amount and nothing is paid out: a price of 50 gems against 40 owned gives
    // gems(10).
    int32_t denyCode;
    std::vector<Reward> rewards;
    int32_t goldAfter, gemAfter, premiumAfter;
    bool soldoutAfter;
  } cases[] = {
      {"free daily", 1, 0, 0, 0, 0, false, 1, {gold(500)}, 500, 0, 0, true},
      {"free daily again the same day", 1, 0, 0, 1, 1, false, 2, {}, 0, 0, 0, true},
      {"free daily on the next day", 1, 0, 0, 1, 1, true, 1, {gold(500)}, 500, 0, 0, true},
      {"ad", 2, 0, 0, 0, 0, false, 1, {gems(20)}, 0, 20, 0, false},
      {"last ad of the day", 2, 0, 0, 2, 2, false, 1, {gems(20)}, 0, 20, 0, true},
      {"ad past the stock", 2, 0, 0, 3, 3, false, 2, {}, 0, 0, 0, true},
      {"gems", 3, 0, 60, 0, 0, false, 1, {gold(5000)}, 5000, 10, 0, false},
      {"short of gems", 3, 0, 40, 0, 0, false, 101, {gems(10)}, 0, 40, 0, false},
      {"gold", 6, 10000, 0, 0, 0, false, 1, {gems(300), {3, 2, 1, 0}}, 0, 300, 2, true},
      {"short of gold", 6, 9000, 0, 0, 0, false, 101, {gold(1000)}, 9000, 0, 0, false},
      {"past the lifetime stock", 6, 50000, 0, 0, 1, true, 2, {}, 50000, 0, 0, true},
      {"a store product", 7, 0, 0, 0, 0, false, 2, {}, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    account.gold = c.gold;
    account.gem = c.gem;
    // Dates the seeded counts as today's or yesterday's. Yesterday's daily count no longer blocks
    // the free product, while a lifetime count still does, as the row past the lifetime stock
    // shows.
    account.purchaseDay = now / 86400 - (c.nextDay ? 1 : 0);
    // Rows with no earlier purchase leave the list empty, so they also cover a product the account
    // has no entry for yet.
    if (c.boughtEver > 0) account.products = {{c.product, c.boughtToday, c.boughtEver}};
    C_BuyProduct request;
    request.pdcode = c.product;
    request.pdtoken = "-1";
    auto answer = rules.BuyProduct(request);
    // A refused purchase is answered too, with the reason in denyCode. An unknown product is the
    // one case here that gets no answer.
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->pdkey, c.product);
    EXPECT_EQ(answer->denyCode, c.denyCode);
    EXPECT_EQ(answer->rewards, c.rewards);
    EXPECT_EQ(account.gold, c.goldAfter);
    EXPECT_EQ(account.gem, c.gemAfter);
    EXPECT_EQ(account.premiumkey, c.premiumAfter);
    // The answer's totals must match the account after the purchase, whether it was paid or
    // refused.
    EXPECT_EQ(answer->gold, account.gold);
    EXPECT_EQ(answer->gem, account.gem);
    EXPECT_EQ(answer->premiumkey, account.premiumkey);
    // The answer carries the state of the one product asked for, not the whole shop.
    ASSERT_EQ(answer->products.size(), 1u);
    EXPECT_EQ(answer->products[0].keyId, c.product);
    EXPECT_EQ(answer->products[0].soldout, c.soldoutAfter);
  }
  C_BuyProduct unknown;
  unknown.pdcode = 99;
  EXPECT_FALSE(rules.BuyProduct(unknown));
  EXPECT_FALSE(rules.why().empty());
}

// All chests share one count of openings, which decides both the next piece and the Epic. The
// piece is the count before the opening, modulo eight: opening 1 gives the first piece, opening 9
// the first again, opening 10 the second and opening 11 the third.
TEST_F(ItemRulesTest, ChestsGivePiecesInTurnWithAnEpicEveryTenth) {
  // Exactly the price of nine common chests at 150 and one premium at 600. The ad chest costs no
  // gems, so the account must end at 0.
  account.gem = 9 * 150 + 600;
  account.equips = {{40, 10001, 0, 1, 0}};
  C_BuyProduct ad, common, premium;
  ad.pdcode = 4;
  common.pdcode = 5;
  premium.pdcode = 9;
  auto answer = rules.BuyProduct(ad);  // the common chest, for an ad, once a day
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->rewards, (std::vector<Reward>{item(10001, 0)}));
  EXPECT_TRUE(answer->products[0].soldout);
  // completeepic counts the openings left until the next Epic: 9 after the first opening, and 10
  // again right after the Epic.
  EXPECT_EQ(answer->completeepic, RuleNumbers::ChestEpicEvery - 1);
  ASSERT_EQ(account.equips.size(), 2u);
  EXPECT_EQ(account.equips[1].index, 41);  // above every index owned
  // The refused opening must not move the count, or the pieces checked below would all be one
  // place further on.
  EXPECT_EQ(rules.BuyProduct(ad)->denyCode, 2);

  // Openings 2 to 9, which bring the count to nine, so that the next one is the tenth.
  std::vector<Reward> given;
  for (int i = 0; i < 8; ++i) {
    answer = rules.BuyProduct(common);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->denyCode, 1);
    given.insert(given.end(), answer->rewards.begin(), answer->rewards.end());
  }
  ASSERT_EQ(given.size(), 8u);
  EXPECT_EQ(given[0], item(20001, 0));
  EXPECT_EQ(given[7], item(10001, 0));  // the pieces start over after eight
  // The tenth opening is Epic whatever the chest; a premium chest's others are Rare.
  answer = rules.BuyProduct(common);
  EXPECT_EQ(answer->rewards, (std::vector<Reward>{item(20001, RuleNumbers::EpicGrade)}));
  EXPECT_EQ(answer->completeepic, RuleNumbers::ChestEpicEvery);
  answer = rules.BuyProduct(premium);
  EXPECT_EQ(answer->rewards, (std::vector<Reward>{item(30001, 2)}));
  // The one seeded piece plus eleven openings: one by ad, nine common and one premium.
  EXPECT_EQ(account.equips.size(), 12u);
  EXPECT_EQ(account.gem, 0);
}

// The premium chest's free chest is one a week, from Monday (UTC) to Monday, as the lobby's
// premium chest counts it down; the common chest's is one a day.
TEST_F(ItemRulesTest, ThePremiumChestsFreeChestComesBackEachMonday) {
  const int64_t day = now / 86400;
  // Counts back to the latest Monday: on day 10 the remainder is 6, which gives day 4. Adding 7
  // before the second modulo keeps the result from going negative for a day before 4.
  const int64_t monday = day - ((day - 4) % 7 + 7) % 7;  // unix day 4 was a Monday
  struct Step {
    const char* name;
    int64_t day;  // from that Monday
    int32_t product;
    int32_t denyCode;
  } steps[] = {
      {"premium on Monday", 0, 8, 1},         {"premium again on Monday", 0, 8, 2},
      {"common on Monday", 0, 4, 1},          {"common on Tuesday", 1, 4, 1},
      {"premium on Sunday", 6, 8, 2},         {"premium on the next Monday", 7, 8, 1},
      {"premium again that Monday", 7, 8, 2},
  };
  // The steps build on each other on one account, so their order matters: each refusal depends on
  // the purchase made in an earlier step.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // One hour past midnight UTC, so a step falls clearly inside its day and not on the boundary.
    now = (monday + s.day) * 86400 + 3600;
    C_BuyProduct request;
    request.pdcode = s.product;
    auto answer = rules.BuyProduct(request);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->denyCode, s.denyCode);
    EXPECT_TRUE(answer->products[0].soldout);  // one a day, or one a week
  }
}

// The chest section pairs the chest products as they come: the common chest's ad and open
// products, then the premium chest's; each chest's odds come under the box code its popup asks
// for.
TEST_F(ItemRulesTest, ChestProductsComeInTheSectionsPairsWithTheirOdds) {
  S_InitializeDatas data = rules.InitialData();
  std::vector<std::pair<int32_t, int32_t>> chests;  // cost type, chest kind
  for (const auto& p : data.products)
    if (p.PdType == static_cast<int32_t>(EPDType::BOX)) {
      // Makes sure there is exactly one reward before its item code is read, since that code says
      // which kind of chest is sold.
      ASSERT_EQ(p.rewards.size(), 1u);
      chests.emplace_back(p.costType, p.rewards[0].itemcode);
    }
  const int32_t ad = static_cast<int32_t>(ECostType::AD), gem = static_cast<int32_t>(ECostType::GEM);
  EXPECT_EQ(chests, (std::vector<std::pair<int32_t, int32_t>>{{ad, 1}, {gem, 1}, {ad, 2}, {gem, 2}}));
  std::map<int32_t, int> odds;
  // Counts the odds entries under each box code. Three codes are expected although the products
  // above sell kinds 1 and 2 only, and each code lists the full set of pieces.
  for (const auto& info : rules.InitialData2().boxInfos) ++odds[info.boxcode];
  const int pieces = static_cast<int>(localserver::tables::ChestPieces.size());
  EXPECT_EQ(odds, (std::map<int32_t, int>{{1, pieces}, {2, pieces}, {3, pieces}}));
}

// The account never owns more pieces than one equipment list can carry.
TEST_F(ItemRulesTest, PiecesPastTheLimitAreNotGiven) {
  // Fills the account to one piece below the limit, with indices from 1 up, so that exactly one
  // more piece fits.
  for (size_t i = 0; i + 1 < RuleNumbers::MaxOwnedPieces; ++i)
    account.equips.push_back({static_cast<int32_t>(i + 1), 10001, 0, 1, 0});
  account.mails = {{1, "", "", 0, 0, false, {item(20001, 0, 2), gold(5)}},
                   {2, "", "", 0, 0, false, {item(20001, 0)}}};
  C_GetMailReward request;
  request.mailId = -1;
  auto answer = rules.GetMailReward(request);
  ASSERT_TRUE(answer);
  // The first mail's reward of two pieces does not fit and is dropped whole, not cut to one, but
  // the gold beside it is still paid. The single piece of the second mail then takes the last
  // place.
  EXPECT_EQ(answer->rewards, (std::vector<Reward>{gold(5), item(20001, 0)}));
  EXPECT_EQ(account.equips.size(), RuleNumbers::MaxOwnedPieces);
  account.gem = 1000;
  C_BuyProduct chest;
  chest.pdcode = 4;
  EXPECT_EQ(rules.BuyProduct(chest)->denyCode, 2);
  EXPECT_EQ(account.gem, 1000);
  // A chest refused because the account is full must not count as an opening, or the player would
  // lose a step towards the next Epic.
  EXPECT_EQ(account.chestsOpened, 0);
  // With the account holding as many pieces as it may, both answers must still write out with a
  // nonzero count.
  EXPECT_GT(rules.EquipList().Write().count, 0u);
  EXPECT_GT(rules.InitialData().Write().count, 0u);
}

}  // namespace
