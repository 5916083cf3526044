#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace engine {
namespace {

std::atomic<bool> g_enabled{true};
std::mutex g_mutex;
std::vector<LogCapture*> g_captures;

const char* levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

}  // namespace

const char* logItemText(LogItem item) {
  switch (item) {
    case LogItem::None: return "";
    case LogItem::ResourceMissing: return "resource missing";
    case LogItem::ResourceBadFormat: return "resource unreadable";
    case LogItem::PoolDoubleReturn: return "object returned to its pool twice";
    case LogItem::TemplateUnknownComponent: return "template names an unknown component";
    case LogItem::TemplateBadField: return "template field has the wrong type";
    case LogItem::MethodUnknown: return "no method of that name";
    case LogItem::RoutineOwnerGone: return "routine owner gone";
    case LogItem::Count: break;
  }
  return "?";
}

void Log::setEnabled(bool enabled) { g_enabled = enabled; }
bool Log::enabled() { return g_enabled; }

void Log::write(LogLevel level, LogItem item, std::string_view text) {
  // One line per message: fold embedded line breaks.
  std::string line(text);
  std::replace(line.begin(), line.end(), '\n', ' ');
  std::lock_guard lock(g_mutex);
  for (LogCapture* capture : g_captures) capture->add(LogLine{level, item, line});
  if (g_enabled) std::fprintf(stderr, "[%s] %s\n", levelName(level), line.c_str());
}

void Log::attach(LogCapture* capture) {
  std::lock_guard lock(g_mutex);
  g_captures.push_back(capture);
}

void Log::detach(LogCapture* capture) {
  std::lock_guard lock(g_mutex);
  std::erase(g_captures, capture);
}

LogCapture::LogCapture() { Log::attach(this); }
LogCapture::~LogCapture() { Log::detach(this); }

void LogCapture::add(const LogLine& line) {
  std::lock_guard lock(mutex_);
  lines_.push_back(line);
}

std::vector<LogLine> LogCapture::lines() const {
  std::lock_guard lock(mutex_);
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
