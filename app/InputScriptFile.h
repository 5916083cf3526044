#pragma once
// The text of a test's input script (`game --input FILE`): one step per line, the frame first.
// Frames count from 1, the first frame the program runs; steps come in frame order.
//
//   120 press 360 640          the pointer goes down at (x, y), pixels of the screen from its
//   121 drag 360 400           bottom left; drag moves the held pointer, release lifts it
//   150 release 360 400
//   200 key left 30            holds the key (left, right, up, down, escape) for 30 frames
//   60 tap home/contents/start_door/btn_start
//                              the first frame from 60 on where a node whose path ends so is
//                              active, the pointer presses its centre; it lifts next frame
//   300 tap Card/Select every  each time such a node is active from 300 on (at most a press
//                              and its release every two frames)
//   # a comment; blank lines are skipped
//
// A bad line is refused with the file and line named; nothing of a refused script is used.
//
//   auto read = ReadInputScript(text, "stage1.input");
//   if (auto* why = std::get_if<std::string>(&read)) fail(*why);   // "stage1.input:3: ..."

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace inputscript {

enum class Action { Press, Drag, Release, Key, Tap };
enum class KeyName { Left, Right, Up, Down, Escape };

struct Step {
  int64_t frame = 1;
  Action action = Action::Press;
  float x = 0.0f, y = 0.0f;  // press, drag, release
  KeyName key = KeyName::Left;
  int64_t frames = 0;        // key: how long it is held
  std::string path;          // tap: the node's path, names separated by '/'
  bool every = false;        // tap: each time the node is active, not only the first
  int line = 0;
};

struct Script {
  std::vector<Step> steps;  // in file order, frames never decreasing
};

// The script, or why not ("FILE:LINE: reason").
std::variant<Script, std::string> ReadInputScript(std::string_view text, const std::string& file);
// The same for a file on disk; one that cannot be read is refused by name.
std::variant<Script, std::string> LoadInputScript(const std::string& path);

}  // namespace inputscript
