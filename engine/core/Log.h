#pragma once
// Logging: one line per message, four levels, one global switch and a minimum level.
//
//   engine::log::info("loaded ", n, " rows");       // game traces: free text
//   engine::log::item(engine::LogItem::ResourceMissing, path);  // engine messages: an item
//   engine::Log::setEnabled(false);                // the game turns output off at start-up
//   engine::Log::setMinimumLevel(engine::LogLevel::Debug);  // --log-level debug; info by default
//   engine::LogCapture cap;                        // tests: sees every line, even when disabled
//   EXPECT_TRUE(cap.has(engine::LogItem::ResourceMissing));
//
// Output goes to stderr while enabled, for lines at or above the minimum level. Captures see
// everything, enabled or not, whatever the level. A line nobody would see is not even built.
// Thread-safe: any thread may log.

#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

// "debug", "info", "warning", "error".
const char* logLevelName(LogLevel level);
// The level of one of those names; nothing for any other text.
std::optional<LogLevel> parseLogLevel(std::string_view name);

// The engine's own messages, so a test can assert which one fired.
enum class LogItem {
  None,  // a free-text trace
  ResourceMissing,
  ResourceBadFormat,
  PoolDoubleReturn,
  TemplateUnknownComponent,
  TemplateBadField,
  TemplateUnknownName,
  MethodUnknown,
  RoutineOwnerGone,
  Count
};

const char* logItemText(LogItem item);

struct LogLine {
  LogLevel level = LogLevel::Info;
  LogItem item = LogItem::None;
  std::string text;
};

class LogCapture;

class Log {
 public:
  static void setEnabled(bool enabled);
  static bool enabled();
  // Lines below this level are not printed (captures still see them). Info by default.
  static void setMinimumLevel(LogLevel level);
  static LogLevel minimumLevel();
  // False when a line of this level would reach neither the output nor a capture.
  static bool wanted(LogLevel level);
  static void write(LogLevel level, LogItem item, std::string_view text);

 private:
  friend class LogCapture;
  static void attach(LogCapture* capture);
  static void detach(LogCapture* capture);
};

// Collects every line written while it lives, whether logging is enabled or not.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> lines() const;
  bool has(LogItem item) const;
  bool contains(std::string_view fragment) const;
  int count(LogItem item) const;
  int count(std::string_view fragment) const;
  void clear();

 private:
  friend class Log;
  void add(const LogLine& line);
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

namespace log {

template <class... Args>
std::string concat(const Args&... args) {
  std::ostringstream out;
  (out << ... << args);
  return out.str();
}

template <class... Args>
void debug(const Args&... args) {
  if (!Log::wanted(LogLevel::Debug)) return;
  Log::write(LogLevel::Debug, LogItem::None, concat(args...));
}
template <class... Args>
void info(const Args&... args) {
  if (!Log::wanted(LogLevel::Info)) return;
  Log::write(LogLevel::Info, LogItem::None, concat(args...));
}
template <class... Args>
void warning(const Args&... args) {
  if (!Log::wanted(LogLevel::Warning)) return;
  Log::write(LogLevel::Warning, LogItem::None, concat(args...));
}
template <class... Args>
void error(const Args&... args) {
  if (!Log::wanted(LogLevel::Error)) return;
  Log::write(LogLevel::Error, LogItem::None, concat(args...));
}
// An engine message: its item's text, then the details.
template <class... Args>
void item(LogItem it, const Args&... details) {
  if (!Log::wanted(LogLevel::Warning)) return;
  Log::write(LogLevel::Warning, it, concat(logItemText(it), ": ", details...));
}

}  // namespace log
}  // namespace engine
