/*
 * Checks tutorial scripts by reading them, without running a command, and returns what is wrong as
 * ContentProblem entries. The globals file is read first; its variables and the built-in ones seed
 * the set each script starts with. Each script then gets a fresh ScriptCheck, which places the
 * layouts of its mode in a LayoutTree and goes over the lines twice: once to collect jump targets,
 * variables and placed layouts, once to judge each line against them. Lines are split and unquoted
 * by the script:: functions, so a change there changes what passes here.
 */
#include "tools/content/TutorialScriptCheck.h"

#include <optional>
#include <set>
#include <string_view>

#include "core/Common.h"
#include "core/uiUtil.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "lobby/lobbymode.h"
#include "tutorial/Script.h"
#include "tutorial/ScriptCommands.h"

namespace {

// Resource paths are used without an extension; ".txt" is added only to the file names that
// problems report.
constexpr const char* kScriptFolder = "script";
constexpr const char* kGlobalsFile = "scriptdata/global";

using Tokens = std::vector<std::string>;

// The packaged lines with their line numbers in the file (the game drops empty lines).
struct Line {
  // Counts from 1 and includes the dropped empty lines, so a report points at the line an editor
  // shows.
  int number = 0;
  std::string text;
};

// Splits at '\n' alone, so a '\r' stays in its line and checkLine can report it. "a\n\nb" gives
// {1, "a"} and {3, "b"}: the empty second line raises the number but is not stored.
std::vector<Line> linesOf(const std::string& text) {
  std::vector<Line> out;
  size_t start = 0;
  for (int number = 1; start <= text.size(); ++number) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) out.push_back({number, text.substr(start, end - start)});
    start = end + 1;
  }
  return out;
}

// The variables every script starts with, before the globals file's.
std::set<std::string> builtInVariables() {
  std::set<std::string> names{"playerselect", "selection", "buttonselection", "level", "mapx", "mapy"};
  // Names run from variable_0 to variable_999, so variable_1000 counts as unknown unless the
  // globals file or the script defines it.
  for (int n = 0; n < 1000; ++n) names.insert("variable_" + std::to_string(n));
  for (int n = 0; n < 20; ++n) names.insert("charactermovingcheck_" + std::to_string(n));
  return names;
}

bool hasComponent(const engine::Json& node, std::string_view type) {
  auto it = node.find("components");
  if (it == node.end() || !it->is_array()) return false;
  for (const engine::Json& c : *it)
    if (c.is_object() && c.value("type", std::string()) == type) return true;
  return false;
}

// Returns the first child of that name; a later sibling with the same name cannot be reached. The
// pointer leads into node's own JSON and is valid only as long as that document.
const engine::Json* childNamed(const engine::Json& node, std::string_view name) {
  auto it = node.find("children");
  if (it == node.end() || !it->is_array()) return nullptr;
  for (const engine::Json& child : *it)
    if (child.is_object() && child.value("name", std::string()) == name) return &child;
  return nullptr;
}

// The UI tree a script sees: the layouts of its mode and those it places itself.
class LayoutTree {
 public:
  // rootPath is the full path of the layout's root node, its parent path included. The shared_ptr
  // keeps alive the JSON nodes that find hands out.
  struct Placed {
    std::string rootPath;
    std::shared_ptr<const engine::Template> layout;
  };

  // False when the layout is missing or does not read.
  bool place(engine::Resources& resources, const PlacedLayout& p) {
    auto layout = resources.load<engine::Template>(std::string(uiUtil::uiprefabPath) + p.layout);
    if (!layout) return false;
    // Paths use the name of the root node, not of the layout file. A root named "popup" placed
    // under "mainui/top" gets the rootPath "mainui/top/popup". Whether the parent exists is not
    // tested here; for LoadUIPrefab lines checkCommand does that.
    const std::string name = layout->document().value("name", std::string("GameObject"));
    placed_.push_back({p.parent.empty() ? name : p.parent + "/" + name, layout});
    return true;
  }

  // The node at a path below the UI root, or nullptr.
  const engine::Json* find(const std::string& path) const {
    // A layout that lacks the node does not end the search, because several layouts can share a
    // root path.
    for (const Placed& p : placed_) {
      if (path == p.rootPath) return &p.layout->document();
      // The added slash keeps a root "mainui" from claiming a path such as "mainui2/ok".
      if (!path.starts_with(p.rootPath + "/")) continue;
      const engine::Json* node = &p.layout->document();
      std::string_view rest = std::string_view(path).substr(p.rootPath.size() + 1);
      // Takes one name per turn: for "mainui/top/ok" under the root "mainui", rest goes from
      // "top/ok" to "ok" to empty. A name that is not found makes node null and ends the walk.
      while (node && !rest.empty()) {
        const size_t cut = rest.find('/');
        node = childNamed(*node, rest.substr(0, cut));
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
      }
      if (node) return node;
    }
    return nullptr;
  }

 private:
  std::vector<Placed> placed_;
};

// The component a command needs on the node its path names ("" for none).
struct PathArgument {
  // Counts tokens with the command word as 0, so 1 is the first argument.
  size_t index;
  const char* component;
};

// A new command that takes a path needs an entry here, or its path goes unchecked. Two commands
// are handled elsewhere: checkDialog tests the label of SetDialogText, and checkCommand the parent
// of LoadUIPrefab.
std::vector<PathArgument> pathArguments(std::string_view word) {
  if (word == "SetUIImageEnable") return {{1, "Image"}};
  if (word == "ButtonInteraction" || word == "SetInvokeButton" || word == "WaitButton") return {{1, "Button"}};
  if (word == "SetText") return {{1, "Label"}};
  if (word == "ScrollViewCenterOnChild") return {{1, "ScrollRect"}, {2, ""}};
  if (word == "SetUIActive" || word == "Destroy" || word.starts_with("MoveTo")) return {{1, ""}};
  // Waiting for a layout to appear or go: the layout may come from elsewhere, but its path
  // must be one some layout of the mode or the script carries.
  if (word == "WaitUIPrefab" || word == "WaitDestroyUIPrefab") return {{1, ""}};
  return {};
}

// Target values of each move form before the duration.
size_t moveValues(std::string_view word) {
  if (word == "MoveTo") return 3;
  if (word == "MoveToAnchorXY") return 2;
  // Covers every other word that begins with "MoveTo"; a new form with more values needs its own
  // line above.
  return 1;
}

// Checks one script per object: the tree, variables and targets that run gathers are never
// cleared, so a second run would accept names from the first. The resources, needs and problems
// are held by reference and must outlive the object.
class ScriptCheck {
 public:
  ScriptCheck(engine::Resources& resources, const TutorialCheckNeeds& needs, std::string file,
              std::set<std::string> variables, std::vector<ContentProblem>& problems)
      : resources_(resources),
        needs_(needs),
        file_(std::move(file)),
        variables_(std::move(variables)),
        problems_(problems) {}

  void run(const std::string& text, const std::vector<PlacedLayout>& context) {
    // A mode layout that cannot be placed does not stop the check, so each path into it is
    // reported as well.
    for (const PlacedLayout& p : context)
      if (!tree_.place(resources_, p))
        problem(0, "its mode's layout ui/prefab/" + p.layout + " is missing or does not read");
    lines_ = linesOf(text);
    // Must finish for the whole script before any line is checked, since a line may use a label,
    // variable or layout that a later line brings in. The order of definition and use is therefore
    // not checked.
    for (const Line& l : lines_) firstPass(l);
    for (size_t i = 0; i < lines_.size(); ++i) checkLine(i);
  }

 private:
  void problem(int line, const std::string& message) {
    problems_.push_back({.file = file_, .row = line > 0 ? "line " + std::to_string(line) : "", .message = message});
  }

  static std::string wordOf(const Tokens& toks) {
    return toks.empty() ? std::string() : script::removeempty(toks[0]).value_or(std::string());
  }

  // GOTO counts anywhere in the line, quoted arguments included. The length test keeps an "if"
  // line from being taken as a jump.
  static bool isJump(const std::string& word, const std::string& line) {
    return word.size() >= 4 && line.find("GOTO") != std::string::npos;
  }

  // Drops each "GOTO" and each space wherever they stand: "GOTO step 2" gives "step2". Other
  // characters, such as ";", stay in the label.
  static std::string labelOf(const std::string& line) {
    std::string label;
    for (size_t i = 0; i < line.size();) {
      if (line.compare(i, 4, "GOTO") == 0) {
        i += 4;
      } else {
        if (line[i] != ' ') label += line[i];
        ++i;
      }
    }
    return label;
  }

  // Labels, the variables later lines may set, and the layouts the script places.
  void firstPass(const Line& l) {
    const Tokens toks = script::tokens(l.text);
    const std::string word = wordOf(toks);
    if (isJump(word, l.text)) {
      targets_.insert(labelOf(l.text));
      return;
    }
    if (word.size() >= 5 && word.starts_with("g_int")) {
      // "g_intcount=5" leaves "count=5" and defines "count". Without a "=" the whole rest is the
      // name.
      std::string rest = word.substr(5);
      std::string name = script::removeemptyall(rest.substr(0, rest.find('=')));
      if (!name.empty()) variables_.insert(name);
    }
    if (word == "Random") variables_.insert("randomselect");
    if (word == "LoadUIPrefab") {
      const std::string name = quoted(toks, 1).value_or("");
      const std::string parent = toks.size() > 2 ? quoted(toks, 2).value_or("") : "";
      // The result is ignored here because checkCommand loads the layout again and reports a
      // failure with its line.
      if (!name.empty()) tree_.place(resources_, {parent, name});
    }
  }

  static std::optional<std::string> quoted(const Tokens& toks, size_t i) {
    return i < toks.size() ? script::getstring(toks[i]) : std::nullopt;
  }

  void checkLine(size_t index) {
    const Line& l = lines_[index];
    if (l.text.find('\r') != std::string::npos)
      problem(l.number, "holds a carriage return: a command word without parentheses before it is not read");
    const Tokens toks = script::tokens(l.text);
    const std::string word = wordOf(toks);
    if (word.empty() || word.starts_with('}')) return;
    if (word.starts_with('{')) {
      // The search starts on the line after the brace, and a "}" counts anywhere in a line. It is
      // tested before the nested "{", so a line such as "{ }" closes the block instead of nesting.
      for (size_t j = index + 1; j < lines_.size(); ++j) {
        if (lines_[j].text.find('}') != std::string::npos) return;
        if (wordOf(script::tokens(lines_[j].text)).starts_with('{'))
          return problem(l.number, "holds a nested block: after a false if the outer block ends at the inner \"}\"");
      }
      problem(l.number, "opens a block that no later line closes");
      return;
    }
    // Comes before the command branches because GOTO makes a jump of a line even when its first
    // word is a command; that mix is reported below.
    if (isJump(word, l.text)) {
      if (isTutorialCommand(word) || word == "if")
        return problem(l.number, "holds GOTO, so the whole line is a jump and its command never runs");
      const std::string label = labelOf(l.text);
      if (script::getgotopositioncustom(label, textsOf()) < 0)
        problem(l.number, "jumps to \"" + label + "\", which no line carries as its first word");
      return;
    }
    if (word.size() >= 5 && word.starts_with("g_int")) return;
    if (word == "if") return checkIf(l.number, toks);
    if (isTutorialCommand(word)) return checkCommand(l.number, word, toks);
    if (toks[0].find('=') != std::string::npos) return checkAssignment(l.number, toks[0]);
    std::string bare = word;
    while (bare.ends_with('\r')) bare.pop_back();
    if (bare != word && isTutorialCommand(bare)) return;  // the carriage return is reported
    // A label line is accepted only if it is a single token and some GOTO names it, so a label
    // that no jump uses is reported too.
    if (!targets_.contains(script::removeemptyall(word)) || toks.size() > 1)
      problem(l.number, "\"" + word + "\" is no command word, assignment or jump label");
  }

  std::vector<std::string> textsOf() const {
    std::vector<std::string> out;
    for (const Line& l : lines_) out.push_back(l.text);
    return out;
  }

  bool defined(const std::string& name) const { return variables_.contains(name); }

  // A line without a condition yields one empty condition, which is then reported as having no
  // comparison.
  void checkIf(int line, const Tokens& toks) {
    const std::string cond = toks.size() > 1 ? toks[1] : std::string();
    std::vector<std::string> simple;
    size_t start = 0;
    // "a==1&&b>2" is cut at index 4: "a==1" is stored, start moves to 6, and "b>2" is added after
    // the loop. Writing the bound as i + 1 keeps an empty condition from wrapping around.
    for (size_t i = 0; i + 1 < cond.size(); ++i) {
      if ((cond[i] == '&' && cond[i + 1] == '&') || (cond[i] == '|' && cond[i + 1] == '|')) {
        simple.push_back(cond.substr(start, i - start));
        start = i + 2;
        ++i;
      }
    }
    simple.push_back(cond.substr(start));
    if (simple.size() > 10) problem(line, "has more than ten conditions; the later ones count as false");
    for (const std::string& c : simple) {
      size_t at = std::string::npos, length = 0;
      // The leftmost operator wins, and on a tie the one listed first. The two-character forms
      // must stay in front: in "a>=3" both ">=" and ">" are found at 1, and taking ">" would leave
      // "=3" as the right side.
      for (const char* op : {"==", ">=", "<=", "!=", "<", ">"}) {
        size_t p = c.find(op);
        if (p != std::string::npos && p < at) {
          at = p;
          length = std::string_view(op).size();
        }
      }
      if (at == std::string::npos) {
        problem(line, "has a condition without a comparison: \"" + c + "\"");
        continue;
      }
      const std::string left = c.substr(0, at);
      const std::string right = c.substr(at + length);
      if (!defined(left))
        problem(line, "compares \"" + left + "\", which is no variable (a blank before the operator is part of the name)");
      // Unlike the left name, the right one is looked up after removeemptyall, so blanks around it
      // are no problem.
      const std::string rightWord = script::removeemptyall(right);
      if (!Common::ParseInt(right) && !defined(rightWord))
        problem(line, "compares with \"" + right + "\", which is no number or variable");
    }
  }

  // Only the name on the left is checked; the assigned value is not looked at.
  void checkAssignment(int line, const std::string& token0) {
    const std::string left = script::removeemptyall(token0.substr(0, token0.find('=')));
    if (!defined(left)) problem(line, "assigns to \"" + left + "\", which is no variable");
  }

  void needPath(int line, const Tokens& toks, const PathArgument& a) {
    auto path = quoted(toks, a.index);
    if (!path) return problem(line, "argument " + std::to_string(a.index) + " is no quoted path");
    const engine::Json* node = tree_.find(*path);
    if (!node) return problem(line, "names \"" + *path + "\", which no layout of its mode or of the script carries");
    // An empty component asks only that the node exists.
    if (*a.component && !hasComponent(*node, a.component))
      problem(line, "names \"" + *path + "\", which has no " + a.component);
  }

  // The callbacks in needs_ may be left empty; the check that depends on one is then skipped.
  void needText(int line, const std::string& key) {
    if (needs_.hasText && !needs_.hasText(key)) problem(line, "text \"" + key + "\" has no i18n row");
  }

  void checkCommand(int line, const std::string& word, const Tokens& toks) {
    for (const PathArgument& a : pathArguments(word)) needPath(line, toks, a);
    // Gives empty text for an argument the line lacks, so the branches below never index past the
    // end of toks.
    auto arg = [&](size_t i) { return i < toks.size() ? toks[i] : std::string(); };
    if (word == "LoadUIPrefab") {
      const std::string name = quoted(toks, 1).value_or("");
      if (!resources_.load<engine::Template>(std::string(uiUtil::uiprefabPath) + name))
        problem(line, "places layout ui/prefab/" + name + ", which is missing or does not read");
      const std::string parent = toks.size() > 2 ? quoted(toks, 2).value_or("") : "";
      if (!parent.empty() && !tree_.find(parent))
        problem(line, "places its layout under \"" + parent + "\", which no layout carries");
    } else if (word == "SetText") {
      needText(line, script::getstring(arg(2)).value_or(arg(2)));
    } else if (word == "PlaySound") {
      if (script::isddaom(arg(1)))
        problem(line, "names its sound in quotes; the quotes become part of the name");
      else if (needs_.soundReads && !needs_.soundReads(arg(1)))
        problem(line, "plays Sounds/sfx/" + arg(1) + ", which is missing or does not decode");
    } else if (word == "loadScript") {
      // Only existence is tested. CheckTutorialScripts goes through the script folder itself, and
      // following loads from here would never end for two scripts that load each other.
      const std::string name = quoted(toks, 1).value_or("");
      if (!resources_.exists(std::string(kScriptFolder) + "/" + name))
        problem(line, "loads script/" + name + ", which is missing");
    } else if (word == "SetStep") {
      if (!Common::ParseInt(arg(1))) problem(line, "sets the step to \"" + arg(1) + "\", which is no integer");
    } else if (word == "WaitDelay") {
      if (!Common::ParseFloat(arg(1))) problem(line, "waits \"" + arg(1) + "\" seconds, which is no number");
    } else if (word == "Random") {
      if (!Common::ParseInt(arg(1)) || !Common::ParseInt(arg(2))) problem(line, "has no integer range");
    } else if (word.starts_with("MoveTo")) {
      checkMove(line, word, toks);
    } else if (word == "SetDialogText") {
      checkDialog(line, toks);
    }
  }

  void checkMove(int line, const std::string& word, const Tokens& toks) {
    // Token 0 is the word and token 1 the path, so values start at 2. For MoveTo they fill 2 to 4,
    // the duration is token 5 and the optional loop flag token 6.
    const size_t duration = 2 + moveValues(word);
    for (size_t i = 2; i <= duration; ++i)
      if (i >= toks.size() || !Common::ParseFloat(toks[i]))
        problem(line, "argument " + std::to_string(i) + " is no number");
    const bool hasFlag = duration + 1 < toks.size() && script::removeempty(toks[duration + 1]);
    // The flag needs two more tokens after it, which the closing ");" supplies: a MoveTo line with
    // a flag must have at least 9.
    if (hasFlag && toks.size() < duration + 4)
      problem(line, "has a loop flag that is not read: the line must end in \");\"");
  }

  // The label is checked even when the text is missing. A cut text is reported, yet its key and
  // variables are still checked, so one line can give several problems.
  void checkDialog(int line, const Tokens& toks) {
    const DialogArguments args = dialogArguments(toks);
    needPath(line, toks, {1, "Label"});
    if (!args.text) return problem(line, "has no quoted dialog text");
    if (args.joined) problem(line, "has a dialog text cut at ( ) , or ; which the text loses");
    const std::string key = script::getstring(script::checkslash(*args.text)).value_or("");
    if (key.find("GOTO") != std::string::npos) problem(line, "has GOTO in its dialog text");
    needText(line, key);
    for (const std::string& name : args.names)
      if (!defined(name))
        problem(line, "shows \"" + name + "\", which is no variable (a blank after the comma is part of the name)");
  }

  engine::Resources& resources_;
  const TutorialCheckNeeds& needs_;
  std::string file_;
  // Starts as this script's own copy of the built-in and global names and grows in firstPass.
  std::set<std::string> variables_;
  std::vector<ContentProblem>& problems_;
  LayoutTree tree_;
  std::vector<Line> lines_;
  // Labels that GOTO lines name, whether or not a line carries them.
  std::set<std::string> targets_;
};

// The globals file's variables; lines the game ignores are problems.
std::set<std::string> checkGlobals(engine::Resources& resources, std::vector<ContentProblem>& problems) {
  std::set<std::string> names = builtInVariables();
  const std::string file = std::string(kGlobalsFile) + ".txt";
  auto text = resources.loadText(kGlobalsFile);
  if (!text) {
    problems.push_back({.file = file, .row = "", .message = "is missing: no tutorial script runs"});
    // The built-in names are still returned, so the scripts can be checked without the globals
    // file.
    return names;
  }
  for (const Line& l : linesOf(*text)) {
    std::vector<std::string> pieces;
    size_t start = 0;
    // Runs one step past the last character so that the final piece is stored too; pieces
    // therefore has at least one entry. "int count=5" gives "int count" and "5".
    for (size_t i = 0; i <= l.text.size(); ++i) {
      if (i == l.text.size() || l.text[i] == '"' || l.text[i] == '=') {
        pieces.push_back(l.text.substr(start, i - start));
        start = i + 1;
      }
    }
    std::string first = script::removeempty(pieces[0]).value_or("");
    const std::string type = script::removeemptyall(first);
    // The name is read from what follows the type in the first piece: past "int" in "int count"
    // stands "count".
    const std::string name = script::removeemptyall(first.substr(type.size()));
    const std::string row = "line " + std::to_string(l.number);
    if ((type != "int" && type != "string") || name.empty()) {
      problems.push_back({.file = file, .row = row, .message = "is no int or string variable; the game ignores it"});
      continue;
    }
    if (type == "int" && pieces.size() > 1 && !Common::ParseInt(pieces[1]))
      problems.push_back({.file = file, .row = row, .message = "gives \"" + name + "\" a value that is no integer"});
    if (l.text.find('\r') != std::string::npos)
      problems.push_back({.file = file, .row = row, .message = "holds a carriage return"});
    // A variable with a bad value is still recorded, so that its uses are not reported on top of
    // it.
    names.insert(name);
  }
  return names;
}

}  // namespace

std::vector<PlacedLayout> stageTutorialLayouts() { return {{"", "mainui"}}; }

// The lobby's main layout sits at the UI root and the pages below lobbyPagePath, so a script must
// name a page's nodes by that longer path.
std::vector<PlacedLayout> lobbyTutorialLayouts() {
  std::vector<PlacedLayout> layouts{{"", lobbymode::_mainUIPrefabPath}};
  for (const char* page : lobbymode::pages) layouts.push_back({lobbymode::lobbyPagePath, page});
  return layouts;
}

// The script comes in as text, so it need not be in the pack; name serves only for the reported
// file.
std::vector<ContentProblem> CheckTutorialScript(engine::Resources& resources, const TutorialCheckNeeds& needs,
                                                const std::string& name, const std::string& text,
                                                const std::vector<PlacedLayout>& context) {
  std::vector<ContentProblem> problems;
  std::set<std::string> variables = checkGlobals(resources, problems);
  problems.clear();  // the globals file's own problems are reported once, by the whole check
  ScriptCheck(resources, needs, std::string(kScriptFolder) + "/" + name + ".txt", std::move(variables), problems)
      .run(text, context);
  return problems;
}

std::vector<ContentProblem> CheckTutorialScripts(engine::Resources& resources, const TutorialCheckNeeds& needs) {
  std::vector<ContentProblem> problems;
  // Problems of the globals file stay in the list here, ahead of those of the scripts.
  std::set<std::string> variables = checkGlobals(resources, problems);
  for (const std::string& path : resources.list(kScriptFolder)) {
    const std::string name = path.substr(path.rfind('/') + 1);
    auto text = resources.loadText(path);
    if (!text) {
      problems.push_back({.file = path + ".txt", .row = "", .message = "does not read"});
      continue;
    }
    // Only the script named kStageTutorialScript is checked against the stage layout; every other
    // one is taken as a lobby script.
    const auto context = name == kStageTutorialScript ? stageTutorialLayouts() : lobbyTutorialLayouts();
    // variables is copied for each script, so a g_int name from one script is not known in the
    // next.
    ScriptCheck(resources, needs, path + ".txt", variables, problems).run(*text, context);
  }
  return problems;
}
