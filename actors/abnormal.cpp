#include "actors/abnormal.h"

#include "actors/Actor.h"

bool abnormal::process(Actor& a, float delta) {
  elapsedtime += delta;
  termTime += delta;
  const bool keep = elapsedtime < duration;
  if (type != AbnormalType::BLEEDING || termTime < term) return keep;
  // A term of 0 or less would tick every frame; it still ticks once a frame, no more.
  termTime = term > 0.0f ? termTime - term : 0.0f;
  const float hit = damage;
  a.OnDamage(hit, std::nullopt, engine::Color{1.0f, 0.0f, 0.0f, 0.5f}, 0, true);
  return keep;
}
