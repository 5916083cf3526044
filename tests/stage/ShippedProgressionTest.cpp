// The progression over the shipped tables: the content's evolutions and worn items read
// cleanly through the progression's checked indices.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/tables/datamanager.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "stage/EquipmentOptions.h"
#include "tests/stage/ProgressionFakes.h"

namespace {

// Without GAME_SOURCE_DIR the path is relative, so the test must then run from the directory that
// holds resources.
std::filesystem::path shippedResources() {
  const char* source = std::getenv("GAME_SOURCE_DIR");
  return std::filesystem::path(source ? source : ".") / "resources";
}

struct ShippedProgressionTest : ::testing::Test {
  void SetUp() override {
    // Holds the log lines of the load until SetUp ends; problems with the tables are judged by
    // loadProblems instead.
    engine::LogCapture quiet;
    data.load();
    ASSERT_TRUE(data.loadProblems().empty());
  }
  // Each call gives a fresh progression with empty slots over the same loaded tables and the same
  // fakes.
  IngamePlayerInfo make() {
    return IngamePlayerInfo({data.battleexpTable, data.skills, data.items}, random, state, actors, hud);
  }

  engine::Resources resources{shippedResources()};
  // Built from resources, so it must stay declared after it.
  datamanager data{resources, nullptr};
  ScriptedRandom random;
  FakePlayerState state;
  FakeActors actors;
  FakeHud hud;
};

TEST_F(ShippedProgressionTest, EveryWornItemAtEveryGradeReadsWithoutASkippedEntry) {
  for (const auto& [id, row] : data.items.GetItemInfoAll()) {
    if (row->Type != SOTable::ItemInfo::eType::Equip) continue;
    for (int32_t grade = 0; grade <= kHighestItemGrade; ++grade) {
      SCOPED_TRACE("item " + std::to_string(id) + " grade " + std::to_string(grade));
      // Every int draw gives 0, so a run is repeatable however many draws an item's options need.
      random.repeatInt = 0;
      IngamePlayerInfo info = make();
      FakeEquipmentPlayer player;
      state.worn.clear();
      const int part = static_cast<int>(row->parts) - 1;  // the table's Weapon .. Shoes are 1 .. 6
      state.worn[part] = WornItem{id, grade};
      // The fake answers level 0 for skills it does not hold, so the weapon's base skill is
      // entered at level 1 as if the player had it.
      if (part == kWeaponPart) player.levels[row->baseSkill] = 1;
      EquipMentRefresh(true, info, player);
      // The progression is new for each item and grade, so a message already written for an
      // earlier item cannot hide one here.
      EXPECT_EQ(info.onceLog().written(), 0);
      // A weapon may set no skill at all; if it does, the last call is the one that counts.
      if (part == kWeaponPart && !player.weapon.empty()) {
        EXPECT_GE(player.weapon.back().level, 1);
      }
    }
  }
}

TEST_F(ShippedProgressionTest, EvolutionsOpenFirstInABoxAndReplaceWhatTheyGrewFrom) {
  random.repeatInt = 0;
  IngamePlayerInfo info = make();
  // 105 and 104 stand at level five, the level an evolution's base needs; 101 and 103 are there to
  // show what stays and what moves.
  info.equipSkills[0] = equipmentskill{101, 2};
  info.equipSkills[1] = equipmentskill{105, 5};
  info.equipSkills[2] = equipmentskill{104, 5};
  info.equipSkills[3] = equipmentskill{103, 1};
  const std::vector<int32_t> box = info.getSkills(3);
  ASSERT_FALSE(box.empty());
  const int32_t evolution = box[0];
  const SOTable::SkillInfo* row = data.skills.GetSkillInfo(evolution);
  ASSERT_NE(row, nullptr);
  ASSERT_GE(row->Combine.size(), 2u);
  EXPECT_EQ(row->Combine[0], 105);

  info.EquipSkill(evolution);
  for (int32_t gone : row->ignoreSkill) EXPECT_EQ(info.getEquipmentSkill(gone), 0) << gone;
  // The slots go from 101, 105, 104, 103 to 101, empty, empty, 103; the evolution takes slot 1 and
  // 103 closes up from slot 3 to slot 2.
  EXPECT_EQ(info.equipSkills[1]->id, evolution);
  EXPECT_EQ(info.equipSkills[2]->id, 103);  // moved down into the emptied slot
  EXPECT_FALSE(info.isVisibleSkill({0, 0, 0}, 104));
}

}  // namespace
