/*
 * Gives pickups a player, bonuses and a view from plain fields, and adds up or lists what they
 * hand out. Experience, coins and tokens accumulate in counters, and the meat heal rate can be
 * read and written back through the same field. Bomb callbacks are stored without being run, so a
 * test calls them itself. Actors and pickups are raw pointers that the test owns and must keep
 * alive.
 */
#pragma once
// The pickups' stage made of plain fields: the player, options, the purse and tokens, the
// meat values, and records of sounds, effects, bombs, sprites drawn, boxes drawn and windows
// opened. The view's corners hold a 20 by 20 square around the origin.

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "actors/PickupStage.h"
#include "actors/ingameobject.h"

namespace actortest {

using engine::Vector3;

class FakePickupStage : public IPickupStage {
 public:
  // Null stands for a stage without a player.
  Actor* hero = nullptr;
  float magnet = 0.0f;
  std::map<int32_t, OptionValues> options;
  std::array<int32_t, 3> exps{3, 5, 8};
  int32_t exp = 0, coins = 0, tokens = 0;
  float moneyRate = 0.0f, rate = 0.2f, healPercent = 0.0f, healBonus = 0.0f;
  std::vector<std::string> sounds, effects, sprites;
  std::vector<engine::Color> boxes;
  std::vector<std::function<void()>> bombs;
  std::vector<Actor*> actors;
  std::vector<ingameobject*> pickups;
  std::array<Vector3, 4> corners{Vector3(-10, 0, 10), Vector3(10, 0, 10), Vector3(10, 0, -10),
                                 Vector3(-10, 0, -10)};
  int windows = 0;
  ViewEdges edges;

  Actor* player() override { return hero; }
  float magnetBonus() const override { return magnet; }
  std::optional<OptionValues> optionValue(int32_t id) const override {
    auto it = options.find(id);
    // An empty result means the option is absent, which differs from an option whose values are
    // all 0.
    return it == options.end() ? std::nullopt : std::optional<OptionValues>(it->second);
  }
  int32_t boltExp(int index) const override {
    // Indexes outside 0 to 2 give 0 instead of reading past the array: with the defaults, index 1
    // gives 5 and index 3 gives 0.
    return index >= 0 && index < 3 ? exps[static_cast<size_t>(index)] : 0;
  }
  void addExp(int32_t e) override { exp += e; }
  void addCoins(int32_t c) override { coins += c; }
  float addMoneyRate() const override { return moneyRate; }
  void addSkillToken() override { ++tokens; }
  float meatHealRate() const override { return rate; }
  void setMeatHealRate(float r) override { rate = r; }
  float meatHealPercent() const override { return healPercent; }
  float meatHeal() const override { return healBonus; }
  void playSound(std::string_view name, Vector3) override { sounds.emplace_back(name); }
  void playEffect(std::string_view name, Vector3, float) override { effects.emplace_back(name); }
  void addOnBomb(std::function<void()> bomb) override { bombs.push_back(std::move(bomb)); }
  void forEachActorBackward(const std::function<void(Actor&)>& fn) override {
    // The index is tested and then lowered, so three actors are visited as 2, 1, 0 and an empty
    // list not at all. A callback may erase the actor it is given without disturbing those still
    // to come.
    for (size_t i = actors.size(); i-- > 0;) fn(*actors[i]);
  }
  void forEachPickup(const std::function<void(ingameobject&)>& fn) override {
    // The callback must not add or remove pickups, since that would invalidate the loop's
    // iterators.
    for (ingameobject* p : pickups) fn(*p);
  }
  Vector3 mainCameraPosition() const override { return {0, 10, -10}; }
  std::array<Vector3, 4> viewCorners() const override { return corners; }
  // Recomputed on each call, so changed corners take effect at once. The result is kept in a
  // member because the caller gets a reference, and a later call overwrites what an earlier
  // reference shows.
  const ViewEdges& viewEdges() override { return edges = ViewEdges::of(corners); }
  void drawSprite(std::string_view clip, Vector3, float) override { sprites.emplace_back(clip); }
  void drawItemBox(Vector3, engine::Color c) override { boxes.push_back(c); }
  void openSkillBox() override { ++windows; }
};

}  // namespace actortest
