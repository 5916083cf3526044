// One wave line: every shape a script can hold, the draw table's weights and its forward
// probe, and the lines that are refused with a reason instead of being half-read.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "stage/Wave.h"
#include "stage/WaveScript.h"

namespace {

using Type = Wave::Type;

// Hands out the given slot draws in turn, then repeats the last one.
class ScriptedRandom final : public engine::IRandom {
 public:
  explicit ScriptedRandom(std::vector<int> draws) : draws_(std::move(draws)) {}
  int Range(int a, int b) override {
    int v = draws_.empty() ? a : draws_[std::min(next_, draws_.size() - 1)];
    ++next_;
    ++calls;
    return v < a ? a : (v >= b ? b - 1 : v);
  }
  float Range(float a, float) override { return a; }
  float Value() override { return 0.0f; }
  size_t Index(size_t) override { return 0; }
  void Seed(uint64_t) override {}
  int calls = 0;

 private:
  std::vector<int> draws_;
  std::size_t next_ = 0;
};

std::optional<Wave> parse(const std::string& line, engine::IRandom& random, std::string& why) {
  std::vector<std::string> tokens = WaveScript::tokensOf(line);
  return Wave::FromTokens(tokens, random, why);
}

// How many slots of the draw table hold each value (-1 for empty).
std::map<int32_t, int> slotCounts(const Wave& w) {
  std::map<int32_t, int> counts;
  for (int32_t id : w.enemyRate) ++counts[id];
  return counts;
}

struct Shape {
  std::string line;
  Type type = Type::NORMAL;
  float start = 0, end = 0, interval = 0;
  int32_t count = 1;
  std::vector<int32_t> ids = {};
  std::map<int32_t, int> slots = {{-1, 100}};
  int32_t width = 10, height = 20;
  std::string map = "";
  engine::Vector3 position = {};
  bool fixedPoint = false;
  std::string prefab = "", clip = "";
  float rate = 1.0f;
};

TEST(WaveLine, EveryShapeReadsAsTheFormatSays) {
  const std::vector<Shape> shapes = {
      {.line = "10,40,2,2,2001,2002,70,30",
       .start = 10,
       .end = 40,
       .interval = 2,
       .ids = {2001, 2002},
       .slots = {{2001, 70}, {2002, 30}}},
      // One id fills the table whatever its weight says; the token after it is the count.
      {.line = "10,40,2,1,2001,0,5",
       .start = 10,
       .end = 40,
       .interval = 2,
       .count = 5,
       .ids = {2001},
       .slots = {{2001, 100}}},
      {.line = "10,40,2,2,2001,2002,50,30,3,0,5,4",
       .start = 10,
       .end = 40,
       .interval = 2,
       .count = 3,
       .ids = {2001, 2002},
       .slots = {{2001, 50}, {2002, 30}, {-1, 20}},
       .position = {0, 5, 4},
       .fixedPoint = true},
      {.line = "120,FIRSTBOSS,1,3001,100",
       .type = Type::FIRSTBOSS,
       .start = 120,
       .end = 120,
       .ids = {3001},
       .slots = {{3001, 100}}},
      {.line = "120,FIRSTBOSS,1,3001,100,14",
       .type = Type::FIRSTBOSS,
       .start = 120,
       .end = 120,
       .ids = {3001},
       .slots = {{3001, 100}},
       .width = 14,
       .height = 14},
      // A boss line's optional parts in order: size, count, fixed point.
      {.line = "90,THIRDBOSS,2,3001,3002,60,40,12,2,1.5,-3,6",
       .type = Type::THIRDBOSS,
       .start = 90,
       .end = 90,
       .count = 2,
       .ids = {3001, 3002},
       .slots = {{3001, 60}, {3002, 40}},
       .width = 12,
       .height = 12,
       .position = {1.5f, -3, 6},
       .fixedPoint = true},
      {.line = "80,SECONDBOSS,1,3002,100",
       .type = Type::SECONDBOSS,
       .start = 80,
       .end = 80,
       .ids = {3002},
       .slots = {{3002, 100}}},
      {.line = "60,70,PlayAnimation,gate,open",
       .type = Type::PLAYANYMATION,
       .start = 60,
       .end = 70,
       .prefab = "gate",
       .clip = "open"},
      {.line = "60,PLAYANYMATION,PlayAnimation,gate,open",
       .type = Type::PLAYANYMATION,
       .start = 60,
       .end = 60,
       .prefab = "gate",
       .clip = "open"},
      {.line = "30,MOVETO,0,40", .type = Type::MOVETO, .start = 30, .end = 30, .position = {0, 0, 40}},
      {.line = "30,MOVETO,0,40,2",
       .type = Type::MOVETO,
       .start = 30,
       .end = 30,
       .position = {0, 0, 40},
       .rate = 2},
      {.line = "5,NORMAL,1,1,2001,100",
       .start = 5,
       .end = 5,
       .interval = 1,
       .ids = {2001},
       .slots = {{2001, 100}}},
      {.line = "0,USEBOMB;clear", .type = Type::USEBOMB},
      {.line = "45,USEMAGNET", .type = Type::USEMAGNET, .start = 45, .end = 45},
      {.line = "50,MONSTER_WAVE", .type = Type::MONSTER_WAVE, .start = 50, .end = 50},
      {.line = "55,DDIYONG", .type = Type::DDIYONG, .start = 55, .end = 55},
      {.line = "20,ADDONMAP,map_top", .type = Type::ADDONMAP, .start = 20, .end = 20, .map = "map_top"},
      {.line = "25,WARPMAP,map_two", .type = Type::WARPMAP, .start = 25, .end = 25, .map = "map_two"},
      // Brackets cut like commas; blanks around numbers are read, "1,250"-style groups never
      // arise because commas cut first.
      {.line = "10, 40 ,2,(2,2001,2002),(70,30)",
       .start = 10,
       .end = 40,
       .interval = 2,
       .ids = {2001, 2002},
       .slots = {{2001, 70}, {2002, 30}}},
      // Text after a leading ";" is read as the line.
      {.line = ";45,USEMAGNET", .type = Type::USEMAGNET, .start = 45, .end = 45},
      // No ids: the table stays empty and the next token is the count.
      {.line = "10,20,1,0,4", .start = 10, .end = 20, .interval = 1, .count = 4},
      // The largest step a line may ask for.
      {.line = "10,20,1,0,1000", .start = 10, .end = 20, .interval = 1, .count = 1000},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.line);
    engine::Random random(7);
    std::string why;
    std::optional<Wave> w = parse(s.line, random, why);
    ASSERT_TRUE(w.has_value()) << why;
    EXPECT_EQ(w->type, s.type);
    EXPECT_FLOAT_EQ(w->startTime, s.start);
    EXPECT_FLOAT_EQ(w->endTime, s.end);
    EXPECT_FLOAT_EQ(w->waveTime, s.interval);
    EXPECT_EQ(w->waveCount, s.count);
    EXPECT_EQ(w->enemyIds, s.ids);
    EXPECT_EQ(slotCounts(*w), s.slots);
    EXPECT_EQ(w->mapfilename, s.map);
    EXPECT_FLOAT_EQ(w->position.x, s.position.x);
    EXPECT_FLOAT_EQ(w->position.y, s.position.y);
    EXPECT_FLOAT_EQ(w->position.z, s.position.z);
    EXPECT_EQ(w->isPositionUse, s.fixedPoint);
    EXPECT_EQ(w->prefabName, s.prefab);
    EXPECT_EQ(w->clipName, s.clip);
    EXPECT_FLOAT_EQ(w->rate, s.rate);
    if (w->isBoss()) {
      EXPECT_EQ(w->width, s.width);
      EXPECT_EQ(w->height, s.height);
    }
  }
}

TEST(WaveLine, WeightsAreSlotsOutOfAHundredAndLaterCopiesFallOffAFullTable) {
  struct Case {
    std::string line;
    std::map<int32_t, int> slots;
  };
  const std::vector<Case> cases = {
      {"0,10,1,2,2001,2002,50,30", {{2001, 50}, {2002, 30}, {-1, 20}}},  // below: the rest spawns nothing
      {"0,10,1,2,2001,2002,70,30", {{2001, 70}, {2002, 30}}},            // at
      {"0,10,1,2,2001,2002,80,50", {{2001, 80}, {2002, 20}}},            // above: the later id loses
      {"0,10,1,3,2001,2002,2003,0,100,5", {{2002, 100}}},                // a zero weight puts nothing
      {"0,10,1,2,2001,2002,-5,10", {{2002, 10}, {-1, 90}}},              // nor does a negative one
      {"0,10,1,2,2001,2002,2000000000,9", {{2001, 100}}},                // a huge weight costs nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    engine::Random random(11);
    std::string why;
    std::optional<Wave> w = parse(c.line, random, why);
    ASSERT_TRUE(w.has_value()) << why;
    EXPECT_EQ(slotCounts(*w), c.slots);
  }
}

TEST(WaveLine, EachCopyGoesToADrawnSlotAndTheSameSeedGivesTheSameTable) {
  // Every draw lands on slot 98: the copies go 98, 99, then wrap to 0, 1, ...
  ScriptedRandom at98({98});
  std::string why;
  std::optional<Wave> w = parse("0,10,1,2,2001,2002,3,2", at98, why);
  ASSERT_TRUE(w.has_value()) << why;
  EXPECT_EQ(at98.calls, 5);
  EXPECT_EQ(w->enemyRate[98], 2001);
  EXPECT_EQ(w->enemyRate[99], 2001);
  EXPECT_EQ(w->enemyRate[0], 2001);
  EXPECT_EQ(w->enemyRate[1], 2002);
  EXPECT_EQ(w->enemyRate[2], 2002);
  EXPECT_EQ(w->enemyRate[3], -1);
  EXPECT_EQ(w->enemyRate[97], -1);

  engine::Random a(5), b(5);
  std::optional<Wave> first = parse("0,10,1,3,2001,2002,2003,20,30,10", a, why);
  std::optional<Wave> second = parse("0,10,1,3,2001,2002,2003,20,30,10", b, why);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->enemyRate, second->enemyRate);
  // Drawn, not packed from slot 0.
  std::array<int32_t, Wave::kRateSlots> packed;
  packed.fill(-1);
  for (int i = 0; i < 60; ++i) packed[static_cast<std::size_t>(i)] = i < 20 ? 2001 : (i < 50 ? 2002 : 2003);
  EXPECT_NE(first->enemyRate, packed);
}

TEST(WaveLine, InsertProbesForwardWrapsAndDropsOnAFullTable) {
  Wave w;
  w.insertEnemyRate(99, 1);
  w.insertEnemyRate(99, 2);  // 99 taken: wraps to 0
  w.insertEnemyRate(99, 3);  // then 1
  w.insertEnemyRate(50, 4);
  EXPECT_EQ(w.enemyRate[99], 1);
  EXPECT_EQ(w.enemyRate[0], 2);
  EXPECT_EQ(w.enemyRate[1], 3);
  EXPECT_EQ(w.enemyRate[50], 4);
  w.insertEnemyRate(-3, 5);  // a slot outside the table starts at 0, never out of range
  w.insertEnemyRate(250, 6);
  EXPECT_EQ(w.enemyRate[2], 5);
  EXPECT_EQ(w.enemyRate[3], 6);

  Wave full;
  for (int i = 0; i < Wave::kRateSlots; ++i) full.insertEnemyRate(0, 7);
  std::array<int32_t, Wave::kRateSlots> before = full.enemyRate;
  full.insertEnemyRate(42, 8);
  EXPECT_EQ(full.enemyRate, before);
}

TEST(WaveLine, MalformedLinesAreRefusedWithAReason) {
  struct Case {
    std::string line;
    std::string reason;  // a fragment of what the refusal says
  };
  const std::vector<Case> cases = {
      {"abc,USEBOMB", "start time \"abc\""},
      {"5", "nothing else"},
      {"5,BOMB", "\"BOMB\" is neither"},
      {"5,usebomb", "\"usebomb\" is neither"},
      {"5,USEBOMB ", "\"USEBOMB \" is neither"},  // names are exact: a blank before a comment counts
      {"5,ADDONMAP", "missing ground file name"},
      {"5,WARPMAP", "missing ground file name"},
      {"5,MOVETO,1", "missing walk target z"},
      {"5,MOVETO,1,north", "walk target z \"north\""},
      {"5,MOVETO,1,2,fast", "walk speed factor \"fast\""},
      {"5,10,PlayAnimation,gate", "missing clip name"},
      {"5,PLAYANYMATION,gate,open", "needs \"PlayAnimation\""},
      {"5,10", "missing spawn interval"},
      {"5,10,soon,1,2001,100", "spawn interval \"soon\""},
      {"5,10,2", "missing monster count"},
      {"5,10,2,-1,2001", "negative"},
      {"5,10,2,99999999999,2001", "monster count \"99999999999\" is not an integer"},
      {"5,10,2,3,2001,2002", "names 3 monsters but has only 2"},
      {"5,10,2,2000000000,2001", "names 2000000000 monsters"},
      {"5,10,2,2,2001,2002,50", "missing monster weight"},
      {"5,10,2,2,2001,x,50,50", "monster id \"x\""},
      {"5,10,2,2,2001,2002,50,5.5", "monster weight \"5.5\""},
      {"5,10,2,1,2001,100,many", "monsters per step \"many\""},
      // An instant line ignores the actor cap: its count alone would bound the step.
      {"5,NORMAL,1,1,2001,100,2000000000", "monsters per step 2000000000 is above 1000"},
      {"5,10,2,1,2001,100,1001", "monsters per step 1001 is above 1000"},
      {"5,10,2,1,2001,100,3,1,2", "missing spawn spread"},
      {"5,10,2,1,2001,100,3,1,z,2", "spawn point z \"z\""},
      {"5,FIRSTBOSS", "missing monster count"},
      {"5,FIRSTBOSS,1,3001,100,0", "arena size 0 is outside"},
      {"5,FIRSTBOSS,1,3001,100,-4", "arena size -4 is outside"},
      {"5,FIRSTBOSS,1,3001,100,100000", "arena size 100000 is outside"},
      {"5,FIRSTBOSS,1,3001,100,wide", "arena size \"wide\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    engine::Random random(3);
    std::string why;
    EXPECT_FALSE(parse(c.line, random, why).has_value());
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
}

TEST(WaveLine, TypeNamesRoundTrip) {
  for (int v = 0; v <= static_cast<int>(Type::DDIYONG); ++v) {
    Type type = static_cast<Type>(v);
    SCOPED_TRACE(Wave::typeName(type));
    EXPECT_EQ(Wave::typeOf(Wave::typeName(type)), type);
  }
  EXPECT_FALSE(Wave::typeOf("PlayAnimation").has_value());
}

}  // namespace
