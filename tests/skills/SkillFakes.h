#pragma once
// The stage as skills see it for tests: the real registry adapter over a UnitManager, with
// skill rows, options, passives and DNA held here instead of the tables and progression.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actors/Actor.h"
#include "core/tables/SpriteSheet.h"
#include "core/tables/skills.h"
#include "skills/compiledskills.h"
#include "stage/StageSkills.h"
#include "stage/UnitManager.h"

namespace skilltest {

class TestSkills : public StageSkills {
 public:
  explicit TestSkills(UnitManager& units, engine::Scene* scene = nullptr)
      : StageSkills({.units = &units, .scene = scene}) {}

  std::map<int32_t, SOTable::SkillInfo> rows;
  std::map<int32_t, OptionValues> options;
  std::map<int32_t, float> passives;
  std::map<std::string, std::shared_ptr<compiledskills>> scripts;
  float bulletSpeed = 0.0f;
  float bulletSize = 0.0f;

  const SOTable::SkillInfo* skillRow(int32_t id) const override {
    auto it = rows.find(id);
    return it == rows.end() ? nullptr : &it->second;
  }
  compiledskills* script(const std::string& name) override {
    auto it = scripts.find(name);
    return it == scripts.end() ? nullptr : it->second.get();
  }
  std::optional<OptionValues> optionValue(int32_t id) const override {
    auto it = options.find(id);
    return it == options.end() ? std::nullopt : std::optional<OptionValues>(it->second);
  }
  float passiveValue(int32_t id) const override {
    auto it = passives.find(id);
    return it == passives.end() ? 0.0f : it->second;
  }
  struct Sound {
    std::string name;
    engine::Vector3 at;
    float pitch;
  };
  std::vector<Sound> sounds;
  std::map<std::string, SpriteInfo> weapons;

  void PlayOneShot(const std::string& name, engine::Vector3 at, float pitch) override {
    sounds.push_back({name, at, pitch});
  }
  const SpriteInfo* weaponSprite(const std::string& name) const override {
    auto it = weapons.find(name);
    return it == weapons.end() ? nullptr : &it->second;
  }
  float dnaBulletSpeed() const override { return bulletSpeed; }
  float dnaBulletSize() const override { return bulletSize; }

  // A row whose level columns hold `levels` entries: entry k of a column is base + k.
  SOTable::SkillInfo& addRow(int32_t id, int levels) {
    SOTable::SkillInfo& r = rows[id];
    r.id = id;
    r.skillType = SOTable::SkillInfo::eType::Active;
    for (int k = 0; k < levels; ++k) {
      float f = static_cast<float>(k);
      r.cooltime.push_back(1.0f);
      r.atkvalue.push_back(1.0f + f);
      r.bulletspd.push_back(10.0f + f);
      r.impactsize.push_back(2.0f + f);
      r.knockback.push_back(0.5f + f);
      r.lifetime.push_back(3.0f + f);
      r.rotationAngle.push_back(30 + 10 * k);
      r.scriptfilename.push_back("script_" + std::to_string(id) + "_" + std::to_string(k + 1));
    }
    return r;
  }
};

// The player's kind of actor: its skills read the stat getters.
struct TestHero : Actor {
  TestHero() : Actor(Kind::Player) { team = Team::TEAM_A; }
  float attackValue = 10.0f;
  float getAttk() const override { return attackValue; }
};

}  // namespace skilltest
