#pragma once
// One line of a script cut into tokens, read by position with the first fault remembered.
//
//   ScriptLine line = ScriptLine::split("0.5 Action(attack,true) // swing");
//   std::string clip = line.text(2);       // "attack"
//   bool loop = line.flag(3);              // true
//   if (!line.ok()) log(line.fault());     // which token, and what it should have been
//
// Separators are comma, space, "(" and ")"; runs of them make no empty tokens; tabs are not
// separators. A "//" starts a comment to the end of the line. After the first fault every
// read returns a default, so a record can read all its fields and check ok() once.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "skills/SkillScriptEnums.h"

class ScriptLine {
 public:
  static ScriptLine split(std::string_view line);
  explicit ScriptLine(std::vector<std::string> tokens) : tokens_(std::move(tokens)) {}

  size_t size() const { return tokens_.size(); }
  bool has(size_t i) const { return i < tokens_.size(); }
  const std::vector<std::string>& tokens() const { return tokens_; }

  // Fails the line when the token is absent.
  bool require(size_t count, const char* what);
  std::string text(size_t i);
  float number(size_t i);
  int32_t integer(size_t i);
  // "true" or "false" in any letter case.
  bool flag(size_t i);
  template <class E>
  E name(size_t i) {
    if (!present(i, enumTypeName(E{}))) return E{};
    std::optional<E> v = parseEnum<E>(tokens_[i]);
    if (!v) fail(i, enumTypeName(E{}));
    return v.value_or(E{});
  }

  bool ok() const { return fault_.empty(); }
  // What went wrong first, e.g. `token 4 "fast" is not a number`.
  const std::string& fault() const { return fault_; }
  // Marks the line bad with a message of the caller's.
  void failWith(const std::string& message);

 private:
  static const char* enumTypeName(DirectionType) { return "direction name"; }
  static const char* enumTypeName(LookType) { return "look type"; }
  static const char* enumTypeName(SkillCommand) { return "command name"; }
  bool present(size_t i, const char* what);
  void fail(size_t i, const char* what);

  std::vector<std::string> tokens_;
  std::string fault_;
};
