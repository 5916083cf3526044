#pragma once
// Warnings about bad table or server data, each text written once per owner.
//
//   OnceLog log;
//   log.warn("skill 201: passivevalue has no entry 5");   // written
//   log.warn("skill 201: passivevalue has no entry 5");   // already said: dropped
//
// A stage's progression owns one, so every stage (and every test) starts fresh.

#include <set>
#include <string>

class OnceLog {
 public:
  // Writes the warning unless this owner already wrote the same text; true when written.
  bool warn(const std::string& text);
  int written() const { return static_cast<int>(seen_.size()); }

 private:
  std::set<std::string> seen_;
};
