/*
 * Logs each distinct warning text once, remembering it in a set.
 */
#include "actors/ActorStage.h"

#include "engine/core/Log.h"

void IActorStage::warnOnce(std::string_view text) {
  if (warned_.find(text) != warned_.end()) return;
  warned_.emplace(text);
  engine::log::warning(text);
}
