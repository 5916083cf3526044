#include "actors/ActorStage.h"

#include "engine/core/Log.h"

void IActorStage::warnOnce(const std::string& text) {
  if (warned_.insert(text).second) engine::log::warning(text);
}
