// The local server's rules for what is owned and bought: merges, mail and the shop.
#include <algorithm>
#include <climits>

#include "localserver/RuleTables.h"
#include "localserver/Rules.h"

namespace localserver {

using N = RuleNumbers;

namespace {

Reward pieceReward(const OwnedEquip& piece) {
  return {static_cast<int32_t>(RewardType::ITEM), 1, piece.itemcode, piece.grade};
}

}  // namespace

// The material stack a merge of `main` takes from: its slot at its grade tier; none below Epic.
int32_t* Rules::materialStack(const OwnedEquip& main) {
  if (main.part < 0 || main.part >= 6) return nullptr;
  int tier = main.grade >= N::MythicGrade   ? 2
             : main.grade >= N::LegendGrade ? 1
             : main.grade >= N::EpicGrade   ? 0
                                            : -1;
  if (tier < 0) return nullptr;
  return &account_.materials[static_cast<size_t>(tier)][static_cast<size_t>(main.part)];
}

// One merge: `pieces` (server indices) and `stackCount` materials from the stack are used up
// and the main piece goes up one grade. Checks everything before it changes anything.
bool Rules::mergeOnce(OwnedEquip& main, const std::vector<int32_t>& pieces, int32_t stackCount) {
  if (main.part < 0 || main.part >= 6) return fail("a merge of a piece that names no slot");
  if (main.grade < 0 || main.grade >= N::MaxGrade) return fail("a merge of a piece at the top grade");
  auto worn = [&](int32_t index) {
    return std::find(account_.worn.begin(), account_.worn.end(), index) != account_.worn.end();
  };
  for (size_t i = 0; i < pieces.size(); ++i) {
    const OwnedEquip* piece = equip(pieces[i]);
    if (!piece || piece->index == main.index || std::count(pieces.begin(), pieces.end(), pieces[i]) > 1)
      return fail("a merge material " + std::to_string(pieces[i]) + " that is not another owned piece");
    if (piece->itemcode != main.itemcode || piece->grade != main.grade)
      return fail("a merge material of another item or grade");
    if (worn(piece->index)) return fail("a worn piece as a merge material");
  }
  int32_t* stack = stackCount > 0 ? materialStack(main) : nullptr;
  if (stackCount > 0 && (!stack || *stack < stackCount))
    return fail("a merge without the material stack it names");
  int32_t mainIndex = main.index;
  if (stack) *stack -= stackCount;
  std::erase_if(account_.equips, [&](const OwnedEquip& p) {
    return std::find(pieces.begin(), pieces.end(), p.index) != pieces.end();
  });
  ++equip(mainIndex)->grade;
  progress(tables::MergeEquipment, 1);
  return true;
}

// A merge names its main piece and what fills its slots: S a piece (a positive index), A a
// material stack (0). MSA takes its piece from whichever slot holds one. Refused: code 2.
S_UpgradeOneEquip Rules::UpgradeOneEquip(const C_UpgradeOneEquip& request) {
  S_UpgradeOneEquip answer;
  answer.code = 2;
  std::vector<int32_t> pieces;
  int32_t stack = 0;
  switch (static_cast<UpgradeType>(request.type)) {
    case UpgradeType::MSS: pieces = {request.index1, request.index2}; break;
    case UpgradeType::MS: pieces = {request.index1}; break;
    case UpgradeType::MSA:
      pieces = {std::max(request.index1, request.index2)};
      stack = 1;
      break;
    case UpgradeType::MAA: stack = 2; break;
    case UpgradeType::MA: stack = 1; break;
    default: why_ = "a merge of unknown variant " + std::to_string(request.type); return answer;
  }
  OwnedEquip* main = equip(request.mainindex);
  if (!main) {
    why_ = "a merge of a piece " + std::to_string(request.mainindex) + " the account does not own";
    return answer;
  }
  if (!mergeOnce(*main, pieces, stack)) return answer;
  answer.code = 1;
  answer.rewards = {pieceReward(*equip(request.mainindex))};
  return answer;
}

// Merge-all: pairs of identical unworn pieces below Epic, the worn one kept as the main piece
// when there is one, until no pair is left. Nothing to merge: code 2.
S_UpgradeAllEquip Rules::UpgradeAllEquip() {
  S_UpgradeAllEquip answer;
  answer.code = 2;
  auto worn = [&](int32_t index) {
    return std::find(account_.worn.begin(), account_.worn.end(), index) != account_.worn.end();
  };
  for (bool merged = true; merged;) {
    merged = false;
    for (const OwnedEquip& main : account_.equips) {
      if (main.grade >= N::EpicGrade || main.part < 0 || main.part >= 6) continue;
      auto other = std::find_if(account_.equips.begin(), account_.equips.end(), [&](const OwnedEquip& p) {
        return p.index != main.index && p.itemcode == main.itemcode && p.grade == main.grade &&
               !worn(p.index) && (worn(main.index) || p.index > main.index);
      });
      if (other == account_.equips.end()) continue;
      int32_t mainIndex = main.index;
      if (mergeOnce(*equip(mainIndex), {other->index}, 0)) {
        answer.rewards.push_back(pieceReward(*equip(mainIndex)));
        merged = true;
        break;  // the list changed
      }
    }
  }
  if (!answer.rewards.empty()) answer.code = 1;
  return answer;
}

// The mail list: every mail not expired, claimed ones included.
S_MailList Rules::MailList() const {
  S_MailList answer;
  int64_t now = now_();
  for (const MailEntry& mail : account_.mails) {
    if (mail.deleteTime > 0 && mail.deleteTime <= now) continue;
    answer.mails.push_back({mail.mailId, mail.title, mail.text, mail.sendTime, mail.deleteTime, mail.isRead,
                            mail.isRead, mail.rewards});
  }
  return answer;
}

// A claim pays the mail's rewards once; a claimed mail is answered with no rewards; mail -1
// claims every unclaimed one. An unknown or expired mail is ignored.
std::optional<S_GetMailReward> Rules::GetMailReward(const C_GetMailReward& request) {
  int64_t now = now_();
  S_GetMailReward answer;
  answer.mailId = request.mailId;
  bool found = false;
  for (MailEntry& mail : account_.mails) {
    if (mail.deleteTime > 0 && mail.deleteTime <= now) continue;
    if (request.mailId != -1 && mail.mailId != request.mailId) continue;
    found = true;
    if (mail.isRead) continue;
    mail.isRead = true;
    for (const Reward& r : give(mail.rewards)) answer.rewards.push_back(r);
  }
  if (!found && request.mailId != -1)
    return refuse("a claim of mail " + std::to_string(request.mailId) + ", which the box does not hold");
  answer.isRead = answer.isGet = true;
  return answer;
}

S_InitializeDatas::Product Rules::product(const tables::ProductDef& def) const {
  S_InitializeDatas::Product p;
  p.keyId = def.keyId;
  p.PdType = static_cast<int32_t>(def.type);
  p.marketPdId = def.marketPdId;
  p.costType = static_cast<int32_t>(def.cost);
  p.costValue = static_cast<float>(def.price);
  p.rewards = def.rewards;
  p.discount = def.discount;
  p.value = def.value;
  for (const ProductCount& c : account_.products) {
    if (c.keyId != def.keyId) continue;
    p.soldout = (def.dailyStock > 0 && c.today >= def.dailyStock) ||
                (def.weeklyStock > 0 && c.thisWeek >= def.weeklyStock) ||
                (def.lifetimeStock > 0 && c.ever >= def.lifetimeStock);
  }
  return p;
}

// A purchase: FREE at once, AD on the client's word, GOLD and GEM for their price, each within
// the product's stock. Short of the price: 101 with the shortfall; sold out or a store product
// (None), or chests without room for their pieces: code 2. Both refusals carry the unchanged
// state. An unknown product is ignored.
std::optional<S_BuyProduct> Rules::BuyProduct(const C_BuyProduct& request) {
  const tables::ProductDef* def = tables::productDef(request.pdcode);
  if (!def)
    return refuse("a purchase of product " + std::to_string(request.pdcode) + ", which the shop lacks");
  newDayCounts();
  S_BuyProduct answer;
  answer.pdkey = def->keyId;
  answer.denyCode = 2;
  bool soldout = product(*def).soldout;
  int32_t* balance = def->cost == ECostType::GOLD  ? &account_.gold
                     : def->cost == ECostType::GEM ? &account_.gem
                                                   : nullptr;
  bool payable = def->cost == ECostType::FREE || def->cost == ECostType::AD || balance;
  size_t pieces = 0;
  for (const Reward& r : def->rewards)
    if (static_cast<RewardType>(r.type) == RewardType::BOX)
      pieces += static_cast<size_t>(std::max(r.count, 0));
  bool room = account_.equips.size() + pieces <= N::MaxOwnedPieces;
  if (soldout || !payable || !room) {
    why_ = soldout ? "sold out" : !payable ? "a store product" : "no room for the chest's pieces";
  } else if (balance && *balance < def->price) {
    answer.denyCode = 101;
    answer.rewards = {def->cost == ECostType::GOLD ? tables::gold(def->price - *balance)
                                                   : tables::gems(def->price - *balance)};
  } else {
    if (balance) *balance -= def->price;
    auto count = std::find_if(account_.products.begin(), account_.products.end(),
                              [&](const ProductCount& c) { return c.keyId == def->keyId; });
    if (count == account_.products.end())
      count = account_.products.insert(count, ProductCount{def->keyId, 0, 0});
    count->today = std::min(count->today, INT32_MAX - 1) + 1;
    count->ever = std::min(count->ever, INT32_MAX - 1) + 1;
    count->thisWeek = std::min(count->thisWeek, INT32_MAX - 1) + 1;
    if (def->type == EPDType::DAILY) progress(tables::BuyDailyDeal, 1);
    answer.denyCode = 1;
    answer.rewards = give(def->rewards);
  }
  S_InitializeDatas::Product now = product(*def);
  answer.products.push_back({now.keyId, now.PdType, now.marketPdId, now.costType, now.costValue, now.rewards,
                             now.discount, now.value, now.soldout});
  answer.completeepic = N::ChestEpicEvery - account_.chestsOpened % N::ChestEpicEvery;
  answer.completeSepic = N::ChestSepicEvery - account_.chestsOpened % N::ChestSepicEvery;
  answer.gold = account_.gold;
  answer.gem = account_.gem;
  answer.commonkey = account_.commonkey;
  answer.premiumkey = account_.premiumkey;
  answer.platinumkey = account_.platinumkey;
  return answer;
}

}  // namespace localserver
