/*
 * Checks the script interpreter itself, from globals, assignments and conditions to blocks, jumps,
 * faults and tweens, using the in-memory files and the Mark and Hold commands of ScriptFixture.
 * run() loads a text and plays some frames; tests that look between frames build the script and
 * call process() themselves. Results are read from the joined marks, the value table or the
 * captured log. The script's callbacks point into the fixture, so the fixture is declared first
 * and outlives it.
 */
#include <gtest/gtest.h>

#include <climits>

#include "ScriptFixture.h"
#include "engine/core/Log.h"

// Built-in names are filled in around the file's own: variable_5 keeps its 3, while mapx becomes
// -1 despite the 9 in the file. A repeated name takes the last value, an unreadable number gives
// 0, and lines of unknown type or without a name add nothing.
TEST(ScriptGlobals, ParsesTypedLinesAndFillsDefaults) {
  ScriptFixture f;
  f.level = 7;
  f.files["scriptdata/global"] =
      "int variable_5 = 3\n"
      "int mapx = 9\n"
      "string greeting = \"Hello there\"\n"
      "string bare\n"
      "int lone\n"
      "int twice = 1\n"
      "int twice = 2\n"
      "float ignored = 1\n"
      "int\n"
      "int bad = x\n";
  // Zero frames: the globals are read by loadscript, before any line runs.
  script s = f.run("Mark(a)\n", 0);
  struct Case { const char* name; int32_t value; };
  const Case ints[] = {{"variable_5", 3}, {"variable_0", 0}, {"variable_999", 0}, {"mapx", -1},
                       {"mapy", -1},      {"level", 7},      {"selection", -1}, {"lone", 0},
                       {"twice", 2},      {"bad", 0},        {"charactermovingcheck_19", 0}};
  for (const Case& c : ints) {
    SCOPED_TRACE(c.name);
    // intOf returns -777777 for an absent name, so an expected 0 also proves that the entry
    // exists.
    EXPECT_EQ(ScriptFixture::intOf(s, c.name), c.value);
  }
  // ASSERT stops the test here, as the next line dereferences the pointer.
  ASSERT_NE(asStr(s.getvalue("greeting")), nullptr);
  EXPECT_EQ(asStr(s.getvalue("greeting"))->value, "Hello there");
  ASSERT_NE(asStr(s.getvalue("bare")), nullptr);
  EXPECT_EQ(asStr(s.getvalue("bare"))->value, "");
  // Looks in the table itself, because getvalue also returns null for a name that exists but is
  // empty.
  EXPECT_EQ(s.scriptvalue.count("charactermovingcheck_20"), 0u);
  EXPECT_EQ(s.scriptvalue.count("ignored"), 0u);
  EXPECT_EQ(s.scriptvalue.count("variable_1000"), 0u);
}

// There is no precedence: 2 + 3 * 4 is (2 + 3) * 4 = 20. Division truncates toward zero, x / 0
// gives 0 and x % 0 gives x. Results keep their low 32 bits, so 65536 * 65536 = 2^32 becomes 0.
// Plain int arithmetic in C++ would be undefined for the overflowing rows, including INT_MIN / -1.
TEST(ScriptAssignments, ComputeLeftToRightWithWrapAround) {
  struct Case { const char* line; int32_t x; };
  const Case cases[] = {
      {"x = 2 + 3 * 4", 20},
      {"x = 7 / 0", 0},
      {"x = 7 % 0", 7},
      {"x = 7 % -1", 0},
      {"x = 7 / -1", -7},
      {"x = -7 / 2", -3},
      {"x = -7 % 3", -1},
      {"x = 10 - 4", 6},
      {"x = -3", -3},
      {"x = y * 2 + 1", 11},
      {"x = b-1", 0},  // one undefined name
      {"x = 2147483647 + 1", INT_MIN},
      {"x = -2147483648 - 1", INT_MAX},
      {"x = 65536 * 65536", 0},
      {"x = -2147483648 / -1", INT_MIN},
      {"x = -2147483648 % -1", 0},
      {"x = -2147483648 * -1", INT_MIN},
      {"x=5", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptFixture f;
    // x starts at 1, a result no row expects, so an assignment that didn't happen fails its row.
    f.files["scriptdata/global"] = "int x = 1\nint y = 5\n";
    script s = f.run(std::string(c.line) + "\n");
    EXPECT_EQ(ScriptFixture::intOf(s, "x"), c.x);
  }
}

// Quoted text is written into the existing object, while a bare name makes both variables point to
// one object. After b = a, writing "four" to a therefore changes b too. Assigning to an undeclared
// name creates nothing, and the script carries on to n = 5.
TEST(ScriptAssignments, StringsCopyQuotedTextOrShareTheOtherObject) {
  ScriptFixture f;
  f.files["scriptdata/global"] = "string a = \"one\"\nstring b = \"two\"\nint n = 4\n";
  script s = f.run("a = \"three\"\nb = a\na = \"four\"\nmissing = 3\nn = 5\n");
  EXPECT_EQ(asStr(s.getvalue("a"))->value, "four");
  EXPECT_EQ(asStr(s.getvalue("b"))->value, "four");  // b shares a's object
  EXPECT_EQ(s.getvalue("a"), s.getvalue("b"));
  EXPECT_EQ(ScriptFixture::intOf(s, "n"), 5);
  EXPECT_EQ(s.scriptvalue.count("missing"), 0u);

  engine::LogCapture cap;
  script t = f.run("a = none\n");
  EXPECT_EQ(t.getvalue("a"), nullptr);  // left empty, read as absent
  EXPECT_TRUE(cap.contains("Not Found Val:none"));
}

// Unlike a plain assignment, g_int creates its name when the globals lack it. No value means 0,
// and extra blanks around the name or number are ignored.
TEST(ScriptIntegers, GIntLinesSetNewGlobals) {
  ScriptFixture f;
  script s = f.run("g_int count = 12\ng_int zero\ng_int  spaced=  -4\n");
  EXPECT_EQ(ScriptFixture::intOf(s, "count"), 12);
  EXPECT_EQ(ScriptFixture::intOf(s, "zero"), 0);
  EXPECT_EQ(ScriptFixture::intOf(s, "spaced"), -4);
}

// Blanks before the operator belong to the name: "level " isn't found and reads as 0, so 0 >= 3 is
// false. Blanks before a number do no harm, and the right side may be a variable, as in level==lv.
TEST(ScriptConditions, EvaluateLeftToRightWithoutPrecedence) {
  struct Case { const char* cond; bool expected; };
  const Case cases[] = {
      {"level>=3", true},
      {"level >= 3", false},  // "level " is undefined: 0
      {"level==3", true},
      {"level!=3", false},
      {"level<4", true},
      {"level>4", false},
      {"level<=2", false},
      {"level==lv", true},
      {"level== 3", true},
      {"a==1||b==1&&c==1", false},  // ((a or b) and c)
      {"a==0||b==1&&c==0", true},
      {"a==1&&b==1||c==0", true},
      {"nothing==0", true},
      {"level", false},  // no operator: a script error, counts false
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cond);
    ScriptFixture f;
    f.level = 3;
    f.files["scriptdata/global"] = "int a = 0\nint b = 0\nint c = 0\nint lv = 3\n";
    engine::LogCapture cap;
    // The second Mark shows that the script goes on after the block either way, even after a
    // condition without an operator.
    script s = f.run(std::string("if(") + c.cond + ")\n{\nMark(in)\n}\nMark(after)\n");
    EXPECT_EQ(f.joined(), c.expected ? "in after" : "after");
    if (std::string(c.cond) == "level") {
      EXPECT_TRUE(cap.contains("CurrentLine:if(level)"));
    }
  }
}

// The eleventh condition counts as false whatever it says. Joined by && it spoils ten true ones;
// joined by || it can't rescue ten false ones, but it does no harm once the tenth was true.
// Exactly ten log nothing.
TEST(ScriptConditions, BeyondTheTenthLogAndCountFalse) {
  struct Case { const char* cond; bool expected; bool logged; };
  const Case cases[] = {
      {"a==0&&a==0&&a==0&&a==0&&a==0&&a==0&&a==0&&a==0&&a==0&&a==0", true, false},
      {"a==0&&a==0&&a==0&&a==0&&a==0&&a==0&&a==0&&a==0&&a==0&&a==0&&a==0", false, true},
      {"a==1||a==1||a==1||a==1||a==1||a==1||a==1||a==1||a==1||a==1||a==0", false, true},
      {"a==1||a==1||a==1||a==1||a==1||a==1||a==1||a==1||a==1||a==0||a==0", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cond);
    ScriptFixture f;
    f.files["scriptdata/global"] = "int a = 0\n";
    engine::LogCapture cap;
    script s = f.run(std::string("if(") + c.cond + ")\n{\nMark(in)\n}\n");
    EXPECT_EQ(f.joined(), c.expected ? "in" : "");
    EXPECT_EQ(cap.contains("more than 10 conditions"), c.logged);
  }
}

// Skipping doesn't count nesting. In the nested row it ends at the inner brace, so Mark(3) runs
// although it stands inside the outer block, and the outer brace is then passed like a blank line.
// Skipping also starts right after the if, not at the opening brace.
TEST(ScriptBlocks, FalseBlocksSkipToTheFirstClosingLine) {
  struct Case { const char* name; const char* text; const char* marks; };
  const Case cases[] = {
      {"true block runs", "if(a==0)\n{\nMark(1)\n}\nMark(2)\n", "1 2"},
      {"false block skipped", "if(a==1)\n{\nMark(1)\n}\nMark(2)\n", "2"},
      {"nested rule: inner close ends the skip",
       "if(a==1)\n{\nMark(1)\n{\nMark(2)\n}\nMark(3)\n}\nMark(4)\n", "3 4"},
      {"lines between if and block skipped when false", "if(a==1)\nMark(1)\n{\nMark(2)\n}\nMark(3)\n",
       "3"},
      {"lines between if and block run when true", "if(a==0)\nMark(1)\n{\nMark(2)\n}\n", "1 2"},
      {"close anywhere in a line", "if(a==1)\n{\nMark(1)\n  x } y\nMark(2)\n", "2"},
      {"blank and empty lines pass", "Mark(1)\n\n   \n  Mark(2)\n", "1 2"},
      {"carriage return: bare word not a command, parentheses still work",
       "Mark\r\nMark(1)\r\n", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptFixture f;
    f.files["scriptdata/global"] = "int a = 0\n";
    script s = f.run(c.text);
    EXPECT_EQ(f.joined(), c.marks);
    EXPECT_TRUE(s.ended());
  }
}

// A jump ends its frame and the script resumes at the label in the next one, so the same forward
// text gives "1" after one frame and "1 3" after two. Mark records its argument as written, hence
// "x" and not a number.
TEST(ScriptJumps, GotoMovesToTheLabelLineOnTheNextFrame) {
  struct Case { const char* name; const char* text; int frames; const char* marks; };
  const Case cases[] = {
      {"forward jump stops the frame", "Mark(1)\nGOTO end\nMark(2)\nend\nMark(3)\n", 1, "1"},
      {"forward jump resumes at the label", "Mark(1)\nGOTO end\nMark(2)\nend\nMark(3)\n", 2, "1 3"},
      {"backward loop counts", "x = x + 1\nMark(x)\nif(x<3)\n{\nGOTO top\n}\n", 1, "x"},
      {"GOTO anywhere in a line", "Mark(GOTO skip)\nMark(2)\nMark(skip)\nMark(3)\n", 2, "skip 3"},
      {"short word is no jump", "Ma(GOTO x)\nMark(1)\n", 1, "1"},
      {"label is the first word", "GOTO two\n two extra\nMark(2)\n", 2, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptFixture f;
    f.files["scriptdata/global"] = "int x = 0\n";
    f.run(c.text, c.frames);
    EXPECT_EQ(f.joined(), c.marks);
  }
}

// Driven by hand to read x after each round. In the third frame x is 3, the condition fails, the
// block is skipped and Mark(done) still runs in that frame.
TEST(ScriptJumps, LoopRunsOneRoundPerFrame) {
  ScriptFixture f;
  f.files["scriptdata/global"] = "int x = 0\n";
  f.files["script/t"] = "top\nx = x + 1\nif(x<3)\n{\nGOTO top\n}\nMark(done)\n";
  script s(f.env());
  s.loadscript("t");
  const int expected[] = {1, 2, 3};
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    s.process(1.0f / 60);
    EXPECT_EQ(ScriptFixture::intOf(s, "x"), expected[frame]);
  }
  EXPECT_EQ(f.joined(), "done");
  EXPECT_TRUE(s.ended());
}

// Labels match as whole words, so "nowhere2" doesn't serve for "nowhere". Three frames are played
// to show that nothing runs once the script has ended.
TEST(ScriptFaults, ScriptErrorsLogAndEndTheScript) {
  struct Case { const char* name; const char* text; const char* log; };
  const Case cases[] = {
      {"GOTO to a missing label", "Mark(1)\nGOTO nowhere\nMark(2)\nnowhere2\nMark(3)\n",
       "GOTO to missing label nowhere"},
      {"false block never closed", "if(a==1)\n{\nMark(2)\nMark(3)\n", "never closed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptFixture f;
    f.files["scriptdata/global"] = "int a = 0\n";
    engine::LogCapture cap;
    script s = f.run(c.text, 3);
    EXPECT_TRUE(cap.contains(c.log));
    EXPECT_TRUE(s.ended());
    // Only the GOTO row has a line that runs before its error; in the other one every Mark is
    // inside the skipped block.
    EXPECT_EQ(f.joined(), std::string(c.name).starts_with("GOTO") ? "1" : "");
  }
}

TEST(ScriptFaults, MissingFilesAreLoggedByNameAndNothingRuns) {
  struct Case { const char* name; bool script; bool globals; const char* log; };
  const Case cases[] = {
      {"missing script", false, true, "TEXT File Not Found:t"},
      {"missing globals", true, false, "scriptdata/global"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptFixture f;
    // The entry is erased, not emptied, since empty globals are valid and are what the fixture
    // starts with.
    if (!c.globals) f.files.erase("scriptdata/global");
    script s(f.env());
    if (c.script) f.files["script/t"] = "Mark(1)\n";
    engine::LogCapture cap;
    s.loadscript("t");
    s.process(1.0f / 60);
    EXPECT_TRUE(cap.contains(c.log));
    EXPECT_TRUE(cap.contains("Reader = Null"));
    EXPECT_TRUE(f.marks.empty());
  }
}

// Hold returns false on its first two calls, so the script stays on that line and does not repeat
// Mark(a). The third call succeeds and Mark(b) follows in the same frame.
TEST(ScriptRunner, WaitingLinesRunAgainNextFrame) {
  ScriptFixture f;
  f.files["script/t"] = "Mark(a)\nHold(3)\nMark(b)\n";
  script s(f.env());
  s.loadscript("t");
  const char* expected[] = {"a", "a", "a b"};
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    s.process(1.0f / 60);
    EXPECT_EQ(f.joined(), expected[frame]);
  }
  EXPECT_TRUE(s.ended());
}

// An action stays queued while it returns true. The first ticks once while waiting, once while
// paused and once while running, then returns false, so the fourth process call leaves ticks at 3.
TEST(ScriptRunner, TweensRunWhilePausedWaitingOrEnded) {
  ScriptFixture f;
  f.files["script/t"] = "Mark(a)\n";
  script s(f.env());
  s.loadscript("t");
  int ticks = 0;
  std::vector<int> order;
  s.actions.push_back([&](float) { order.push_back(1); return ++ticks < 3; });
  s.actions.push_back([&](float) { order.push_back(2); return false; });
  s.selectwaitflag = true;
  s.process(0.1f);
  EXPECT_TRUE(f.marks.empty());  // waiting for a button: no lines
  EXPECT_EQ(order, (std::vector<int>{2, 1}));  // last to first
  s.selectwaitflag = false;
  s.pause = true;
  s.process(0.1f);
  EXPECT_TRUE(f.marks.empty());
  s.pause = false;
  s.process(0.1f);
  s.process(0.1f);
  EXPECT_EQ(f.joined(), "a");
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(s.actions.empty());
}

// The uneven cases matter most: an unclosed quote yields no string, "true " with a trailing blank
// is false, and a %v without a value becomes empty text. tokens() splits at each delimiter without
// merging, so "a(b,,c);" keeps the gap between the commas and adds two empty pieces for ")" and
// ";".
TEST(ScriptHelpers, TextHelpers) {
  EXPECT_EQ(script::getstring("x \"ab\" c"), "ab");
  EXPECT_EQ(script::getstring("x \"ab"), std::nullopt);
  EXPECT_TRUE(script::getboolen("  TRUE"));
  EXPECT_FALSE(script::getboolen("true "));
  EXPECT_FALSE(script::getboolen("false"));
  EXPECT_EQ(script::removeempty("   "), std::nullopt);
  EXPECT_EQ(script::removeemptyall("  ab cd"), "ab");
  EXPECT_EQ(script::checkslash("a\\nb"), "a\nb");
  EXPECT_EQ(script::getresult("%v and %v and %v", {"1", "2"}), "1 and 2 and ");
  EXPECT_EQ(script::processstringoptions("a\\xb", 1), "ab");
  EXPECT_EQ(script::processstringoptions("axb", 1), "axb");
  EXPECT_EQ(script::tokens("a(b,,c);"), (std::vector<std::string>{"a", "b", "", "c", "", ""}));
  EXPECT_EQ(script::getstringstart("ab\"c"), 2);
  EXPECT_EQ(script::getstringstart("abc"), 0);
}
