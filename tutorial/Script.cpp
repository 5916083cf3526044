/*
 * Runs a tutorial program as a flat list of lines, with linecount as the position. process first
 * steps the queued actions, then, unless paused or waiting for a button, hands lines to runline
 * until one answers false. True moves on to the next line; false ends the frame with linecount
 * where the line left it, so a waiting line runs again. An if builds no block tree: it sets
 * excuteflag, and runblockstart uses that flag to jump past the block. Until a loadscript succeeds
 * there are no lines to run.
 */
#include "tutorial/Script.h"

#include <cctype>
#include <limits>

#include "core/Common.h"
#include "engine/core/Log.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Empty lines are dropped, so linecount and the line numbers in the logs count the kept lines:
// "a\n\nb" gives two, with b at 1. A line of blanks is kept, and runline passes over it.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// Pieces between any of the separator characters, empty pieces kept.
std::vector<std::string> splitAny(const std::string& s, std::string_view seps) {
  // Starting with one piece means the result is never empty, so callers may read element 0 even
  // for an empty string.
  std::vector<std::string> out(1);
  for (char c : s) {
    if (seps.find(c) != std::string_view::npos)
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> out;
  for (auto& w : splitAny(s, " \t"))
    if (!w.empty()) out.push_back(w);
  return out;
}

std::string withoutBlanks(const std::string& s) {
  std::string out;
  for (char c : s)
    if (!isBlank(c)) out += c;
  return out;
}

std::string eraseAll(std::string s, std::string_view what) {
  // The search starts from the front after each removal, so a match formed by the joined ends goes
  // too.
  for (size_t p; (p = s.find(what)) != std::string::npos;) s.erase(p, what.size());
  return s;
}

}  // namespace

script::script(ScriptEnv e) : env(std::move(e)) {}

// The separators are lost and quotes do not protect them. SetText("a","b"); gives SetText, "a",
// "b" and two empty pieces, one after ")" and one after ";". dialogArguments joins a text that was
// cut this way.
std::vector<std::string> script::tokens(const std::string& line) { return splitAny(line, "(),;"); }

std::optional<std::string> script::getstring(const std::string& s) {
  size_t a = s.find('"');
  if (a == std::string::npos) return std::nullopt;
  size_t b = s.find('"', a + 1);
  if (b == std::string::npos) return std::nullopt;
  return s.substr(a + 1, b - a - 1);
}

// Blanks at the end stay, which matters to callers that compare the whole word. An empty or blank
// string gives nothing.
std::optional<std::string> script::removeempty(const std::string& s) {
  size_t p = 0;
  while (p < s.size() && isBlank(s[p])) ++p;
  if (p == s.size()) return std::nullopt;
  return s.substr(p);
}

// Letter case is ignored and blanks may come before the word but not after: " TRUE" is true, while
// "true " has five characters and is false.
bool script::getboolen(const std::string& s) {
  std::string t = removeempty(s).value_or("");
  if (t.size() != 4) return false;
  for (size_t i = 0; i < 4; ++i)
    if (std::tolower(static_cast<unsigned char>(t[i])) != "true"[i]) return false;
  return true;
}

std::string script::removeemptyall(const std::string& s) {
  auto w = words(s);
  return w.empty() ? std::string() : w.front();
}

std::string script::checkslash(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string script::getresult(const std::string& text, const std::vector<std::string>& params) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 'v' || text[i + 1] == 'V')) {
      // A "%v" with no value left is dropped: "%v/%v" with the single value 3 gives "3/". Values
      // beyond the last "%v" are ignored.
      if (next < params.size()) out += params[next++];
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Cuts out a backslash at this position together with the character after it, or the backslash
// alone when it ends the text. Without a backslash there the text comes back as it was.
std::string script::processstringoptions(const std::string& text, size_t position) {
  if (position >= text.size() || text[position] != '\\') return text;
  std::string out = text;
  out.erase(position, position + 1 < text.size() ? 2 : 1);
  return out;
}

int script::getstringstart(const std::string& s) {
  size_t p = s.find('"');
  return p == std::string::npos ? 0 : static_cast<int>(p);
}

// The first line whose first word is the label wins, and -1 means there is none.
int script::getgotopositioncustom(const std::string& label, const std::vector<std::string>& in) {
  for (size_t i = 0; i < in.size(); ++i)
    if (removeemptyall(in[i]) == label) return static_cast<int>(i);
  return -1;
}

int32_t script::evaluate(int32_t left, char op, int32_t right) {
  // Signed overflow is undefined in C++, so these three operations are done unsigned, where they
  // wrap: 2147483647 + 1 gives -2147483648.
  const uint32_t l = static_cast<uint32_t>(left), r = static_cast<uint32_t>(right);
  switch (op) {
    case '+': return static_cast<int32_t>(l + r);
    case '-': return static_cast<int32_t>(l - r);
    case '*': return static_cast<int32_t>(l * r);
    // Divisors 0 and -1 are handled before the real division, because x / 0 and INT_MIN / -1 are
    // undefined. Dividing by 0 gives 0, and the remainder by 0 gives the left value.
    case '/':
      if (right == 0) return 0;
      if (right == -1) return static_cast<int32_t>(0u - l);  // -INT_MIN stays INT_MIN
      return left / right;
    case '%':
      if (right == 0) return left;
      if (right == -1) return 0;
      return left % right;
  }
  return left;
}

void script::loadscript(const std::string& filename) {
  // The wait and the dialog are dropped before the texts are looked for, so a failed load loses
  // them too but keeps lines, linecount and the variables. Queued actions are left alone: moves
  // begun by the previous script go on.
  currentline.clear();
  currentstring.clear();
  currentscriptfilename = filename;
  selectwaitflag = false;
  buttonpressed.reset();
  dialogactive = false;
  std::optional<std::string> text = env.loadText ? env.loadText("script/" + filename) : std::nullopt;
  if (!text) {
    engine::log::warning("TEXT File Not Found:", filename);
    return;
  }
  // Without its globals a script would read undefined variables everywhere: it does not run.
  if (!env.loadText || !env.loadText("scriptdata/global")) {
    engine::log::warning("TEXT File Not Found:scriptdata/global (script ", filename, " not run)");
    return;
  }
  linecount = 0;
  excuteflag = true;
  lines = splitLines(*text);
  loadglobalvalue();
}

void script::loadglobalvalue() {
  // The order decides who wins. The globals file may replace the four entries set first,
  // try_emplace keeps a numbered variable the file has defined, and mapx and mapy are set last,
  // over the file's.
  std::map<std::string, std::shared_ptr<Value>> table;
  table["playerselect"] = globalInt(-1);
  table["selection"] = globalInt(-1);
  table["buttonselection"] = globalInt(-1);
  table["level"] = globalInt(env.playerLevel ? env.playerLevel() : 0);
  std::optional<std::string> globals = env.loadText ? env.loadText("scriptdata/global") : std::nullopt;
  if (globals) {
    for (const std::string& line : splitLines(*globals)) {
      // Cutting at quotes and equals signs puts a string's text in piece 2 and a number in piece
      // 1: string a="b" gives string a, an empty piece, b and an empty piece, while int a=5 gives
      // int a and 5.
      std::vector<std::string> pieces = splitAny(line, "\"=");
      std::vector<std::string> head = words(pieces[0]);
      if (head.size() < 2) continue;
      if (head[0] == "string") {
        table[head[1]] = globalStr(pieces.size() >= 3 ? pieces[2] : std::string());
      } else if (head[0] == "int") {
        int32_t v = pieces.size() >= 2 ? Common::ParseInt(pieces[1]).value_or(0) : 0;
        table[head[1]] = globalInt(v);
      }
    }
  }
  for (int n = 0; n < 1000; ++n) table.try_emplace("variable_" + std::to_string(n), globalInt(0));
  for (int n = 0; n < 20; ++n)
    table.try_emplace("charactermovingcheck_" + std::to_string(n), globalInt(0));
  table["mapx"] = globalInt(-1);
  table["mapy"] = globalInt(-1);
  scriptvalue = std::move(table);
}

std::shared_ptr<Value> script::getvalueShared(const std::string& name) {
  auto it = scriptvalue.find(name);
  // An entry that holds null counts as missing; assign can leave one.
  if (it != scriptvalue.end() && it->second) return it->second;
  engine::log::warning("Error:", currentline, " Not Found Val:", name, "-", linecount);
  return nullptr;
}

Value* script::getvalue(const std::string& name) { return getvalueShared(name).get(); }

void script::process(float dt) {
  // Goes from the back so that erasing an entry does not shift one still to be visited. It stands
  // before the pause and wait checks, so moves go on while the script is held. An action queued by
  // a line further down gets its first run next frame.
  for (size_t i = actions.size(); i-- > 0;)
    if (!actions[i](dt)) actions.erase(actions.begin() + static_cast<std::ptrdiff_t>(i));
  if (pause) return;
  delta = dt;
  if (lines.empty()) {
    engine::log::warning("Reader = Null");
    return;
  }
  // The press handler only sets the shared flag. The wait ends here, and the following lines run
  // in this same frame.
  if (selectwaitflag && buttonpressed && *buttonpressed) {
    selectwaitflag = false;
    buttonpressed.reset();
  }
  if (selectwaitflag) return;
  while (linecount >= 0 && linecount < static_cast<int>(lines.size())) {
    if (!runline()) return;
    ++linecount;
  }
}

bool script::runline() {
  currentline = lines[static_cast<size_t>(linecount)];
  std::vector<std::string> toks = tokens(currentline);
  std::optional<std::string> word = removeempty(toks[0]);
  if (!word) return true;
  // Braces come before the excuteflag test. After a false if, lines are passed over until a "{"
  // turns up, and runblockstart has to see that one to jump and raise the flag again.
  if ((*word)[0] == '{') return runblockstart();
  if ((*word)[0] == '}') return true;
  if (!excuteflag) return true;
  // GOTO is looked for in the whole line and ahead of the command table.
  if (word->size() >= 4 && currentline.find("GOTO") != std::string::npos) return rungoto();
  if (word->size() >= 5 && word->starts_with("g_int")) {
    rungint(*word);
    return true;
  }
  // The word keeps its trailing blanks, so if must touch its bracket, as in if(level>=3). The same
  // goes for command names, which are looked up exactly.
  if (*word == "if") {
    runif(toks);
    return true;
  }
  if (env.command) {
    if (std::optional<bool> done = env.command(*this, *word, toks)) return *done;
  }
  // A line that gets here without an equals sign, such as a label, does nothing.
  if (toks[0].find('=') != std::string::npos) assign(toks[0]);
  return true;
}

bool script::runblockstart() {
  if (excuteflag) return true;
  for (size_t i = static_cast<size_t>(linecount) + 1; i < lines.size(); ++i) {
    if (lines[i].find('}') != std::string::npos) {
      linecount = static_cast<int>(i);
      excuteflag = true;
      return true;
    }
  }
  engine::log::error("Script ", currentscriptfilename, ": block at line ", linecount,
                     " is never closed; script ended");
  end();
  return true;
}

bool script::rungoto() {
  // Only blanks are removed, so a ";" stays part of the label: "GOTO loop;" needs a line whose
  // first word is "loop;".
  std::string label = withoutBlanks(eraseAll(currentline, "GOTO"));
  excuteflag = true;
  int to = getgotoposition(label);
  if (to < 0) {
    engine::log::error("Script ", currentscriptfilename, ": GOTO to missing label ", label,
                       " at line ", linecount, "; script ended");
    end();
    return false;
  }
  // Answering false keeps process from adding one, so the label's own line is the next to run.
  // Each jump also ends the frame, so a script looping by GOTO cannot hold process for ever.
  linecount = to;
  return false;
}

void script::rungint(const std::string& word) {
  std::vector<std::string> pieces;
  // "g_int score = 5" leaves score and 5 once the empty pieces are gone; a missing or unreadable
  // number gives 0. Unlike assign, this creates the variable when it does not exist.
  for (auto& p : splitAny(word.substr(5), "= \t"))
    if (!p.empty()) pieces.push_back(p);
  if (pieces.empty()) return;
  int32_t v = pieces.size() >= 2 ? Common::ParseInt(pieces[1]).value_or(0) : 0;
  scriptvalue[pieces[0]] = globalInt(v);
}

void script::runif(const std::vector<std::string>& toks) {
  const std::string text = toks.size() > 1 ? toks[1] : std::string();
  std::vector<std::string> simple;
  std::vector<bool> ands;  // the connectives in order: true "&&", false "||"
  std::string cur;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i + 1 < text.size() && (text.compare(i, 2, "&&") == 0 || text.compare(i, 2, "||") == 0)) {
      simple.push_back(cur);
      cur.clear();
      ands.push_back(text[i] == '&');
      ++i;
    } else {
      cur += text[i];
    }
  }
  simple.push_back(cur);
  if (!operandcheck) operandcheck.emplace();
  operandcheck->fill(false);
  if (simple.size() > operandcheck->size())
    engine::log::error("Script ", currentscriptfilename, ": more than ", operandcheck->size(),
                       " conditions at line ", linecount, "; the rest count as false");
  // Called for each condition even when the outcome is already settled, so an undefined name is
  // logged wherever it stands.
  auto result = [&](size_t i) {
    if (i >= operandcheck->size()) return false;
    (*operandcheck)[i] = condition(simple[i]).value_or(false);
    return (*operandcheck)[i];
  };
  bool r = result(0);
  // The connectives apply strictly from left to right, with no precedence: true || false && false
  // is (true || false) && false, which is false.
  for (size_t i = 0; i < ands.size(); ++i) {
    bool next = result(i + 1);
    r = ands[i] ? (r && next) : (r || next);
  }
  excuteflag = r;
}

std::optional<bool> script::condition(const std::string& simple) {
  // The two-character operators come first, otherwise "a>=1" would be read as ">" with "=1" on its
  // right.
  static const char* const kOps[] = {"==", ">=", "<=", "!=", "<", ">"};
  for (size_t i = 0; i < simple.size(); ++i) {
    for (const char* op : kOps) {
      std::string_view o(op);
      if (simple.compare(i, o.size(), o) != 0) continue;
      const std::string left = simple.substr(0, i);
      const std::string right = simple.substr(i + o.size());
      // The left side is a variable name taken as written, blanks included; a number there is
      // looked up as a name too. Undefined names and values that are not integers compare as 0.
      IntValue* l = asInt(getvalue(left));
      int32_t a = l ? l->value : 0;
      int32_t b = operand(right);
      if (o == "==") return a == b;
      if (o == ">=") return a >= b;
      if (o == "<=") return a <= b;
      if (o == "!=") return a != b;
      if (o == "<") return a < b;
      return a > b;
    }
  }
  engine::log::error("CurrentLine:", currentline);
  return std::nullopt;
}

// An integer literal, else a variable's integer; undefined: 0.
int32_t script::operand(const std::string& text) {
  if (std::optional<int32_t> n = Common::ParseInt(text)) return *n;
  IntValue* v = asInt(getvalue(text));
  return v ? v->value : 0;
}

void script::assign(const std::string& token0) {
  size_t eq = token0.find('=');
  const std::string left = token0.substr(0, eq);
  size_t eq2 = token0.find('=', eq + 1);
  const std::string right = token0.substr(eq + 1, eq2 == std::string::npos ? std::string::npos : eq2 - eq - 1);
  const std::string name = removeemptyall(left);
  std::shared_ptr<Value> target = getvalueShared(name);
  if (!target) {
    engine::log::warning(left, " Not Found");
    return;
  }
  if (IntValue* n = asInt(target.get())) {
    std::vector<std::string> operands(1);
    std::vector<char> ops;
    for (size_t i = 0; i < right.size(); ++i) {
      char c = right[i];
      // A minus is an operator only when a blank follows it, so "3 - 1" is split while "-5" stays
      // a literal.
      bool minus = c == '-' && i + 1 < right.size() && right[i + 1] == ' ';
      if (c == '+' || c == '/' || c == '*' || c == '%' || minus) {
        ops.push_back(c);
        operands.emplace_back();
        if (minus) ++i;
      } else {
        operands.back() += c;
      }
    }
    int32_t v = operand(withoutBlanks(operands[0]));
    // Strictly left to right, with no precedence: 2 + 3 * 4 becomes 5, then 20.
    for (size_t i = 0; i < ops.size(); ++i) v = evaluate(v, ops[i], operand(withoutBlanks(operands[i + 1])));
    // Written into the existing object, so other names that share it see the new number.
    n->value = v;
    return;
  }
  // From here on the target is taken to be a StrValue because it is not an IntValue; another kind
  // of value would need its own branch before the cast.
  if (isddaom(right)) {
    if (std::optional<std::string> text = getstring(right))
      static_cast<StrValue*>(target.get())->value = *text;
    else
      engine::log::warning("Script ", currentscriptfilename, ": unclosed quote at line ", linecount);
    return;
  }
  // The name takes the other variable's object: both then share one value.
  auto it = scriptvalue.find(removeemptyall(right));
  std::shared_ptr<Value> from = it == scriptvalue.end() ? nullptr : it->second;
  // Called for its log line alone. The null is stored all the same, and later lookups of the name
  // report it as not found.
  if (!from) getvalue(removeemptyall(right));
  scriptvalue[name] = from;
}
