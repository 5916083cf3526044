#pragma once
// The tutorial script interpreter: one text program per tutorial step, run a line at a time
// each frame. A line completes at once or waits (it runs again next frame).
//
//   ScriptEnv env;
//   env.loadText = [&](std::string_view p) { return resources.loadText(p); };  // "script/<name>"
//   env.playerLevel = [&] { return gm.playerinfo->Level(); };
//   env.command = runTutorialCommand;     // the command table; nullopt: not a command word
//   script s(env);
//   s.loadscript("tutorial-0");           // fresh variables from "scriptdata/global"
//   s.process(dt);                        // every frame
//
// Script errors (a jump to a missing label, a false block never closed) log and end the
// script; a missing script or globals file logs its name and leaves the old state. Integer
// arithmetic wraps at 32 bits. Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "tutorial/ScriptValue.h"

namespace engine::ui {
class Label;
}

class script;

struct ScriptEnv {
  // A packaged text resource by path; nothing when missing.
  std::function<std::optional<std::string>(std::string_view)> loadText;
  // The player's current level, read when the variables are rebuilt.
  std::function<int32_t()> playerLevel;
  // Runs a command word: true = line done, false = line waits; nothing = not a command word.
  std::function<std::optional<bool>(script&, const std::string& word,
                                    const std::vector<std::string>& tokens)>
      command;
};

class script {
 public:
  explicit script(ScriptEnv env = {});

  void loadscript(const std::string& filename);
  void process(float dt);
  void loadglobalvalue();

  // The variable or nothing; an undefined name is logged.
  Value* getvalue(const std::string& name);
  std::shared_ptr<Value> getvalueShared(const std::string& name);
  void setvalue(const std::string& name, std::shared_ptr<Value> v) { scriptvalue[name] = std::move(v); }
  // Moves past the last line: the script has ended (its tweens still run).
  void end() { linecount = static_cast<int>(lines.size()); }
  bool ended() const { return linecount >= static_cast<int>(lines.size()); }

  // Helpers shared with the commands.
  static std::vector<std::string> tokens(const std::string& line);
  static std::optional<std::string> getstring(const std::string& s);
  static bool getboolen(const std::string& s);
  static std::optional<std::string> removeempty(const std::string& s);
  static std::string removeemptyall(const std::string& s);
  static bool isddaom(const std::string& s) { return s.find('"') != std::string::npos; }
  static std::string checkslash(const std::string& s);
  // Each "%v" (either case: translations may upper-case it) replaced in order.
  static std::string getresult(const std::string& text, const std::vector<std::string>& params);
  static std::string processstringoptions(const std::string& text, size_t position);
  static int getstringstart(const std::string& s);
  static int getgotopositioncustom(const std::string& label, const std::vector<std::string>& in);
  int getgotoposition(const std::string& label) const { return getgotopositioncustom(label, lines); }

  // Wrapping integer arithmetic of assignments.
  static int32_t evaluate(int32_t left, char op, int32_t right);

  ScriptEnv env;
  std::vector<std::string> lines;
  int linecount = 0;
  std::string currentline;
  std::string currentscriptfilename;
  bool excuteflag = true;
  bool selectwaitflag = false;
  std::map<std::string, std::shared_ptr<Value>> scriptvalue;
  std::optional<std::array<bool, 10>> operandcheck;
  std::vector<std::function<bool(float)>> actions;
  float waitdelay = 0;
  std::string currentstring;
  int dialogcount = 0;
  float countdelta = 0;
  float dialogdelta = 0;
  bool caret = false;
  float caretdelta = 0;
  float delta = 0;
  engine::Handle<engine::ui::Label> dialoglabel;
  bool dialogactive = false;  // a "SetDialogText" line is typing
  bool dialogfirst = false;   // ... and this is its first frame
  bool pause = false;
  // Set by the press handler of the current "WaitButton"; the runner then clears
  // selectwaitflag. Dropped on load, so an old handler cannot release a new wait.
  std::shared_ptr<bool> buttonpressed;

 private:
  bool runline();
  bool runblockstart();
  bool rungoto();
  void rungint(const std::string& word);
  void runif(const std::vector<std::string>& toks);
  std::optional<bool> condition(const std::string& simple);
  int32_t operand(const std::string& text);
  void assign(const std::string& token0);
};
