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
#include <string_view>

class OnceLog {
 public:
  // Writes the warning unless this owner already wrote the same text; true when written.
  // A text already said costs no allocation.
  bool warn(std::string_view text);
  int written() const { return static_cast<int>(seen_.size()); }

 private:
  std::set<std::string, std::less<>> seen_;
};
