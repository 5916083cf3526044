#pragma once
// The random service: one interface, seedable, injectable.
//
//   engine::Random rng(42);
//   int i = rng.Range(0, 10);        // [0, 10)
//   float f = rng.Range(1.0f, 0.0f); // [0, 1] inclusive; reversed bounds are fine
//   size_t k = rng.Index(list.size());

#include <cstddef>
#include <cstdint>

namespace engine {

class IRandom {
 public:
  virtual ~IRandom() = default;
  // Uniform int in [a, b); returns a when b <= a.
  virtual int Range(int a, int b) = 0;
  // Uniform float in [min(a,b), max(a,b)], both ends included.
  virtual float Range(float a, float b) = 0;
  // Uniform float in [0, 1].
  virtual float Value() = 0;
  // Uniform index in [0, n); 0 when n is 0.
  virtual size_t Index(size_t n) = 0;
  virtual void Seed(uint64_t seed) = 0;
};

// xoshiro128** seeded through splitmix64: small, fast and the same on every platform.
class Random final : public IRandom {
 public:
  explicit Random(uint64_t seed = 0x2545F4914F6CDD1DULL) { Seed(seed); }
  int Range(int a, int b) override;
  float Range(float a, float b) override;
  float Value() override;
  size_t Index(size_t n) override;
  void Seed(uint64_t seed) override;
  uint32_t Next();

 private:
  uint32_t s_[4] = {};
};

}  // namespace engine
