#pragma once
// The answer hooks installed over the small world of PlayerStateFixture.h, with item rows for
// every part's scroll and material, and recording stage screens.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "PlayerStateFixture.h"
#include "core/AnswerHooks.h"
#include "core/IStageScreens.h"
#include "net/MainThreadExecutor.h"
#include "net/PacketHooks.h"

namespace answer_fixture {

using T = SOTable::ItemInfo::eType;
using P = SOTable::ItemInfo::eParts;

// Scrolls 501..506 and materials 601..606 in part order; item 900 names no slot.
constexpr int32_t kScrollIds[] = {501, 502, 503, 504, 505, 506};
constexpr int32_t kMaterialIds[] = {601, 602, 603, 604, 605, 606};
constexpr int32_t kNoSlot = 900;

// One inventory entry as (id, grade, level, index, count).
using Entry = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t>;

class AnswerHooksTest : public fixture::PlayerStateTest {
 public:
  AnswerHooksTest() {
    const P parts[] = {P::Weapon, P::Necklace, P::Gloves, P::Armor, P::Pants, P::Shoes};
    std::vector<SOTable::ItemInfo> rows = {fixture::itemRow(fixture::kWeapon, T::Equip, P::Weapon),
                                           fixture::itemRow(fixture::kArmor, T::Equip, P::Armor),
                                           fixture::itemRow(kNoSlot, T::Equip, P::Default)};
    for (int i = 0; i < 6; ++i) {
      rows.push_back(fixture::itemRow(kScrollIds[i], T::Design, parts[i]));
      rows.push_back(fixture::itemRow(kMaterialIds[i], T::Material, parts[i]));
    }
    data_->items.setItems(std::move(rows));
    InstallAnswerHooks(hooks_, manager(), requests_);
  }

  std::vector<Entry> inventory() {
    std::vector<Entry> out;
    for (const auto& e : player().Inventory)
      out.emplace_back(e->id, static_cast<int32_t>(e->grade), e->level, e->index, e->count);
    return out;
  }

  template <class M>
  void receive(M message) {
    auto m = std::make_shared<M>(std::move(message));
    hooks_.RunSocketThread(nullptr, m);
    hooks_.RunMainThread(m);
  }

  // As the handler does it: the socket-thread hook, then the step posted behind whatever the
  // hook posted, run when the queue drains.
  template <class M>
  void receiveQueued(M message) {
    auto m = std::make_shared<M>(std::move(message));
    hooks_.RunSocketThread(nullptr, m);
    MainThreadExecutor(eng_.mainThread).ExecuteOnMainThread([this, m] { hooks_.RunMainThread(m); });
    eng_.mainThread.Drain();
  }

  // Runs frames of a quarter second.
  void seconds(float s) { eng_.runFrames(static_cast<int>(s * 4.0f + 0.5f), 0.25f); }

  PacketHooks hooks_;
};

struct RecordingScreens : IStageScreens {
  std::vector<std::string> calls;
  void OnStageClearRewardOneParam(const S_ClearStage& m) override {
    calls.push_back("clear " + std::to_string(m.rewards.size()));
  }
  void OnStageFailRewardOneParam(const S_FailStage& m) override {
    calls.push_back("fail " + std::to_string(m.rewards.size()));
  }
  void OnChallengeRewardOneParam(const S_ClearChallenge& m) override {
    calls.push_back("challenge " + std::to_string(m.stage) + " " + std::to_string(m.rewards.size()));
  }
  void ApplyRevival(const S_DoRevival& m) override {
    calls.push_back("revive " + std::string(m.CanRevival ? "granted" : "refused") + " " +
                    std::to_string(m.remainRevival));
  }
  void ViewInsufficient(const S_DoRevival& m) override {
    std::string text = "short";
    for (const auto& r : m.rewards) text += " " + std::to_string(r.type) + ":" + std::to_string(r.count);
    calls.push_back(text);
  }
  void RevivalUnexpected(const S_DoRevival& m) override { calls.push_back("unexpected " + std::to_string(m.code)); }
};

}  // namespace answer_fixture
