/*
 * Sends each message to the live captures first, then to stderr if output is on and the level is
 * high enough. The switch, minimum level and capture count are atomics, so wanted() can turn a
 * message down without a lock, before its text is built. The capture list has its own global
 * mutex, and each capture guards its lines with another. The lock order is global first, then
 * capture.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace engine {
namespace {

std::atomic<bool> g_enabled{true};
std::atomic<LogLevel> g_minimum{LogLevel::Info};
// Mirrors the size of g_captures so that wanted() need not lock g_mutex; attach and detach must
// keep the two in step.
std::atomic<int> g_captureCount{0};
std::mutex g_mutex;
std::vector<LogCapture*> g_captures;

}  // namespace

const char* logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

std::optional<LogLevel> parseLogLevel(std::string_view name) {
  for (LogLevel level : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error})
    if (name == logLevelName(level)) return level;
  return std::nullopt;
}

const char* logItemText(LogItem item) {
  switch (item) {
    case LogItem::None: return "";
    case LogItem::ResourceMissing: return "resource missing";
    case LogItem::ResourceBadFormat: return "resource unreadable";
    case LogItem::PoolDoubleReturn: return "object returned to its pool twice";
    case LogItem::TemplateUnknownComponent: return "template names an unknown component";
    case LogItem::TemplateBadField: return "template field has the wrong type";
    case LogItem::TemplateUnknownName: return "template field names an unknown value";
    case LogItem::MethodUnknown: return "no method of that name";
    case LogItem::RoutineOwnerGone: return "routine owner gone";
    // Count is no message. Listing it without a default lets compilers that check enum switches
    // point out an item added without a text.
    case LogItem::Count: break;
  }
  return "?";
}

void Log::setEnabled(bool enabled) { g_enabled = enabled; }
bool Log::enabled() { return g_enabled; }
void Log::setMinimumLevel(LogLevel level) { g_minimum = level; }
LogLevel Log::minimumLevel() { return g_minimum; }

bool Log::wanted(LogLevel level) {
  // A single capture makes each level wanted. With none, and the minimum at Info, a Debug line
  // stops here.
  return g_captureCount.load() > 0 || (g_enabled && level >= g_minimum.load());
}

void Log::write(LogLevel level, LogItem item, std::string_view text) {
  // One line per message: fold embedded line breaks.
  std::string line(text);
  std::replace(line.begin(), line.end(), '\n', ' ');
  // Held through the printing too, so list changes wait and messages reach captures and stderr in
  // the same order.
  std::lock_guard lock(g_mutex);
  for (LogCapture* capture : g_captures) capture->add(LogLine{level, item, line});
  // Tested again because a capture may have let through a line that the output must not show.
  if (g_enabled && level >= g_minimum.load())
    std::fprintf(stderr, "[%s] %s\n", logLevelName(level), line.c_str());
}

void Log::attach(LogCapture* capture) {
  std::lock_guard lock(g_mutex);
  g_captures.push_back(capture);
  ++g_captureCount;
}

void Log::detach(LogCapture* capture) {
  std::lock_guard lock(g_mutex);
  if (std::erase(g_captures, capture) != 0) --g_captureCount;
}

LogCapture::LogCapture() { Log::attach(this); }
// Detaching waits for a write in progress, so no writer can still be adding to lines_ when the
// members are destroyed.
LogCapture::~LogCapture() { Log::detach(this); }

void LogCapture::add(const LogLine& line) {
  std::lock_guard lock(mutex_);
  lines_.push_back(line);
}

std::vector<LogLine> LogCapture::lines() const {
  std::lock_guard lock(mutex_);
  // Copied under the lock, so the caller can walk the result while other threads go on logging.
  return lines_;
}

bool LogCapture::has(LogItem item) const { return count(item) > 0; }
bool LogCapture::contains(std::string_view fragment) const { return count(fragment) > 0; }

int LogCapture::count(LogItem item) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(
      std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.item == item; }));
}

int LogCapture::count(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
    return l.text.find(fragment) != std::string::npos;
  }));
}

void LogCapture::clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace engine
