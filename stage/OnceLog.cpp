/*
 * Logs a warning only when its exact text is not yet kept.
 */
#include "stage/OnceLog.h"

#include "engine/core/Log.h"

bool OnceLog::warn(std::string_view text) {
  if (seen_.find(text) != seen_.end()) return false;
  seen_.emplace(text);
  engine::log::warning(text);
  return true;
}
