#pragma once
// One fault found in packaged content: which file, which row, what is wrong.
//
//   problems.push_back({.file = "Tables/skills.json", .row = "row 4 (_Id 1201)", .message = "..."});
//   engine::log::warning(problems.back().text());

#include <string>

struct ContentProblem {
  std::string file;  // relative to the resource root, with its extension
  std::string row;   // empty when the fault is the file's own
  std::string message;

  std::string text() const { return file + (row.empty() ? "" : " " + row) + ": " + message; }
};
