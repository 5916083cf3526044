/*
 * Supplies the player with equipment, bonuses, input and camera values from fields, and keeps what
 * the player asks for. Effects are tracked by ticket from takeEffect to returnEffect, so a test
 * can use effectsOut to check that none is left behind. Revive and bomb callbacks are stored and
 * wait for the test to call them. The camera target is both read and written by the player, so a
 * value it sets comes back on the next read.
 */
#pragma once
// The player's stage made of plain fields: worn items and item rows, the stage bonuses,
// DNA values, the weapon sheet, the joystick, the camera target, and records of effects, sounds, revive
// hooks and bombs. The equipment refresh is a test's own function.

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "actors/Actor.h"
#include "actors/PlayerStage.h"
#include "engine/core/Scene.h"
#include "core/tables/SpriteSheet.h"
#include "core/tables/item.h"

namespace actortest {

class FakePlayerStage : public IPlayerStage {
 public:
  std::map<EParts, PlayerItem> worn;
  std::map<int32_t, SOTable::ItemInfo> items;
  std::map<std::string, SpriteInfo> weaponSprites;
  std::optional<StageBonus> bonus;
  PlayerDna dnaValues;
  std::function<void(bool, IEquipmentPlayer&)> refresh;
  std::map<int32_t, float> cooltimes;
  int32_t killCount = 0;
  engine::Vector2 axis;
  engine::Vector3 camera;
  float fog = -1.0f;
  std::vector<float> fogRings;         // radii asked for
  int indicators = 0;                  // facing arrows asked for
  // Serves the facing arrow as well as the rings, and the scene must outlive the objects the
  // player holds from it.
  engine::Scene* fogScene = nullptr;   // where rings are made; none: no ring
  int32_t revival = 0;
  std::function<void()> onRevive;
  std::vector<std::function<void()>> bombs;
  std::vector<Actor*> actors;  // what the bomb walks, last to first
  std::vector<std::string> sounds;
  struct Footstep {
    engine::Vector3 at;
    float yaw;
  };
  std::vector<Footstep> footsteps;
  std::map<EffectTicket, std::string> out;  // effects taken and not returned
  // Keeps the last value written for each option id. Being a map, it does not show how often an
  // option was set.
  std::map<int32_t, float> optionZeroed;
  int vibrations = 0;
  struct HpBar {
    float hp, cool;
    engine::Vector3 at;
  };
  // Empty while the bar is hidden, so a test can tell a hidden bar from one showing 0.
  std::optional<HpBar> bar;
  engine::Vector3 mainCamera{0, 60, -30};
  std::vector<std::vector<int32_t>> applied;  // skill ids per weapon binding

  SOTable::ItemInfo& addItem(int32_t id, std::vector<int32_t> values, std::vector<int32_t> values2) {
    // Calling this again for the same id replaces both value lists and keeps the row's other
    // fields. The reference stays valid while more items are added.
    SOTable::ItemInfo& r = items[id];
    r.id = id;
    r.values = std::move(values);
    r.values2 = std::move(values2);
    return r;
  }

  std::optional<PlayerItem> wornItem(EParts part) const override {
    auto it = worn.find(part);
    if (it == worn.end()) return std::nullopt;
    return it->second;
  }
  const SOTable::ItemInfo* itemRow(int32_t id) const override {
    auto it = items.find(id);
    // Points into the map, so the row has to stay there while the player uses it; wornItem, by
    // contrast, returns a copy.
    return it == items.end() ? nullptr : &it->second;
  }
  std::optional<StageBonus> stageBonus() const override { return bonus; }
  const SpriteInfo* weaponSprite(const std::string& name) const override {
    auto it = weaponSprites.find(name);
    return it == weaponSprites.end() ? nullptr : &it->second;
  }
  PlayerDna dna() const override { return dnaValues; }
  void refreshEquipment(bool reset, IEquipmentPlayer& player) override {
    // Without a test function the refresh does nothing, and the player keeps whatever equipment
    // state it had.
    if (refresh) refresh(reset, player);
  }
  // Each call adds one list, even an empty one, so the size of applied counts the bindings and its
  // order is the order of the calls.
  void applyWeaponSkills(IEquipmentPlayer&, const std::vector<int32_t>& ids) override { applied.push_back(ids); }
  void setOptionValue0(int32_t id, float value) override { optionZeroed[id] = value; }
  std::optional<float> passiveCooltime(int32_t id) const override {
    auto it = cooltimes.find(id);
    // No entry means there is no cool-down value at all, which the caller can tell apart from a
    // stored 0.
    if (it == cooltimes.end()) return std::nullopt;
    return it->second;
  }
  int32_t kills() const override { return killCount; }
  engine::Vector2 joystick() const override { return axis; }
  engine::GameObject* makeIndicator() override {
    // Counted before the scene is checked, so the request shows even when null is returned.
    // makeFogRing notes its radius first for the same reason.
    ++indicators;
    return fogScene ? fogScene->CreateObject("arrowIndicator") : nullptr;
  }
  float fogSize() const override { return fog; }
  engine::GameObject* makeFogRing(float radius) override {
    fogRings.push_back(radius);
    return fogScene ? fogScene->CreateObject("fog") : nullptr;
  }
  engine::Vector3 cameraTarget() const override { return camera; }
  void setCameraTarget(engine::Vector3 at) override { camera = at; }
  EffectTicket takeEffect(std::string_view name, engine::Vector3) override {
    // The ticket is raised before use, so the first one is 1 and 0 is not handed out. Tickets are
    // not reused after a return, which keeps two effects of the same name apart.
    out[++lastTicket_] = std::string(name);
    return lastTicket_;
  }
  void moveEffect(EffectTicket, engine::Vector3) override {}
  void footstep(engine::Vector3 at, float yaw) override { footsteps.push_back({at, yaw}); }
  void returnEffect(std::string_view name, EffectTicket ticket) override {
    auto it = out.find(ticket);
    // Both ticket and name must match. A return under the wrong name leaves the entry in out, so
    // the mix-up shows in effectsOut; an unknown ticket is ignored.
    if (it != out.end() && it->second == name) out.erase(it);
  }
  void showHpBar(float hpFill, float coolFill, engine::Vector3 at) override { bar = HpBar{hpFill, coolFill, at}; }
  void hideHpBar() override { bar.reset(); }
  engine::Vector3 mainCameraPosition() const override { return mainCamera; }
  void playSound(std::string_view name) override { sounds.emplace_back(name); }
  void vibrate() override { ++vibrations; }
  int32_t revivalType() const override { return revival; }
  // A new revive hook replaces the old one, while bomb hooks pile up in the order they were added.
  void setOnRevive(std::function<void()> revive) override { onRevive = std::move(revive); }
  void addOnBomb(std::function<void()> bomb) override { bombs.push_back(std::move(bomb)); }
  void forEachActorBackward(const std::function<void(Actor&)>& fn) override {
    // Counts down by index, so the size is read once and actors appended by the callback are not
    // visited.
    for (size_t i = actors.size(); i-- > 0;) fn(*actors[i]);
  }
  size_t effectsOut(const std::string& name) const {
    // Counts entries by name: after taking the same effect twice and returning one ticket, the
    // answer is 1.
    return static_cast<size_t>(std::count_if(out.begin(), out.end(), [&](const auto& e) { return e.second == name; }));
  }

 private:
  EffectTicket lastTicket_ = 0;
};

}  // namespace actortest
