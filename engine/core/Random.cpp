/*
 * Spreads a 64-bit seed over the state and draws every number from Next, so the same seed and the
 * same calls repeat the same sequence.
 */
#include "engine/core/Random.h"

namespace engine {
namespace {

uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace

void Random::Seed(uint64_t seed) {
  uint64_t a = splitmix(seed), b = splitmix(seed);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  s_[3] = static_cast<uint32_t>(b >> 32);
  // An all-zero state would stay zero forever.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Random::Next() {
  uint32_t result = rotl(s_[1] * 5, 7) * 9;
  uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 11);
  return result;
}

size_t Random::Index(size_t n) {
  if (n == 0) return 0;
  // Rejection sampling keeps it unbiased.
  uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % n);
  for (;;) {
    uint64_t v = Next();
    // For n = 10 the remainder of 2^32 is 6, so the top six values are drawn again.
    if (v < limit) return static_cast<size_t>(v % n);
  }
}

int Random::Range(int a, int b) {
  if (b <= a) return a;
  // The span is taken in 64 bits because b - a can overflow int for distant bounds.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  return static_cast<int>(a + static_cast<int64_t>(Index(static_cast<size_t>(span))));
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 steps: 0 and 1 both reachable.
  return static_cast<float>(Next() >> 8) / 16777215.0f;
}

float Random::Range(float a, float b) {
  if (b < a) {
    float t = a;
    a = b;
    b = t;
  }
  float v = a + (b - a) * Value();
  // Rounding in the sum can land just above b.
  return v > b ? b : v;
}

}  // namespace engine
