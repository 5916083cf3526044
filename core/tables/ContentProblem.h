#pragma once
// One fault found in packaged content: which file, which row, what is wrong.
//
//   problems.push_back({.file = "Tables/skills.json", .row = "row 4 (_Id 1201)", .message = "..."});
//   engine::log::warning(problems.back().text());

#include <sstream>
#include <string>

struct ContentProblem {
  std::string file;  // relative to the resource root, with its extension
  std::string row;   // empty when the fault is the file's own
  std::string message;

  std::string text() const { return file + (row.empty() ? "" : " " + row) + ": " + message; }
};

// "row 3 (1201)": a stored row's position (from 0, as in the file) and its key.
template <class Row>
std::string rowLabel(std::size_t position, const Row& row) {
  std::ostringstream out;
  out << "row " << position << " (" << row.key() << ")";
  return out.str();
}
