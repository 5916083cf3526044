// Every shipped wave script played by the generator against the shipped character rows and
// the standard actor classes, each boss dying as it appears: the script reaches its clear
// once, every boss line brings its boss and every spawn finds a row and a class.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "core/tables/datamanager.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "tests/stage/WaveFakes.h"

namespace wavetest {
namespace {

std::filesystem::path shippedResources() {
  const char* source = std::getenv("GAME_SOURCE_DIR");
  return std::filesystem::path(source ? source : ".") / "resources";
}

TEST(ShippedWaves, EveryStageScriptPlaysToOneClearWithEveryMonsterAndBossMade) {
  engine::Resources resources{shippedResources()};
  datamanager data{resources, nullptr};
  {
    engine::LogCapture quiet;
    data.load();
  }
  std::set<std::string> names;
  for (const SOTable::StageInfo& row : data.stages.items()) {
    names.insert(row.WaveName);
    names.insert(row.disaster);
  }
  ASSERT_EQ(names.size(), 10u);

  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    WaveWorld w;
    w.classes = ActorClasses::standard();
    for (const SOTable::CharacterInfo& row : data.characters.items()) w.session.stage.rows[row.id] = row;
    w.ground.clips["gate_open"] = std::make_shared<engine::TransformClip>();
    Actor& player = w.addPlayerAndPet();

    engine::LogCapture log;
    engine::Random parse(1);
    WaveScript script = WaveScript::Load(resources, name, parse);
    ASSERT_TRUE(script.faults.empty());
    int bossLines = 0;
    for (const Wave& line : script.waves) {
      if (!line.isBoss()) continue;
      ++bossLines;
      // A boss line shuts the arena until its boss's death opens it, which only these classes
      // do: an elite there would hold the script for good.
      for (int32_t id : line.enemyIds) {
        const SOTable::CharacterInfo* row = data.characters.find(id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_TRUE(row->Pattern == "Boss" || row->Pattern == "SequenceBoss") << id << " is a " << row->Pattern;
      }
    }
    engine::Random draws(5);
    WaveGenerator gen(std::move(script), {w.units, w.classes, draws, w.camera, w.ground, w.session});
    int bosses = 0, clears = 0;
    std::set<int32_t> bossIds;
    gen.OnBoss = [&] {
      ++bosses;
      bossIds.insert(w.units.actors()[w.units.actors().size() - 1]._id);
    };
    gen.OnStageClear = [&] { ++clears; };

    size_t spawned = 0;
    for (int frame = 0; frame < 30 * 600 && !gen.isEnd; ++frame) {
      const float delta = 1.0f / 30.0f;
      player.process(delta);  // the walk's move and its schedule
      gen.process(delta);
      if (bosses > 0 && gen.arena().isLock && gen.arena().useBarricade) {
        w.units.AllBarricadeDead();
        gen.arena().isLock = false;  // the boss dies at once
      }
      spawned += w.units.actors().size() - 2;
      w.units.removeActorsAbove(2);  // the field is cleared every frame
    }
    EXPECT_TRUE(gen.isEnd);
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(bosses, bossLines);
    EXPECT_GT(spawned, 40u) << "the spawn lines brought their monsters";
    for (int32_t id : bossIds) EXPECT_NE(id, 0) << "a boss, not a wall";
    for (const char* fault : {"no character row", "No actor class", "makes no boss", "no ground clip"})
      EXPECT_EQ(log.count(fault), 0) << fault;
  }
}

}  // namespace
}  // namespace wavetest
