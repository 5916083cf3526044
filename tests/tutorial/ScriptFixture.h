#pragma once
// A script over in-memory text resources and a recording command table:
//   Mark(x)   records x, done at once
//   Hold(n)   waits n frames, then done
#include <map>
#include <string>
#include <vector>

#include "core/Common.h"
#include "tutorial/Script.h"

struct ScriptFixture {
  std::map<std::string, std::string> files{{"scriptdata/global", ""}};
  std::vector<std::string> marks;
  int held = 0;
  int32_t level = 1;

  ScriptEnv env() {
    ScriptEnv e;
    e.loadText = [this](std::string_view p) -> std::optional<std::string> {
      auto it = files.find(std::string(p));
      if (it == files.end()) return std::nullopt;
      return it->second;
    };
    e.playerLevel = [this] { return level; };
    e.command = [this](script&, const std::string& word,
                       const std::vector<std::string>& toks) -> std::optional<bool> {
      if (word == "Mark") {
        marks.push_back(toks.size() > 1 ? toks[1] : "");
        return true;
      }
      if (word == "Hold") {
        int n = Common::ParseInt(toks.size() > 1 ? toks[1] : "").value_or(0);
        if (++held < n) return false;
        held = 0;
        return true;
      }
      return std::nullopt;
    };
    return e;
  }

  // Loads the text as "script/t" and runs it for the given number of frames.
  script run(const std::string& text, int frames = 1) {
    files["script/t"] = text;
    script s(env());
    s.loadscript("t");
    for (int i = 0; i < frames; ++i) s.process(1.0f / 60);
    return s;
  }

  static int32_t intOf(script& s, const std::string& name) {
    IntValue* v = asInt(s.getvalue(name));
    return v ? v->value : INT32_C(-777777);
  }

  std::string joined() const {
    std::string out;
    for (auto& m : marks) out += (out.empty() ? "" : " ") + m;
    return out;
  }
};
