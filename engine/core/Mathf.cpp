/*
 * Stateless float helpers for rounding, wrapping, angles and easing. The angle functions rest on
 * Repeat, which brings a difference into one turn before DeltaAngle picks the shorter way round.
 * SmoothDamp alone carries something between calls, in the caller's velocity.
 */
#include "engine/core/Mathf.h"

namespace engine::Mathf {

float Round(float v) { return std::nearbyint(v); }  // default rounding mode is half to even
int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }

int ToIntClamped(float v) {
  // Only NaN differs from itself.
  if (!(v == v)) return 0;
  // As a float this literal rounds up to 2147483648, the first value too big for int, hence >=.
  if (v >= 2147483647.0f) return 2147483647;
  if (v <= -2147483648.0f) return -2147483647 - 1;
  return static_cast<int>(v);
}

float InverseLerp(float a, float b, float v) {
  if (a == b) return 0.0f;
  return Clamp01((v - a) / (b - a));
}

float Repeat(float t, float length) {
  if (length == 0.0f) return 0.0f;
  // Floor makes negatives wrap upwards: -30 with length 360 gives -30 + 360 = 330. The clamp
  // catches rounding just outside the range.
  return Clamp(t - Floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
  if (length == 0.0f) return 0.0f;
  t = Repeat(t, length * 2.0f);
  return length - Abs(t - length);
}

float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  // From 10 to 350 the wrapped difference is 340, which becomes -20.
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowards(float current, float target, float maxDelta) {
  if (Abs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
  float d = DeltaAngle(current, target);
  if (-maxDelta < d && d < maxDelta) return target;
  // The result is not wrapped: 350 towards 10 by 20 or less heads for 370.
  return MoveTowards(current, current + d, maxDelta);
}

float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
  smoothTime = Max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float original = target;
  float maxChange = maxSpeed * smoothTime;
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // True once the step has passed the real target, so it lands there exactly instead of swinging
  // back.
  if ((original - current > 0.0f) == (out > original)) {
    out = original;
    velocity = deltaTime > 0.0f ? (out - original) / deltaTime : 0.0f;
  }
  return out;
}

bool Approximately(float a, float b) { return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f); }

}  // namespace engine::Mathf
