#include "stage/OnceLog.h"

#include "engine/core/Log.h"

bool OnceLog::warn(const std::string& text) {
  if (!seen_.insert(text).second) return false;
  engine::log::warning(text);
  return true;
}
