/*
 * Carries out the command words of a tutorial script. The closure made by tutorialEnv looks a word
 * up in one table and calls its function with a Call. The function answers true when the line is
 * done and false to end the frame, which repeats the line unless the function moved linecount.
 * What a waiting command must remember between frames therefore sits in the script, as waitdelay
 * and the dialog fields do. Move commands with a duration queue an action instead and finish at
 * once. Objects are found by path under the UI root at each run.
 */
#include "tutorial/ScriptCommands.h"

#include <algorithm>
#include <map>
#include <memory>

#include "core/Common.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

using engine::GameObject;

namespace {

using Tokens = std::vector<std::string>;

// Holds references that are good for one run of one line. A closure that lives longer must copy
// what it needs, as move does.
struct Call {
  const TutorialHost& host;
  script& s;
  const Tokens& toks;

  std::string arg(size_t i) const { return i < toks.size() ? toks[i] : std::string(); }
  // An argument without a pair of quotes gives an empty path, for which find returns null.
  std::string path(size_t i) const { return script::getstring(arg(i)).value_or(std::string()); }
  GameObject* find(const std::string& p) const {
    GameObject* root = host.uiroot ? host.uiroot() : nullptr;
    if (!root || p.empty()) return nullptr;
    GameObject* go = root->Find(p);
    // A destroyed object stays in the tree to the frame's end: it is already gone here.
    return engine::Handle<GameObject>(go).get();
  }
  float number(size_t i) const { return Common::ParseFloat(arg(i)).value_or(0.0f); }
};

using Command = bool (*)(const Call&);

bool setUIActive(const Call& c) {
  std::string p = c.path(1);
  if (GameObject* go = c.find(p))
    go->SetActive(script::getboolen(c.arg(2)));
  else
    engine::log::warning("Script-Not Found Transform :", p);
  return true;
}

bool setUIImageEnable(const Call& c) {
  std::string p = c.path(1);
  GameObject* go = c.find(p);
  if (!go) {
    engine::log::warning("SetUIImageEnable-Not Found Transform :", p);
  } else if (auto* image = go->GetComponent<engine::ui::Image>()) {
    image->setEnabled(script::getboolen(c.arg(2)));
  } else {
    engine::log::warning("SetUIImageEnable-Not Found Component :", p);
  }
  return true;
}

engine::ui::Button* buttonAt(const Call& c, const std::string& p) {
  GameObject* go = c.find(p);
  return go ? go->GetComponent<engine::ui::Button>() : nullptr;
}

bool buttonInteraction(const Call& c) {
  if (auto* b = buttonAt(c, c.path(1))) b->setInteractable(script::getboolen(c.arg(2)));
  return true;
}

// There is no path here, so the flag is the first argument.
bool buttonInteractionAll(const Call& c) {
  GameObject* root = c.host.uiroot ? c.host.uiroot() : nullptr;
  if (!root) return true;
  bool on = script::getboolen(c.arg(1));
  for (auto* b : root->GetComponentsInChildren<engine::ui::Button>(false)) b->setInteractable(on);
  return true;
}

bool setInvokeButton(const Call& c) {
  // Runs the click listeners directly; whether the button is interactable is not asked here.
  if (auto* b = buttonAt(c, c.path(1))) b->onClick.Invoke();
  return true;
}

// find stops returning the object as soon as it is marked destroyed, so a WaitDestroyUIPrefab on
// the next line can pass in this same frame.
bool destroy(const Call& c) {
  std::string p = c.path(1);
  if (GameObject* go = c.find(p))
    go->scene().Destroy(go);
  else
    engine::log::warning("Not Found:", p);
  return true;
}

bool loadUIPrefab(const Call& c) {
  // A missing or unquoted second argument gives an empty parent, which gameTutorialHost treats as
  // no parent.
  if (c.host.loadPrefab) c.host.loadPrefab(c.path(1), c.toks.size() > 2 ? c.path(2) : std::string());
  return true;
}

std::string localize(const TutorialHost& host, const std::string& key) {
  return host.localize ? host.localize(key) : key;
}

bool setText(const Call& c) {
  GameObject* go = c.find(c.path(1));
  auto* label = go ? go->GetComponent<engine::ui::Label>() : nullptr;
  // The quoted text is the key to localize; without quotes the whole token is used as written.
  if (label) label->setText(localize(c.host, script::getstring(c.arg(2)).value_or(c.arg(2))));
  return true;
}

// World centre of a rectangle.
engine::Vector3 centre(engine::ui::RectTransform* rt) {
  engine::Rect r = rt->rect();
  engine::Vector2 pv = rt->pivot();
  // localPosition is where the pivot sits, so the way to the middle is (0.5 - pivot) times the
  // size: pivot (0, 1) on a 100 by 40 rectangle gives (+50, -20). The sum is in the parent's
  // space, hence the parent's transform below.
  engine::Vector3 local = rt->localPosition +
                          engine::Vector3{(0.5f - pv.x) * r.width, (0.5f - pv.y) * r.height, 0};
  GameObject* parent = rt->gameObject()->parent();
  return parent ? parent->transform()->TransformPoint(local) : local;
}

bool scrollViewCenterOnChild(const Call& c) {
  GameObject* view = c.find(c.path(1));
  GameObject* child = c.find(c.path(2));
  auto* sv = view ? view->GetComponent<engine::ui::ScrollRect>() : nullptr;
  auto* childRect = child ? engine::ui::RectTransform::of(child) : nullptr;
  auto* viewRect = view ? engine::ui::RectTransform::of(view) : nullptr;
  // A missing piece ends the command quietly with the line done, so the script goes on without
  // scrolling.
  if (!sv || !childRect || !viewRect) return true;
  GameObject* maskObject = nullptr;
  // The masked area is what the child is centred in; a Mask is preferred and a RectMask is the
  // second choice.
  if (auto* m = view->GetComponentInChildren<engine::ui::Mask>(true)) maskObject = m->gameObject();
  else if (auto* r = view->GetComponentInChildren<engine::ui::RectMask>(true)) maskObject = r->gameObject();
  auto* maskRect = maskObject ? engine::ui::RectTransform::of(maskObject) : nullptr;
  engine::ui::RectTransform* content = sv->contentRect();
  if (!maskRect || !content) return true;
  // Both centres are brought into the view's own space, so their difference has the same units as
  // the widths and heights below.
  engine::Vector3 d = view->transform()->InverseTransformPoint(centre(maskRect)) -
                      view->transform()->InverseTransformPoint(centre(childRect));
  engine::Vector2 pos = sv->normalizedPosition();
  // Content as large as the view cannot scroll on that axis: no division by zero.
  float spanX = content->width() - viewRect->width();
  float spanY = content->height() - viewRect->height();
  // A normalized position runs from 0 to 1 over the part of the content that does not fit. With
  // content 300 wide in a view of 100 the span is 200; a child 50 to the right of the middle gives
  // d.x = -50, and x grows by 0.25.
  if (sv->horizontal && spanX != 0) pos.x -= d.x / spanX;
  if (sv->vertical && spanY != 0) pos.y -= d.y / spanY;
  if (sv->movementType != engine::ui::MovementType::Unrestricted) {
    pos.x = std::clamp(pos.x, 0.0f, 1.0f);
    pos.y = std::clamp(pos.y, 0.0f, 1.0f);
  }
  sv->setNormalizedPosition(pos);
  return true;
}

bool playSound(const Call& c) {
  // The name is passed as written, so quotes in the script would become part of it.
  if (c.host.playSound) c.host.playSound(c.arg(1));
  return true;
}

bool randomCommand(const Call& c) {
  std::vector<std::string> args;
  // The blank tokens that follow ")" and ";" are dropped, which leaves just the real arguments.
  for (size_t i = 1; i < c.toks.size(); ++i)
    if (script::removeempty(c.toks[i])) args.push_back(c.toks[i]);
  auto lo = args.size() > 0 ? Common::ParseInt(args[0]) : std::nullopt;
  auto hi = args.size() > 1 ? Common::ParseInt(args[1]) : std::nullopt;
  if (!lo || !hi) {
    engine::log::warning("Random: bad range in ", c.s.currentline);
    return true;
  }
  int32_t v = *lo;
  // An equal or reversed range gives the low value without asking the random source. A range that
  // cannot be read has already returned above, and "randomselect" keeps its old value.
  if (*hi > *lo && c.host.randomRange) v = c.host.randomRange(*lo, *hi);
  c.s.setvalue("randomselect", globalInt(v));
  return true;
}

// Which axes a move command sets, and whether on the anchored position.
bool trimmedTrue(const std::string& s) {
  // Taking the first word removes blanks on both sides, so "true " passes here although getboolen
  // alone would refuse it.
  std::string w = script::removeemptyall(s);
  return w.size() == 4 && script::getboolen(w);
}

// Each axis that is set takes one number, in the order x, y, z, starting at token 2. The duration
// follows them: token 3 for MoveToX, token 5 for MoveTo.
struct MoveForm {
  bool anchored;
  bool x, y, z;
};

engine::Vector3 positionOf(GameObject* go, bool anchored) {
  if (!anchored) return go->transform()->localPosition;
  engine::Vector2 a = engine::ui::RectTransform::ensure(go)->anchoredPosition();
  // An anchored position has no z; the 0 is a filler that placeAt ignores.
  return {a.x, a.y, 0};
}

void placeAt(GameObject* go, bool anchored, engine::Vector3 p) {
  if (anchored)
    engine::ui::RectTransform::ensure(go)->setAnchoredPosition({p.x, p.y});
  else
    go->transform()->localPosition = p;
}

// Starts a move and reports the line done, so the script goes on while process steps the queued
// action. The start position is read now, not at the action's first run.
bool move(const Call& c, MoveForm form) {
  const std::string p = c.path(1);
  GameObject* go = c.find(p);
  if (!go) {
    engine::log::warning("MoveTo Not Found:", p);
    return true;
  }
  engine::Vector3 from = positionOf(go, form.anchored), to = from;
  size_t i = 2;
  if (form.x) to.x = c.number(i++);
  if (form.y) to.y = c.number(i++);
  if (form.z) to.z = c.number(i++);
  // MoveToX("a",10,1,true); splits into 7 tokens, the last two empty. Here i is 3, so the duration
  // is token 3, the flag is token 4 and the count just meets i + 4.
  const float duration = c.number(i);
  // The loop flag counts only when the statement ends in ")" and ";".
  const bool loop = c.toks.size() >= i + 4 && trimmedTrue(c.arg(i + 1));
  // A missing or unreadable duration reads as 0 and lands here too. This also keeps the action
  // below from dividing by zero.
  if (duration <= 0) {
    placeAt(go, form.anchored, to);
    return true;
  }
  // Only copies may go into the action, since the Call is gone when it runs.
  auto uiroot = c.host.uiroot;
  float elapsed = 0;
  c.s.actions.push_back([=](float dt) mutable {
    GameObject* root = uiroot ? uiroot() : nullptr;
    // Looked up by path in each frame rather than kept as a pointer, so the move simply ends once
    // the object is gone.
    GameObject* target = root ? engine::Handle<GameObject>(root->Find(p)).get() : nullptr;
    if (!target) return false;
    // elapsed grows after the placing, so the first run shows the start position. With duration 1
    // and frames of 0.5, the first run places at 0; the second places at 0.5, reaches 1 and then
    // sets the exact end.
    float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
    placeAt(target, form.anchored, from + (to - from) * t);
    elapsed += dt;
    if (elapsed < duration) return true;
    if (loop) {
      // Swapping the ends makes the loop run back and forth; time beyond the duration is not
      // carried over.
      std::swap(from, to);
      elapsed = 0;
      return true;
    }
    placeAt(target, form.anchored, to);
    return false;
  });
  return true;
}

bool moveTo(const Call& c) { return move(c, {false, true, true, true}); }
bool moveToX(const Call& c) { return move(c, {false, true, false, false}); }
bool moveToY(const Call& c) { return move(c, {false, false, true, false}); }
bool moveToZ(const Call& c) { return move(c, {false, false, false, true}); }
bool moveToAnchorX(const Call& c) { return move(c, {true, true, false, false}); }
bool moveToAnchorY(const Call& c) { return move(c, {true, false, true, false}); }
bool moveToAnchorXY(const Call& c) { return move(c, {true, true, true, false}); }

bool waitButton(const Call& c) {
  engine::log::info("WaitButton:", c.arg(1));
  GameObject* go = c.find(c.path(1));
  auto* button = go ? go->GetComponent<engine::ui::Button>() : nullptr;
  // Needed because process does not advance after false. It also means that a missing button costs
  // the script one frame and no more.
  ++c.s.linecount;  // the runner resumes after this line
  if (!button) {
    // An object without a button could never release the wait: treated as missing.
    if (go) engine::log::warning("WaitButton-Not Found Button :", c.path(1));
    return false;
  }
  c.s.selectwaitflag = true;
  // The listener and the script share this flag, so the listener needs no pointer to the script
  // and may outlive it.
  auto pressed = std::make_shared<bool>(false);
  c.s.buttonpressed = pressed;
  // The listener has to know its own id to remove itself, but AddListener returns the id only
  // after the closure exists; the shared int is filled in afterwards.
  auto id = std::make_shared<int>(0);
  engine::Handle<engine::ui::Button> handle(button);
  *id = button->onClick.AddListener([pressed, id, handle] {
    *pressed = true;
    if (auto* b = handle.get()) b->onClick.RemoveListener(*id);  // one press, one wait
  });
  return false;
}

// Without a pointer source this stays false, and the script remains on the line.
bool waitInput(const Call& c) { return c.host.pointerDown && c.host.pointerDown(); }

bool waitDelay(const Call& c) {
  // The current frame counts in full: with WaitDelay(0.5) and frames of 0.2 the sum goes 0.2, 0.4,
  // 0.6, and the line is done in the third frame. An unreadable number is 0 and does not wait.
  c.s.waitdelay += c.s.delta;
  if (c.s.waitdelay < c.number(1)) return false;
  // Cleared so that the next WaitDelay starts from zero.
  c.s.waitdelay = 0;
  return true;
}

bool waitUIPrefab(const Call& c) { return c.find(c.path(1)) != nullptr; }
bool waitDestroyUIPrefab(const Call& c) { return c.find(c.path(1)) == nullptr; }

bool loadScriptCommand(const Call& c) {
  c.s.loadscript(c.path(1));
  return false;
}

bool setStep(const Call& c) {
  std::optional<int32_t> step = Common::ParseInt(c.arg(1));
  if (!step) {
    engine::log::warning("SetStep: not a step in ", c.s.currentline);
    return true;
  }
  if (c.host.setPlayerStep) c.host.setPlayerStep(*step);
  // A step that cannot be read has returned above, so the manager's step and the message change
  // together or not at all.
  if (c.host.requests) c.host.requests->TutorialNext(*step);
  return true;
}

bool sendTutorialStageClear(const Call& c) {
  if (c.host.requests) c.host.requests->TutorialStageClear();
  return true;
}

// --- typewriter ---

size_t skipMarkup(const std::string& t, size_t p) {
  // Moves past markup so that the typed text is not cut inside a tag. An eight-character tag is
  // known by its "]" seven places on, and a "[-]" may follow it: from 0 in "[ff0000]Hi" the result
  // is 8. At least one character must come after a tag, so one that ends the text is not skipped.
  if (p >= t.size() || t[p] != '[') return p;
  if (p + 8 < t.size() && t[p + 7] == ']') p += 8;
  if (p + 3 < t.size() && t.compare(p, 3, "[-]") == 0) p += 3;
  return p;
}

// Whole UTF-8 characters only: a count never ends inside one.
size_t toCharEnd(const std::string& t, size_t p) {
  while (p < t.size() && (static_cast<unsigned char>(t[p]) & 0xC0) == 0x80) ++p;
  return std::min(p, t.size());
}

void startDialog(const Call& c) {
  script& s = c.s;
  const DialogArguments args = dialogArguments(c.toks);
  std::string text;
  std::vector<std::string> values;
  if (args.text) {
    // The order matters: "\n" pairs become newlines before the quoted text is used as a key, and
    // getresult fills each "%v" after localizing, so the translation decides where the values
    // stand.
    text = localize(c.host, script::getstring(script::checkslash(*args.text)).value_or(""));
    for (const std::string& name : args.names) {
      auto it = s.scriptvalue.find(name);
      Value* v = it == s.scriptvalue.end() ? nullptr : it->second.get();
      if (!v) s.getvalue(name);  // logs the undefined name
      if (IntValue* n = asInt(v)) values.push_back(std::to_string(n->value));
      else if (StrValue* t = asStr(v)) values.push_back(t->value);
    }
  }
  s.currentstring = script::getresult(text, values);
  GameObject* labelObject = args.label.empty() ? nullptr : c.find(script::getstring(args.label).value_or(""));
  s.dialoglabel = labelObject ? labelObject->GetComponent<engine::ui::Label>() : nullptr;
  s.dialogcount = 0;
  s.countdelta = 0;
  s.dialogactive = true;
  s.dialogfirst = true;
  // Markup at the very start is counted as shown at once, before advance adds the first character.
  if (s.currentstring.size() >= 2) {
    s.dialogcount = static_cast<int>(skipMarkup(s.currentstring, 0));
    s.currentstring = script::processstringoptions(s.currentstring, static_cast<size_t>(s.dialogcount));
  }
}

void advance(script& s) {
  const size_t len = s.currentstring.size();
  // One byte on, then past markup, then to the end of a UTF-8 character. In "Hi[ff0000]Yo" with a
  // count of 1, p becomes 2, the tag moves it to 10, and the label gets "Hi[ff0000]".
  size_t p = static_cast<size_t>(s.dialogcount) + 1;
  if (p + 1 < len) {
    p = skipMarkup(s.currentstring, p);
    s.currentstring = script::processstringoptions(s.currentstring, p);
  }
  // The text may have just lost a backslash pair and the count may already be at its end, so p is
  // limited to the current size.
  s.dialogcount = static_cast<int>(toCharEnd(s.currentstring, std::min(p, s.currentstring.size())));
}

bool setDialogText(const Call& c) {
  script& s = c.s;
  // The line runs again in each frame while it types; dialogactive tells such a repeat from a new
  // dialog and must be cleared when the line completes.
  const bool first = !s.dialogactive;
  if (first) startDialog(c);
  advance(s);
  s.caretdelta += s.delta;
  if (s.caretdelta > 0.5f) {
    s.caret = !s.caret;
    s.caretdelta = 0;
  }
  bool showCaret = s.caret;
  // The caret goes off again as soon as it has been noted, so the bar shows for a single frame
  // each time caretdelta passes half a second.
  if (s.caret) s.caret = false;
  if (auto* label = s.dialoglabel.get())
    label->setText(s.currentstring.substr(0, static_cast<size_t>(s.dialogcount)) + (showCaret ? "|" : " "));
  s.countdelta += s.delta;
  // One character is added per frame, and one more whenever a quarter of a second has built up.
  if (s.countdelta >= 0.25f) {
    s.countdelta = 0;
    advance(s);
  }
  if (first || static_cast<size_t>(s.dialogcount) < s.currentstring.size()) return false;
  if (s.dialogdelta == 0) {
    s.dialogdelta += s.delta;  // only a script's first dialog waits this extra frame
    return false;
  }
  bool pressed = c.host.pointerDown && c.host.pointerDown();
  // An empty text asks for no press and completes by itself; any other text stays until the
  // pointer is down.
  if (!pressed && !s.currentstring.empty()) return false;
  s.dialogactive = false;
  s.currentstring.clear();
  return true;
}

const std::map<std::string, Command, std::less<>>& table() {
  // Built once, at the first lookup. std::less<> lets a string_view be looked up without making a
  // string, and names must match in letter case.
  static const std::map<std::string, Command, std::less<>> commands = {
      {"SetUIActive", setUIActive},
      {"SetUIImageEnable", setUIImageEnable},
      {"ButtonInteraction", buttonInteraction},
      {"ButtonInteractionAll", buttonInteractionAll},
      {"SetInvokeButton", setInvokeButton},
      {"Destroy", destroy},
      {"LoadUIPrefab", loadUIPrefab},
      {"SetText", setText},
      {"ScrollViewCenterOnChild", scrollViewCenterOnChild},
      {"PlaySound", playSound},
      {"Random", randomCommand},
      {"MoveTo", moveTo},
      {"MoveToX", moveToX},
      {"MoveToY", moveToY},
      {"MoveToZ", moveToZ},
      {"MoveToAnchorX", moveToAnchorX},
      {"MoveToAnchorY", moveToAnchorY},
      {"MoveToAnchorXY", moveToAnchorXY},
      {"WaitButton", waitButton},
      {"WaitInput", waitInput},
      {"WaitDelay", waitDelay},
      {"WaitUIPrefab", waitUIPrefab},
      {"WaitDestroyUIPrefab", waitDestroyUIPrefab},
      {"SetDialogText", setDialogText},
      {"loadScript", loadScriptCommand},
      {"SetStep", setStep},
      {"SendTutorialStageClear", sendTutorialStageClear},
  };
  return commands;
}

}  // namespace

// Rebuilds the arguments from tokens that were cut inside a quoted text. SetDialogText("a","Hi,
// you",n); arrives with "Hi and you" as separate tokens; they become "Hi you", without the comma,
// and joined is set to tell of it.
DialogArguments dialogArguments(const Tokens& toks) {
  std::vector<std::string> args;
  bool joined = false;
  for (size_t i = 1; i < toks.size(); ++i) {
    if (!script::removeempty(toks[i])) continue;
    std::string a = toks[i];
    const std::string lead = script::removeempty(a).value_or(std::string());
    if (lead.starts_with('"') && (lead.size() == 1 || !lead.ends_with('"'))) {
      while (i + 1 < toks.size() && !a.ends_with('"')) {
        a += toks[++i];
        joined = true;
      }
    }
    args.push_back(a);
  }
  DialogArguments out;
  out.joined = joined;
  if (!args.empty()) out.label = args[0];
  // Searches from the end, so the last quoted argument after the label is the text and whatever
  // follows it is a variable name. With no quoted argument, text and names stay empty.
  for (size_t i = args.size(); i-- > 1;) {
    if (!script::isddaom(args[i])) continue;
    out.text = args[i];
    out.names.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
    break;
  }
  return out;
}

bool isTutorialCommand(std::string_view word) { return table().find(word) != table().end(); }

std::optional<bool> runTutorialCommand(const TutorialHost& host, script& s, const std::string& word,
                                       const Tokens& tokens) {
  auto it = table().find(word);
  // Nothing, unlike false, tells runline that this is no command, so it can try the line as an
  // assignment.
  if (it == table().end()) return std::nullopt;
  return it->second(Call{host, s, tokens});
}

ScriptEnv tutorialEnv(TutorialHost host,
                      std::function<std::optional<std::string>(std::string_view)> loadText,
                      std::function<int32_t()> playerLevel) {
  // The closure owns the host, so the reference put into each Call stays good while the script
  // keeps its command function, and copies of the environment share one host.
  auto shared = std::make_shared<TutorialHost>(std::move(host));
  ScriptEnv env;
  env.loadText = std::move(loadText);
  env.playerLevel = std::move(playerLevel);
  env.command = [shared](script& s, const std::string& word, const Tokens& toks) {
    return runTutorialCommand(*shared, s, word, toks);
  };
  return env;
}
