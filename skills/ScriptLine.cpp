/*
 * Cuts a script line into tokens and reads them by position as text, numbers, flags or names. Each
 * typed read asks present() first, and a missing or unreadable token goes through failWith(),
 * which keeps just the first message. Once a fault is set, the reads touch no token and return
 * their defaults.
 */
#include "skills/ScriptLine.h"

#include "core/Common.h"

namespace {

bool isSeparator(char c) { return c == ',' || c == ' ' || c == '(' || c == ')'; }

// Folds A to Z in a alone, so b must already be in lower case.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
    if (x != b[i]) return false;
  }
  return true;
}

}  // namespace

ScriptLine ScriptLine::split(std::string_view line) {
  size_t comment = line.find("//");
  if (comment != std::string_view::npos) line = line.substr(0, comment);
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isSeparator(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !isSeparator(line[i])) ++i;
    // Separators at the end of the line leave start at its end; the test keeps them from adding an
    // empty token.
    if (i > start) tokens.emplace_back(line.substr(start, i - start));
  }
  return ScriptLine(std::move(tokens));
}

bool ScriptLine::require(size_t count, const char* what) {
  if (!ok()) return false;
  if (tokens_.size() >= count) return true;
  failWith(std::string(what) + " needs " + std::to_string(count) + " tokens, the line has " +
           std::to_string(tokens_.size()));
  return false;
}

std::string ScriptLine::text(size_t i) { return present(i, "name") ? tokens_[i] : std::string(); }

float ScriptLine::number(size_t i) {
  if (!present(i, "number")) return 0.0f;
  std::optional<float> v = Common::ParseFloat(tokens_[i]);
  if (!v) fail(i, "number");
  return v.value_or(0.0f);
}

int32_t ScriptLine::integer(size_t i) {
  if (!present(i, "whole number")) return 0;
  std::optional<int32_t> v = Common::ParseInt(tokens_[i]);
  if (!v) fail(i, "whole number");
  return v.value_or(0);
}

bool ScriptLine::flag(size_t i) {
  if (!present(i, "flag")) return false;
  // A tab or a CR is no separator and stays in the token, so it is trimmed here before the
  // comparison.
  std::string_view t = trimWhite(tokens_[i]);
  if (equalsIgnoringCase(t, "true")) return true;
  if (!equalsIgnoringCase(t, "false")) fail(i, "flag (true or false)");
  return false;
}

void ScriptLine::failWith(const std::string& message) {
  if (fault_.empty()) fault_ = message;
}

bool ScriptLine::present(size_t i, const char* what) {
  if (!ok()) return false;
  if (i < tokens_.size()) return true;
  failWith("token " + std::to_string(i) + " (" + what + ") is missing");
  return false;
}

// Quotes the token in the message, so present() must have accepted i first.
void ScriptLine::fail(size_t i, const char* what) {
  failWith("token " + std::to_string(i) + " \"" + tokens_[i] + "\" is not a " + what);
}
