/*
 * Parses a test's input script in one pass and stops at the first bad line. The text is cut at
 * newlines, blank and '#' lines are skipped, and what remains is split into words: the first gives
 * the frame, the second picks how the rest is read. The helpers report failure as an empty
 * optional or a non-empty reason, and the outer loop puts the file and line number in front. That
 * loop also compares each frame with the step before, which a single line can't show.
 */
#include "app/InputScriptFile.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

namespace inputscript {

namespace {

// Caps a key's hold as well, so frame plus hold is at most 2,000,000,000 and fits int64_t easily.
constexpr int64_t kLastFrame = 1'000'000'000;
constexpr float kFarthest = 1e6f;  // pixels; anything beyond is a typo, not a screen

// Splits on spaces and tabs.
std::vector<std::string_view> words(std::string_view line) {
  // The views point into the caller's line, so they must not outlive it.
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Trailing blanks leave i == start at the end of the line; without the check they would add an
    // empty word.
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

std::optional<int64_t> whole(std::string_view text, int64_t low, int64_t high) {
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it can't use, so "12x" reads 12 and is refused here
  // because the end wasn't reached. It takes no leading space or '+'.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::optional<float> coordinate(std::string_view text) {
  float value = 0.0f;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  // from_chars accepts "nan" and "inf". A NaN compares false with the limit, so the range test
  // alone would let it through.
  if (!std::isfinite(value) || std::fabs(value) > kFarthest) return std::nullopt;
  return value;
}

std::optional<KeyName> keyName(std::string_view text) {
  if (text == "left") return KeyName::Left;
  if (text == "right") return KeyName::Right;
  if (text == "up") return KeyName::Up;
  if (text == "down") return KeyName::Down;
  if (text == "escape") return KeyName::Escape;
  return std::nullopt;
}

std::string quoted(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '\'';
  out.append(s);
  out += '\'';
  return out;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The path after "tap": the rest of the line, less a last word "every"; names may hold spaces.
std::string readTap(std::string_view rest, Step& step) {
  rest = trimmed(rest);
  constexpr std::string_view kEvery = "every";
  // The size must be strictly greater, so "tap every" means a node named "every".
  if (rest.size() > kEvery.size() && rest.substr(rest.size() - kEvery.size()) == kEvery) {
    // The word counts only after a blank: "Card/Select every" repeats with path "Card/Select",
    // while "Card/every" stays a path.
    const char before = rest[rest.size() - kEvery.size() - 1];
    if (before == ' ' || before == '\t') {
      step.every = true;
      rest = trimmed(rest.substr(0, rest.size() - kEvery.size()));
    }
  }
  if (rest.empty()) return "tap needs a node path";
  if (rest.front() == '/' || rest.back() == '/' || rest.find("//") != std::string_view::npos)
    return "the node path " + quoted(rest) + " has an empty name";
  step.path = std::string(rest);
  return {};
}

// Empty when the line was read into `step`, else why not.
std::string readLine(std::string_view line, Step& step) {
  // w[0] relies on the caller passing a trimmed, non-empty line, which has at least one word.
  const std::vector<std::string_view> w = words(line);
  const std::optional<int64_t> frame = whole(w[0], 1, kLastFrame);
  if (!frame) return quoted(w[0]) + " is not a frame (1 to 1000000000)";
  // From here a refused line leaves `step` partly filled; the caller drops it.
  step.frame = *frame;
  if (w.size() < 2) return "a frame needs a step: press, drag, release, key or tap";
  const std::string_view verb = w[1];
  if (verb == "press" || verb == "drag" || verb == "release") {
    step.action = verb == "press" ? Action::Press : verb == "drag" ? Action::Drag : Action::Release;
    if (w.size() != 4) return std::string(verb) + " needs x and y, nothing more";
    const std::optional<float> x = coordinate(w[2]), y = coordinate(w[3]);
    if (!x || !y) return std::string(verb) + ": " + quoted(!x ? w[2] : w[3]) + " is not a pixel position";
    step.x = *x;
    step.y = *y;
    return {};
  }
  if (verb == "key") {
    step.action = Action::Key;
    if (w.size() != 4) return "key needs a key and a count of frames, nothing more";
    const std::optional<KeyName> key = keyName(w[2]);
    if (!key) return "unknown key " + quoted(w[2]) + " (left, right, up, down or escape)";
    const std::optional<int64_t> frames = whole(w[3], 1, kLastFrame);
    if (!frames) return "key: " + quoted(w[3]) + " is not a count of frames";
    step.key = *key;
    step.frames = *frames;
    return {};
  }
  if (verb == "tap") {
    step.action = Action::Tap;
    // verb is a view into line, so the pointer difference is its offset. In "60 tap a b" that is
    // 3, at becomes 6, and " a b" goes on with its inner space kept.
    const size_t at = static_cast<size_t>(verb.data() - line.data()) + verb.size();
    return readTap(line.substr(at), step);
  }
  return "unknown step " + quoted(verb) + " (press, drag, release, key or tap)";
}

}  // namespace

std::variant<Script, std::string> ReadInputScript(std::string_view text, const std::string& file) {
  Script script;
  int number = 0;
  int64_t lastFrame = 1;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline must clear text here: npos + 1 wraps to 0 and would read the
    // same line again forever.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Counted before the skips, so blank and comment lines keep the reported numbers in step with
    // the file.
    ++number;
    line = trimmed(line);
    if (line.empty() || line.front() == '#') continue;
    if (line.find('\0') != std::string_view::npos)
      return file + ":" + std::to_string(number) + ": a NUL byte";
    Step step;
    step.line = number;
    if (std::string why = readLine(line, step); !why.empty())
      return file + ":" + std::to_string(number) + ": " + why;
    // Equal frames pass, so several steps can share one. The starting value 1 is the lowest frame
    // readLine accepts, so the first step can't fail here.
    if (step.frame < lastFrame)
      return file + ":" + std::to_string(number) + ": frame " + std::to_string(step.frame) +
             " comes after frame " + std::to_string(lastFrame);
    lastFrame = step.frame;
    script.steps.push_back(std::move(step));
  }
  return script;
}

std::variant<Script, std::string> LoadInputScript(const std::string& path) {
  // Binary leaves line ends as they are; trimmed() drops the '\r' of a CRLF file.
  std::ifstream in(path, std::ios::binary);
  if (!in) return path + ": the input script cannot be read";
  std::ostringstream text;
  text << in.rdbuf();
  return ReadInputScript(text.str(), path);
}

}  // namespace inputscript
