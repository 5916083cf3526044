/*
 * Compiles lines of skill script text and compares the resulting command records, the reported
 * faults and the log with what is expected. Good lines go through compileOne, which flattens each
 * record to a string with describe, so a table row can state the whole result. Bad lines are set
 * between two good ones, to show that a fault costs only its own line. Further tests cover file
 * order, recompiling, a byte order mark, CR LF line ends and the loader's interface. The last test
 * is about cool-down times, which are held at a minimum and logged once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "engine/core/Log.h"
#include "actors/CoolDown.h"
#include "skills/SkillScriptCompiler.h"
#include "skills/compiledskills.h"

namespace {

// Streams with the default format, so whole numbers print without a decimal point, as in (1,2,3).
// The expected strings rely on that.
std::string vec(engine::Vector3 v) {
  std::ostringstream s;
  s << "(" << v.x << "," << v.y << "," << v.z << ")";
  return s.str();
}

// Every field of a command, so one string shows what a line compiled to.
std::string describe(const CompiledCommand& c) {
  std::ostringstream s;
  s << enumName(c.type) << "@" << c.time;
  // The casts below are unchecked and rest on the type tag naming the record's real class. A new
  // record needs its own case here, or its fields are left out of every comparison.
  switch (c.type) {
    case SkillCommand::CreateProjectile: {
      const auto& p = static_cast<const CommandCreateProjectile&>(c);
      s << " " << p.projectileName << " " << enumName(p.dir) << " angle " << p.dirAngle << " dist "
        << p.directionDistance << " " << vec(p.position) << " check " << p.checkCount;
      break;
    }
    // In the expected strings a life, from or to of -1 means that the line did not give it. A
    // scale of -1 comes from a bracket suffix with text in it.
    case SkillCommand::CreateFx: {
      const auto& f = static_cast<const CommandCreateFx&>(c);
      s << " " << f.fxName << " " << enumName(f.dir) << " angle " << f.dirAngle << " dist "
        << f.directionDistance << " " << vec(f.position) << " life " << f.lifeTime << " from " << f.from
        << " to " << f.to << " rotate " << f.isRotate << " scale " << f.scale << " check " << f.checkCount;
      break;
    }
    case SkillCommand::CreateFxChild: {
      const auto& f = static_cast<const CommandCreateFxChild&>(c);
      s << " " << f.fxName << " on " << f.boneName << " " << vec(f.position) << " bye " << f.byeTime
        << " life " << f.lifeTime << " from " << f.from << " to " << f.to << " scale " << f.scale;
      break;
    }
    case SkillCommand::DestroyChildFx: {
      const auto& f = static_cast<const CommandDestroyChildFx&>(c);
      s << " " << f.fxName << " on " << f.boneName;
      break;
    }
    case SkillCommand::Action: {
      const auto& a = static_cast<const CommandAction&>(c);
      s << " " << a.actionName << " loop " << a.isLoop;
      break;
    }
    case SkillCommand::AegisAction: {
      const auto& a = static_cast<const CommandAegisAction&>(c);
      s << " " << a.actionName << " / " << a.skillActionName;
      break;
    }
    case SkillCommand::PlaySound: {
      const auto& a = static_cast<const CommandSound&>(c);
      s << " " << a.actionName << " pitch " << a.pitch;
      break;
    }
    case SkillCommand::Moving: s << " " << static_cast<const CommandMoving&>(c).moving; break;
    case SkillCommand::Look: s << " " << enumName(static_cast<const CommandLook&>(c).look); break;
    // Holds a list: three numbers give one position and six give two, printed one after the other.
    case SkillCommand::SetPosition:
      for (engine::Vector3 v : static_cast<const CommandPosition&>(c).position) s << " " << vec(v);
      break;
    case SkillCommand::ChangeWeponSlot: {
      const auto& w = static_cast<const CommandChangeWeapon&>(c);
      s << " " << w.weaponName << " loop " << w.isLoop;
      break;
    }
    case SkillCommand::CreateIndicator: {
      const auto& i = static_cast<const CommandCreateIndicator&>(c);
      s << " " << i.indicatorName << " x " << i.scaleX;
      break;
    }
    case SkillCommand::RemoveAllProjectileType:
      s << " " << static_cast<const CommandRemoveAllProjectileType&>(c).projectileName;
      break;
    // Commands without arguments, such as LockOn or EndSkill, are fully described by keyword and
    // time.
    default: break;
  }
  return s.str();
}

// Returns an empty string when the text gives no command, which is how the tables state a skipped
// line. More than one command would be joined with " | ", so an unexpected extra one breaks the
// comparison.
std::string compileOne(const std::string& line, std::vector<ScriptFault>* faults = nullptr) {
  compiledskills script;
  std::vector<ScriptFault> f = script.compile(line, "skills/test");
  // Replaces what the caller's list held, so a list can be reused from call to call.
  if (faults) *faults = f;
  std::string out;
  for (const auto& cmd : script.commands) out += (out.empty() ? "" : " | ") + describe(*cmd);
  return out;
}

TEST(SkillScriptCompiler, EveryKeywordCompilesToItsRecord) {
  struct Case {
    // Spaces, commas and parentheses all separate tokens, so "0 Action(run,TRUE)" reads like "0
    // Action run TRUE". Tokens count from 0: the time is token 0, the keyword 1 and the first
    // argument 2.
    const char* line;
    // For CreateFx the number of tokens after the position decides their meaning. One is the life,
    // two are life and check, three are life, from and to. With five, "2.5 1 4 5 9" gives life
    // 2.5, from 1, to 4 and check 5, and the 9 is not used.
    const char* expected;
  };
  // A direction may be given by name or by number. In "1 CreateProjectile Bullet 3 45 2 0 0 0" the
  // 3 selects PrevDirection, and because that direction takes an angle, 45 is the angle and 2 the
  // distance. With NearDirection the distance would follow at once.
  const Case cases[] = {
      // CreateProjectile: the angle only for PrevDirection and ViewNearDirection.
      {"0.5 CreateProjectile Bullet NearDirection 1.5 1 2 3",
       "CreateProjectile@0.5 Bullet NearDirection angle 0 dist 1.5 (1,2,3) check 0"},
      {"0.5,CreateProjectile(Bullet,PrevDirection,30,1.5,1,2,3,2)",
       "CreateProjectile@0.5 Bullet PrevDirection angle 30 dist 1.5 (1,2,3) check 2"},
      {"1 CreateProjectile Bullet ViewNearDirection -15 2 0 0 0",
       "CreateProjectile@1 Bullet ViewNearDirection angle -15 dist 2 (0,0,0) check 0"},
      {"1 CreateProjectile Bullet 3 45 2 0 0 0",  // a member's decimal value
       "CreateProjectile@1 Bullet PrevDirection angle 45 dist 2 (0,0,0) check 0"},
      // CreateFx: the tail by its length, the bracket suffix, the angle only for PrevDirection.
      {"0 CreateFx Boom NearDirection 1 0 0 0",
       "CreateFx@0 Boom NearDirection angle 0 dist 1 (0,0,0) life -1 from -1 to -1 rotate 0 scale 1 check 0"},
      {"0 CreateFx Boom NearDirection 1 0 0 0 2.5",
       "CreateFx@0 Boom NearDirection angle 0 dist 1 (0,0,0) life 2.5 from -1 to -1 rotate 0 scale 1 check "
       "0"},
      {"0 CreateFx Boom NearDirection 1 0 0 0 2.5 3",
       "CreateFx@0 Boom NearDirection angle 0 dist 1 (0,0,0) life 2.5 from -1 to -1 rotate 0 scale 1 check "
       "3"},
      {"0 CreateFx Boom NearDirection 1 0 0 0 2.5 1 4",
       "CreateFx@0 Boom NearDirection angle 0 dist 1 (0,0,0) life 2.5 from 1 to 4 rotate 0 scale 1 check 0"},
      {"0 CreateFx Boom NearDirection 1 0 0 0 2.5 1 4 5 9",
       "CreateFx@0 Boom NearDirection angle 0 dist 1 (0,0,0) life 2.5 from 1 to 4 rotate 0 scale 1 check 5"},
      {"0 CreateFx Boom NearDirection[r] 1 0 0 0",
       "CreateFx@0 Boom NearDirection angle 0 dist 1 (0,0,0) life -1 from -1 to -1 rotate 0 scale -1 check "
       "0"},
      {"0 CreateFx Boom ViewDirection[] 1 0 0 0",
       "CreateFx@0 Boom ViewDirection angle 0 dist 1 (0,0,0) life -1 from -1 to -1 rotate 0 scale 1 check 0"},
      {"0 CreateFx Boom PrevDirection 90 1 0 0 0",
       "CreateFx@0 Boom PrevDirection angle 90 dist 1 (0,0,0) life -1 from -1 to -1 rotate 0 scale 1 check "
       "0"},
      {"0 CreateFx Boom ViewNearDirection 1 0 0 0 7",  // no angle here, unlike CreateProjectile
       "CreateFx@0 Boom ViewNearDirection angle 0 dist 1 (0,0,0) life 7 from -1 to -1 rotate 0 scale 1 check "
       "0"},
      {"0 CreateFxRotateYangleParticle Ring RandomDirection 0 0 1 0",
       "CreateFx@0 Ring RandomDirection angle 0 dist 0 (0,1,0) life -1 from -1 to -1 rotate 1 scale 1 check "
       "0"},
      // CreateFxChild: token 9 is read past; from and to need both.
      {"0.1 CreateFxChild Glow hand 0 1 0 0.2 3",
       "CreateFxChild@0.1 Glow on hand (0,1,0) bye 0.2 life 3 from -1 to -1 scale 1"},
      {"0.1 CreateFxChild Glow hand 0 1 0 0.2 3 x 2",
       "CreateFxChild@0.1 Glow on hand (0,1,0) bye 0.2 life 3 from -1 to -1 scale 1"},
      {"0.1 CreateFxChild Glow hand 0 1 0 0.2 3 x 2 5",
       "CreateFxChild@0.1 Glow on hand (0,1,0) bye 0.2 life 3 from 2 to 5 scale 1"},
      {"0.1 CreateFxChildScale Glow hand 0 1 0 0.2 3",
       "CreateFxChild@0.1 Glow on hand (0,1,0) bye 0.2 life 3 from -1 to -1 scale -1"},
      {"2 DestroyChildFx Glow hand", "DestroyChildFx@2 Glow on hand"},
      {"0 Action attack", "Action@0 attack loop 0"},
      {"0 Action(run,TRUE)", "Action@0 run loop 1"},
      {"0 Action run False", "Action@0 run loop 0"},
      {"0 AegisAction guard none", "AegisAction@0 guard / none"},
      {"0 PlaySound swing", "PlaySound@0 swing pitch 1"},
      {"0 PlaySound swing 1.25", "PlaySound@0 swing pitch 1.25"},
      {"0.3 Moving -2.5", "Moving@0.3 -2.5"},
      {"0 Look Target", "Look@0 Target"},
      {"0 Look 1", "Look@0 Random"},
      {"0 SetPosition 1 2 3", "SetPosition@0 (1,2,3)"},
      {"0 SetPosition 1 2 3 4", "SetPosition@0 (1,2,3)"},
      {"0 SetPosition 1 2 3 4 5", "SetPosition@0 (1,2,3)"},
      {"0 SetPosition 1 2 3 4 5 6", "SetPosition@0 (1,2,3) (4,5,6)"},
      {"0 ChangeWeponSlot axe", "ChangeWeponSlot@0 axe loop 0"},
      {"0 CreateIndicator Arrow 2.5", "CreateIndicator@0 Arrow x 2.5"},
      {"0 RemoveAllProjectileType Saw", "RemoveAllProjectileType@0 Saw"},
      {"0.5 LockOn", "LockOn@0.5"},
      {"0.5 LockOff", "LockOff@0.5"},
      {"1 EndSkill", "EndSkill@1"},
      {"0 StartSkill // begins", "StartSkill@0"},
      {"3 DestroyIndicator", "DestroyIndicator@3"},
      // Lines that give nothing, quietly.
      {"// 0 LockOn", ""},
      {"0", ""},
      {"0 lockon", ""},       // keywords are case-sensitive
      {"0 MaxCommand", ""},   // the end marker is no keyword
      {"0 LockOn\r", ""},     // CR LF: the keyword keeps its CR
      {"0\tLockOn", ""},      // tabs do not separate
      {"x Unknown 1 2", ""},  // an unknown keyword is skipped before its time is read
      // CR LF where it does no harm: numbers, flags and names of members.
      {"0 Moving 1.5\r", "Moving@0 1.5"},
      {"0 Action run true\r", "Action@0 run loop 1"},
      {"0 Look Random\r", "Look@0 Random"},
  };
  for (const Case& c : cases) {
    std::vector<ScriptFault> faults;
    // The script line is added to the message, since a mismatch in a long table would otherwise
    // not say which row failed.
    EXPECT_EQ(compileOne(c.line, &faults), c.expected) << c.line;
    // Holds for the rows that give nothing as well: a comment, a lone time or an unknown keyword
    // is skipped and is not a fault.
    EXPECT_TRUE(faults.empty()) << c.line << ": " << (faults.empty() ? "" : faults[0].what);
  }
}

TEST(SkillScriptCompiler, BadLinesAreReportedWithFileLineAndTokenAndSkipped) {
  struct Case {
    const char* line;
    // Only a part of the message needs to match. An empty text marks a line that must compile
    // without a fault.
    const char* fault;
  };
  const Case cases[] = {
      {"fast LockOn", "token 0 \"fast\" is not a number"},
      {"0 Moving", "Moving needs 3 tokens"},
      {"0 Moving quick", "token 2 \"quick\" is not a number"},
      {"0 Action run yes", "token 3 \"yes\" is not a flag"},
      {"0 Look target", "token 2 \"target\" is not a look type"},
      {"0 Look 7", "token 2 \"7\" is not a look type"},
      {"0 CreateProjectile Bullet nearDirection 1 0 0 0",
       "token 3 \"nearDirection\" is not a direction name"},
      {"0 CreateProjectile Bullet PrevDirection 1 0 0 0", "needs 9 tokens"},
      {"0 CreateProjectile Bullet NearDirection 1 0 0 0 1.5", "token 8 \"1.5\" is not a whole number"},
      {"0 CreateFx Boom [r]NearDirection 1 0 0 0", "does not start with a direction name"},
      {"0 CreateFx Boom NearDirection 1 0 0 0 2 x y", "token 9 \"x\" is not a whole number"},
      {"0 CreateFxChild Glow hand 0 1 0 0.2", "CreateFxChild needs 9 tokens"},
      {"0 SetPosition 1 2", "SetPosition needs 5 tokens"},  // no position to choose from
      {"0 SetPosition 1 2 z", "token 4 \"z\" is not a number"},
      {"0 CreateIndicator Arrow", "CreateIndicator needs 4 tokens"},
      {"0 LockOn 1e99", ""},  // extra tokens of a plain command are not read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A new capture for each row, so a message logged for an earlier row cannot satisfy this one.
    engine::LogCapture log;
    std::vector<ScriptFault> faults;
    // The tested line comes third, after a command and a blank line. The expected line number 3
    // therefore also shows that blank lines are counted.
    std::string script = std::string("0 LockOn\n\n") + c.line + "\n1 LockOff";
    compiledskills compiled;
    faults = compiled.compile(script, "skills/test");
    // Needs its own branch, because a search for an empty text succeeds in any message and would
    // prove nothing.
    if (*c.fault == '\0') {
      EXPECT_TRUE(faults.empty());
      continue;
    }
    // A bad line gives one fault, not one for each bad token: in the CreateFx row both x and y are
    // wrong and only token 9 is named.
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].line, 3);
    EXPECT_NE(faults[0].what.find(c.fault), std::string::npos) << faults[0].what;
    // The log carries the script's name and the line number in front of the same text that the
    // fault returns.
    EXPECT_TRUE(log.contains(std::string("skills/test: line 3: ") + faults[0].what));
    // The lines around it still compile.
    ASSERT_EQ(compiled.commands.size(), 2u);
    // With the count of two above, the types show that the bad line left no half-filled record
    // between its neighbours.
    EXPECT_EQ(compiled.commands[0]->type, SkillCommand::LockOn);
    EXPECT_EQ(compiled.commands[1]->type, SkillCommand::LockOff);
  }
}

TEST(SkillScriptCompiler, CommandsKeepFileOrderWhateverTheirTimes) {
  compiledskills script;
  script.compile("2 LockOn\n0.5 Action a\n1 EndSkill\n");
  ASSERT_EQ(script.commands.size(), 3u);
  // Whoever runs the commands cannot take the list as sorted by time. The exact comparisons hold
  // because 2, 0.5 and 1 are exact as floats.
  EXPECT_EQ(script.commands[0]->time, 2.0f);
  EXPECT_EQ(script.commands[1]->time, 0.5f);
  EXPECT_EQ(script.commands[2]->time, 1.0f);
  // A second compile replaces, not appends.
  script.compile("0 LockOff");
  // Three commands stood here before. Appending would give four.
  EXPECT_EQ(script.commands.size(), 1u);
}

TEST(SkillScriptCompiler, AByteOrderMarkIsNoPartOfTheFirstTime) {
  compiledskills script;
  // The literal is split in two on purpose. A hex escape runs on over all hex digits that follow,
  // so in one piece the 0 of 0.25 would become part of the last byte's escape.
  EXPECT_TRUE(script
                  .compile("\xEF\xBB\xBF"
                           "0.25 LockOn\n")
                  .empty());
  ASSERT_EQ(script.commands.size(), 1u);
  // Had the mark stayed in front, token 0 would not be a number and the line would be reported and
  // skipped.
  EXPECT_EQ(script.commands[0]->time, 0.25f);
}

TEST(SkillScriptCompiler, CrLfFilesAreNamedInTheLog) {
  engine::LogCapture log;
  compiledskills script;
  script.compile("0 Action attack\r\n1 Moving 2\r\n", "skills/crlf");
  ASSERT_EQ(script.commands.size(), 2u);
  // The name keeps its CR and will not equal "attack", while the number on the next line is read
  // as usual. Such a line gives no fault, so the log message is the only hint.
  EXPECT_EQ(static_cast<const CommandAction&>(*script.commands[0]).actionName, "attack\r");
  EXPECT_TRUE(log.contains("skills/crlf: CR LF line ends"));
}

TEST(SkillScriptCompiler, PlugsIntoTheDataLoader) {
  SkillScriptCompiler compiler;
  // Called through the interface, as a loader would, so the override itself is what gets tested.
  ISkillScriptCompiler& plug = compiler;
  engine::LogCapture log;
  std::shared_ptr<compiledskills> script = plug.compile("Skill_1_1", "0 Action attack\n0 Moving x\n");
  // A script with a bad line still comes back as an object holding the lines that did compile, not
  // as null.
  ASSERT_TRUE(script);
  EXPECT_EQ(script->commands.size(), 1u);
  // The loader passes the bare name, and the log shows it with "skills/" in front.
  EXPECT_TRUE(log.contains("skills/Skill_1_1: line 2:"));
}

TEST(CoolDown, BelowOneThirtiethIsHeldAtTheMinimumAndLoggedOnce) {
  struct Case {
    // The expected time is castrate * base * (1 - rate): 1 * 2 * (1 - 0.5) = 1. A rate of 1.5
    // would give -1, which is held at the minimum.
    float castrate, base, rate, expected;
    bool held;
  };
  // The nearest floats on either side of the minimum. They pin the edge: one step below is held,
  // while the minimum itself and one step above pass unchanged.
  const float kJustBelow = std::nextafter(CoolDown::kMinimum, 0.0f);
  const float kJustAbove = std::nextafter(CoolDown::kMinimum, 1.0f);
  // The row with NAN matters because NaN fails every ordered comparison. A test for "less than the
  // minimum" would let it through.
  const Case cases[] = {
      {1, 2, 0.5f, 1, false},
      {0.5f, 2, 0, 1, false},
      {1, 2, 1, CoolDown::kMinimum, true},  // full reduction
      {1, 2, 1.5f, CoolDown::kMinimum, true},
      {0, 2, 0, CoolDown::kMinimum, true},
      {1, 0, 0, CoolDown::kMinimum, true},
      {1, NAN, 0, CoolDown::kMinimum, true},
      // Positive but shorter than a frame: the floor is "at least 1/30 s", not "above 0".
      {1, 0.01f, 0, CoolDown::kMinimum, true},
      {0.01f, 2, 0, CoolDown::kMinimum, true},
      {1, kJustBelow, 0, CoolDown::kMinimum, true},
      {1, CoolDown::kMinimum, 0, CoolDown::kMinimum, false},
      {1, kJustAbove, 0, kJustAbove, false},
      {1, 0.04f, 0, 0.04f, false},
  };
  // Fixes the constant itself, because the rows use it on both sides and would still pass if it
  // changed.
  EXPECT_EQ(CoolDown::kMinimum, 0.033333335f);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.castrate << " x " << c.base << " less " << c.rate);
    engine::LogCapture log;
    // A new object for each row, since a skill is logged only once per object and every row uses
    // skill 7.
    CoolDown cd;
    EXPECT_EQ(cd.castTime(7, c.castrate, c.base, c.rate), c.expected);
    EXPECT_EQ(cd.clamped(), c.held);
    // A time that is not held must log nothing, so the message stays a sign of a real clamp.
    EXPECT_EQ(log.count("cool-down"), c.held ? 1 : 0);
  }
  engine::LogCapture log;
  CoolDown cd;
  cd.castTime(7, 1, 2, 1);
  cd.castTime(7, 1, 2, 1);
  // A different short time for the same skill is still not logged again. The message checked below
  // is therefore the first call's, with 0 s.
  cd.castTime(7, 1, 0.01f, 0);
  EXPECT_EQ(log.count("cool-down"), 1);
  EXPECT_TRUE(log.contains("skill 7: cool-down 0 s is below 0.0333333 s; held at 0.0333333 s"));
  EXPECT_TRUE(cd.clamped());
}

}  // namespace
